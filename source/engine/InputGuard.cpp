#include "engine/InputGuard.h"

#include <cmath>

namespace kelvane::guard
{
namespace
{
// A comparison that is false for NaN, so one test catches every kind; no branch in the loop.
bool isWild (float x) noexcept { return ! (std::abs (x) <= wildLevel); }

int countWild (const float* samples, int numSamples) noexcept
{
    int wild = 0;

    for (int i = 0; i < numSamples; ++i)
        wild += isWild (samples[i]) ? 1 : 0;

    return wild;
}
} // namespace

void silenceWildSamples (float* samples, int numSamples) noexcept
{
    if (countWild (samples, numSamples) == 0)
        return;

    for (int i = 0; i < numSamples; ++i)
        if (isWild (samples[i]))
            samples[i] = 0.0f;
}
} // namespace kelvane::guard
