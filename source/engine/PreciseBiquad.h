#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// A second-order section computed in double precision over float audio. A single-precision biquad
// cannot hold a corner very close to DC: at a few hundred kHz the rounded poles of a 10 Hz
// high-pass land on or outside the unit circle, and the filter keeps (or grows) an offset forever.
// Such corners run here instead.
namespace kelvane::filters
{
class PreciseBiquad
{
public:
    using Coefficients = std::array<double, 6>; // b0 b1 b2 a0 a1 a2, as JUCE's array factories return them

    void setCoefficients (const Coefficients& c) noexcept
    {
        const auto a0 = c[3];
        b0 = c[0] / a0;
        b1 = c[1] / a0;
        b2 = c[2] / a0;
        a1 = c[4] / a0;
        a2 = c[5] / a0;
    }

    void reset() noexcept { s1 = s2 = 0.0; }
    bool isSettled() const noexcept { return s1 == 0.0 && s2 == 0.0; }

    // Transposed direct form II, and a state below the flush level cleared after the block, both as
    // JUCE's filters do: silence in gives exact silence out once the filter has rung out.
    void process (float* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = (double) samples[i];
            const auto y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            samples[i] = (float) y;
        }

        juce::dsp::util::snapToZero (s1);
        juce::dsp::util::snapToZero (s2);
    }

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
};
} // namespace kelvane::filters
