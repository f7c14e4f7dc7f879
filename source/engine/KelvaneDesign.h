#pragma once

#include <array>

#include "engine/Waveshapers.h"
#include "shared/UnitTerms.h"

// The design formulas of the unit, shared by the audio chains and the displayed response so the
// curve can never drift from what is heard. Everything here is pure and allocation-free.
namespace kelvane::design
{
using Biquad = std::array<float, 6>; // b0 b1 b2 a0 a1 a2, as JUCE's array factories return them
using PreciseBiquad = std::array<double, 6>;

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

constexpr float dangerDcBlockHz = 10.0f; // the lowest corner the danger chain designs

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

// A single-precision biquad holds a high-pass corner at rates up to this many times its frequency
// (10 Hz up to 96 kHz), its rounded poles placing the corner within a fifth of the design. Beyond it
// they crowd the unit circle: at 192 kHz and above, those of a 10 Hz corner land on or past it.
constexpr double maxSinglePrecisionRatePerCornerHz = 9600.0;
bool holdsInSinglePrecision (float hz, double rate) noexcept;

// The danger chain's high-passes (its 10 Hz offset filter and the band's lower edge) run in double
// precision at rates where its lowest corner would not hold in single precision. Decided by the rate
// alone, so a moving duct never hands a filter's state from one precision to the other.
bool dangerHighPassesNeedDouble (double rate) noexcept;
PreciseBiquad makePreciseHighPass (double rate, float hz, float q) noexcept;
double magnitudeOf (const PreciseBiquad& biquad, double hz, double rate) noexcept;

struct PlainBiquads
{
    Biquad shelf, peak, cut, lowPass;
};

PlainBiquads makePlainBiquads (double rate, const PlainDesign& design) noexcept;
} // namespace kelvane::design
