#include "engine/Waveshapers.h"

#include <algorithm>
#include <cmath>

namespace kelvane::shapers
{
void blendSoftClip (float* samples, int numSamples, float amount) noexcept
{
    const auto dry = 1.0f - amount;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        samples[i] = dry * x + amount * softClip (x);
    }
}

void blendPushedSoftClip (float* samples, int numSamples, float amount) noexcept
{
    constexpr float push = 0.1f;
    const auto dry = 1.0f - amount;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto t = x + push * x * std::abs (x);
        samples[i] = dry * x + amount * softClip (t);
    }
}

void tubeSaturate (float* samples, int numSamples, const TubeCurve& c) noexcept
{
    constexpr float limit = 10.0f;
    const auto dry = 1.0f - c.wet;
    const auto wetScale = c.wet * c.normaliser;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto v = std::clamp (x, -limit, limit);
        const auto f = v + c.asymmetry * v * v;
        const auto df = c.drive * f;
        samples[i] = dry * x + wetScale * f * fastInvSqrt (1.0f + df * df);
    }
}
} // namespace kelvane::shapers
