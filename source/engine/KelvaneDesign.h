#pragma once

#include <array>

#include "engine/Waveshapers.h"
#include "shared/UnitTerms.h"

// The design formulas of the unit, shared by the audio chains and the displayed response so the
// curve can never drift from what is heard. Everything here is pure and allocation-free.
namespace kelvane::design
{
using Biquad = std::array<float, 6>; // b0 b1 b2 a0 a1 a2, as JUCE's array factories return them

using unit::fanTopSpeed, unit::maxSpeed, unit::modeLow, unit::modeMed, unit::modeHigh, unit::modeSpark;
using unit::speedFraction, unit::overdrive; // b, and e (u in the danger regime)
constexpr float q7071 = 0.7071f;

// Every corner the unit designs is held at or below this share of the rate: a bilinear design at or
// past Nyquist folds into an unstable filter. The biquad factories below apply it, so the chains and
// the displayed curve get the same corner at every rate. From 32 kHz up only the top low-pass and
// the danger band's upper edge ever reach it.
constexpr double nyquistGuard = 0.499;
float cornerCeilingHz (double rate) noexcept;

enum class Regime { plain, danger, spark };

int clampSpeed (int speed) noexcept;
int clampMode (int mode) noexcept;
float clampShape (float shape) noexcept; // a NaN shape counts as 0
Regime regimeFor (int speed, int mode) noexcept;

float dbToGain (float dB) noexcept;

struct Bell
{
    float centreHz, q, gain;
};

Bell ductBell (float shape) noexcept;

struct PlainDesign
{
    Bell shelf, peak, cut;
    float lowPassHz, lowPassQ;
};

PlainDesign plainDesign (int speed, int mode) noexcept;

struct DangerBand
{
    float loHz, hiHz;
};

constexpr float dangerBandMinShape = 0.005f;
// The edges as designed at this rate (the upper one held below Nyquist): the compensation follows
// the width that is really heard.
DangerBand dangerBand (float shape, double rate) noexcept;
float dangerBandCompensation (DangerBand band) noexcept; // linear

struct DangerTone
{
    Bell lowShelf, midPeak, highShelf;
    float dcBlockHz, makeupGain;
};

DangerTone dangerTone (int speed) noexcept;

using DangerShaper = shapers::TubeCurve;
DangerShaper dangerShaper (int speed) noexcept;

constexpr float sparkHighPassHz = 9000.0f, sparkHighPassQ = 0.7f;
float sparkIntensity (int speed) noexcept; // L

// Biquads through JUCE's array factories, corners held below Nyquist: no allocation, usable on the
// audio thread.
Biquad makeBell (double rate, const Bell& bell) noexcept;
Biquad makeHighShelf (double rate, const Bell& shelf) noexcept;
Biquad makeLowShelf (double rate, const Bell& shelf) noexcept;
Biquad makeLowPass (double rate, float hz, float q) noexcept;
Biquad makeHighPass (double rate, float hz, float q) noexcept;

struct PlainBiquads
{
    Biquad shelf, peak, cut, lowPass;
};

PlainBiquads makePlainBiquads (double rate, const PlainDesign& design) noexcept;
} // namespace kelvane::design
