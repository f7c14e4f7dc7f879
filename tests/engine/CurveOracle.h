#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

#include "engine/KelvaneDesign.h"
#include "engine/Waveshapers.h"

// Hand-worked pieces for comparing the displayed curve with what the chain does to a quiet sine.
namespace oracle
{
using Coeffs = juce::dsp::IIR::Coefficients<float>;
using F = juce::dsp::IIR::ArrayCoefficients<float>;

// No designed corner may pass 0.499 of the rate.
inline float guardedHz (float hz, double rate) { return std::min (hz, (float) (0.499 * rate)); }

inline double magnitude (const std::array<float, 6>& raw, double hz, double rate)
{
    return Coeffs (raw).getMagnitudeForFrequency (hz, rate);
}

// The danger curve shows the stages before the saturator; for a quiet sine the rest of the chain
// is the band compensation, the shaper's small-signal gain and two more filters.
inline double dangerStagesBesideCurve (int speed, float shape, double hz, double rate)
{
    const auto u = std::min ((speed - 99) / 67.0, 1.0);
    const auto wet = 0.4 + 0.55 * u, drive = 4.0 + 10.0 * u, asymmetry = 0.2 + 0.25 * u;
    const auto f0 = 0.3 + 0.09 * asymmetry;
    const auto z = 0.3 / (f0 / std::sqrt (1.0 + drive * f0 * drive * f0));
    const auto shaperGain = (1.0 - wet) + wet * z * kelvane::shapers::fastInvSqrt (1.0f);

    auto band = 1.0;
    if (shape > 0.005f)
        band = kelvane::design::dangerBandCompensation (kelvane::design::dangerBand (shape, rate));

    // The 10 Hz offset filter as designed, in double precision: at high rates a single-precision
    // design of it is no model of anything.
    const juce::dsp::IIR::Coefficients<double> offsetFilter (
        juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (rate, 10.0, 0.7071));

    const auto highShelfGain = (float) std::pow (10.0, (-0.5 - 1.5 * u) / 20.0);
    return shaperGain * band * magnitude (F::makeHighShelf (rate, guardedHz (6000.0f, rate), 0.5f, highShelfGain), hz, rate)
           * offsetFilter.getMagnitudeForFrequency (hz, rate);
}
} // namespace oracle
