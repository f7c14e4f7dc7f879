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
constexpr float curveCeilingHz = 22000.0f;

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

// lowPassCeilingHz is the engine's Nyquist guard; the curve passes curveCeilingHz.
PlainDesign plainDesign (int speed, int mode, float lowPassCeilingHz) noexcept;

struct DangerBand
{
    float loHz, hiHz;
};

constexpr float dangerBandMinShape = 0.005f;
DangerBand dangerBand (float shape, float hiCeilingHz) noexcept;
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

// Biquads through JUCE's array factories: no allocation, usable on the audio thread.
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
