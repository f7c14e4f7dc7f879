#pragma once

#include <algorithm>
#include <cmath>

// The unit's vocabulary, shared by the engine, the editor and the panel so that all three read
// modes, speeds, the duct and the danger regime the same way.
namespace kelvane::unit
{
constexpr int modeLow = 0, modeMed = 1, modeHigh = 2, modeSpark = 3, numModes = 4;
constexpr int fanTopSpeed = 99, dangerFirstSpeed = 100, maxSpeed = 166;
constexpr int strainFirstSpeed = 79; // where the unit starts to labour, short of the fan's top

// Danger mode: HIGH with the fan pushed past its top.
constexpr bool isDanger (int speed, int mode) { return mode == modeHigh && speed > fanTopSpeed; }

// The range the fan moves in: the plain one, or in danger mode the range above it.
constexpr int lowestSpeed (bool danger) { return danger ? dangerFirstSpeed : 0; }
constexpr int highestSpeed (bool danger) { return danger ? maxSpeed : fanTopSpeed; }

// b: the fan's share of its normal range.
inline float speedFraction (int speed) { return std::clamp ((float) speed / (float) fanTopSpeed, 0.0f, 1.0f); }

// e: how far into the danger range.
inline float overdrive (int speed)
{
    return std::clamp ((float) (speed - fanTopSpeed) / (float) (maxSpeed - fanTopSpeed), 0.0f, 1.0f);
}

// How hard the unit works near the top of the fan: 0 up to 79, 1 from 99.
inline float strain (int speed)
{
    return std::clamp (((float) speed - (float) strainFirstSpeed) / (float) (fanTopSpeed - strainFirstSpeed), 0.0f, 1.0f);
}

// The fan's level for the looks, not clamped: above 1 in the danger range.
inline float fanLevel (int speed) { return (float) speed / (float) fanTopSpeed; }

// The duct (the host's shape, the panel's cut) outside danger mode: the centre of its bell falls
// from 1500 Hz at 0 to 300 Hz at 1, by powers of 0.2. In float for the engine and the slider's
// readout, in double for the typed entry.
constexpr int ductTopHz = 1500, ductBottomHz = 300;
constexpr double ductBottomShare = 0.2; // ductBottomHz / ductTopHz

template <typename Real>
Real ductCentreHz (Real shape)
{
    return static_cast<Real> (ductTopHz) * std::pow (static_cast<Real> (ductBottomShare), shape);
}

// The inverse, for a typed frequency: below 300 Hz reads as 1, from 1500 Hz up as 0.
inline float ductShapeForHz (int hz)
{
    const auto share = hz < ductBottomHz ? ductBottomShare : std::min (hz, ductTopHz) / (double) ductTopHz;
    // + 0: log(1) / log(0.2) is -0, which a host would show as "-0".
    return std::clamp ((float) (std::log (share) / std::log (ductBottomShare)), 0.0f, 1.0f) + 0.0f;
}
} // namespace kelvane::unit
