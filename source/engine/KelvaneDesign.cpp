#include "engine/KelvaneDesign.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace kelvane::design
{
namespace
{
using Factory = juce::dsp::IIR::ArrayCoefficients<float>;

struct ModeVoicing
{
    float shelfHz, shelfQ, bellHz, bellQ, cutHz, lowPassSlopeHz;
};

constexpr std::array<ModeVoicing, 3> voicings { {
    { 6000.0f, 0.25f, 14000.0f, 0.15f, 7000.0f, 875.0f },  // LOW
    { 4500.0f, 0.30f, 11000.0f, 0.22f, 5500.0f, 1925.0f }, // MED
    { 3200.0f, 0.38f, 8000.0f, 0.35f, 4000.0f, 3500.0f },  // HIGH
} };

constexpr float cutQ = 0.4f, cutDepthDb = -2.0f;
constexpr float lowPassQ = 0.6f, lowPassOpenHz = 22000.0f, lowPassFloorHz = 9000.0f;
constexpr float ductQ = 0.6f, ductDepthDb = -2.2f, ductMinShape = 0.0001f;

constexpr float fullBandOctaves = 9.965784f; // log2(1000): 20 Hz to 20 kHz
constexpr float dbPerLostOctave = 0.8f, maxBandCompensationDb = 14.0f, minBandOctaves = 0.3f;
constexpr float bandShiftRange = 1.007451f;  // ln(6000 / sqrt(1200 * 4000))
constexpr float bandCentreAtHalf = 7.6920633f;
constexpr float bandHalfWidth = 0.60198617f; // half of ln(10/3)
constexpr float bandMinLoHz = 10.0f, bandMaxLoHz = 18000.0f, bandMinWidthHz = 200.0f, bandMaxHiHz = 22000.0f;

constexpr float sqrtTen = 3.1622777f;
} // namespace

int clampSpeed (int speed) noexcept { return std::clamp (speed, 0, maxSpeed); }
int clampMode (int mode) noexcept { return std::clamp (mode, modeLow, modeSpark); }

float clampShape (float shape) noexcept
{
    return std::isnan (shape) ? 0.0f : std::clamp (shape, 0.0f, 1.0f);
}

Regime regimeFor (int speed, int mode) noexcept
{
    if (mode == modeSpark)
        return Regime::spark;

    return unit::isDanger (speed, mode) ? Regime::danger : Regime::plain;
}

float cornerCeilingHz (double rate) noexcept { return (float) (rate * nyquistGuard); }

float dbToGain (float dB) noexcept { return juce::Decibels::decibelsToGain (dB); }

Bell ductBell (float shape) noexcept
{
    if (shape > ductMinShape)
        return { unit::ductCentreHz (shape), ductQ, dbToGain (ductDepthDb * std::sqrt (shape)) };

    return { (float) unit::ductTopHz, ductQ, 1.0f };
}

PlainDesign plainDesign (int speed, int mode) noexcept
{
    const auto& v = voicings[(size_t) std::clamp (mode, modeLow, modeHigh)];
    const auto b = speedFraction (speed);
    const auto e = overdrive (speed);
    const auto gainDb = 0.5f * (std::pow (b, 1.55f) + 0.5f * e) * (11.5f + 7.0f * e);
    const auto g = dbToGain (gainDb);

    const auto lowPassHz = std::max (lowPassOpenHz - v.lowPassSlopeHz * b, lowPassFloorHz);

    return { { v.shelfHz, v.shelfQ, g },
             { v.bellHz, v.bellQ, g },
             { v.cutHz, cutQ, dbToGain (cutDepthDb * b) },
             lowPassHz,
             lowPassQ };
}

DangerBand dangerBand (float shape, double rate) noexcept
{
    float lo, hi;

    if (shape <= 0.5f)
    {
        lo = 20.0f * std::pow (60.0f, 2.0f * shape);
        hi = 20000.0f * std::pow (0.2f, 2.0f * shape);
    }
    else
    {
        const auto t = (shape - 0.5f) * 2.0f * bandShiftRange + bandCentreAtHalf;
        lo = std::exp (t - bandHalfWidth);
        hi = std::exp (t + bandHalfWidth);
    }

    lo = std::clamp (lo, bandMinLoHz, bandMaxLoHz);
    hi = hi < lo + bandMinWidthHz ? lo + bandMinWidthHz : std::min (hi, bandMaxHiHz);
    return { lo, std::min (hi, cornerCeilingHz (rate)) };
}

float dangerBandCompensation (DangerBand band) noexcept
{
    const auto octaves = std::max (std::log2 (band.hiHz / band.loHz), minBandOctaves);
    return dbToGain (std::clamp ((fullBandOctaves - octaves) * dbPerLostOctave, 0.0f, maxBandCompensationDb));
}

DangerTone dangerTone (int speed) noexcept
{
    const auto u = overdrive (speed);
    return { { 250.0f, 0.6f, dbToGain (-3.0f - u) },
             { 1500.0f, 0.8f, dbToGain (2.0f + 1.5f * u) },
             { 6000.0f, 0.5f, dbToGain (-0.5f - 1.5f * u) },
             dangerDcBlockHz,
             dbToGain (-4.0f * u) };
}

DangerShaper dangerShaper (int speed) noexcept
{
    const auto u = overdrive (speed);
    const auto drive = 4.0f + 10.0f * u;
    const auto asymmetry = 0.2f + 0.25f * u;
    constexpr float reference = 0.3f; // the wet path maps this input level onto itself
    const auto f0 = reference + reference * (reference * asymmetry);
    const auto normaliser = reference / (f0 / std::sqrt (1.0f + (drive * f0) * (drive * f0)));
    return { drive, asymmetry, 0.4f + 0.55f * u, normaliser };
}

float sparkIntensity (int speed) noexcept
{
    return std::pow (std::min ((float) std::max (speed, 0) / 99.0f, 1.0f), 1.1f) * sqrtTen;
}

namespace
{
float belowNyquist (float hz, double rate) noexcept { return std::min (hz, cornerCeilingHz (rate)); }
} // namespace

Biquad makeBell (double rate, const Bell& bell) noexcept
{
    return Factory::makePeakFilter (rate, belowNyquist (bell.centreHz, rate), bell.q, bell.gain);
}

Biquad makeHighShelf (double rate, const Bell& shelf) noexcept
{
    return Factory::makeHighShelf (rate, belowNyquist (shelf.centreHz, rate), shelf.q, shelf.gain);
}

Biquad makeLowShelf (double rate, const Bell& shelf) noexcept
{
    return Factory::makeLowShelf (rate, belowNyquist (shelf.centreHz, rate), shelf.q, shelf.gain);
}

Biquad makeLowPass (double rate, float hz, float q) noexcept
{
    return Factory::makeLowPass (rate, belowNyquist (hz, rate), q);
}

Biquad makeHighPass (double rate, float hz, float q) noexcept
{
    return Factory::makeHighPass (rate, belowNyquist (hz, rate), q);
}

bool holdsInSinglePrecision (float hz, double rate) noexcept
{
    return rate <= maxSinglePrecisionRatePerCornerHz * (double) hz;
}

bool dangerHighPassesNeedDouble (double rate) noexcept { return ! holdsInSinglePrecision (dangerDcBlockHz, rate); }

PreciseBiquad makePreciseHighPass (double rate, float hz, float q) noexcept
{
    return juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (rate, belowNyquist (hz, rate), q);
}

double magnitudeOf (const PreciseBiquad& c, double hz, double rate) noexcept
{
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate); // z^-1 on the unit circle
    const auto numerator = c[0] + z * (c[1] + z * c[2]);
    const auto denominator = c[3] + z * (c[4] + z * c[5]);
    return std::abs (numerator / denominator);
}

PlainBiquads makePlainBiquads (double rate, const PlainDesign& d) noexcept
{
    return { makeHighShelf (rate, d.shelf), makeBell (rate, d.peak), makeBell (rate, d.cut),
             makeLowPass (rate, d.lowPassHz, d.lowPassQ) };
}
} // namespace kelvane::design
