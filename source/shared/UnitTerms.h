#pragma once

#include <algorithm>

// The unit's vocabulary, shared by the engine, the editor and the panel so that all three read
// modes, speeds and the danger regime the same way.
namespace kelvane::unit
{
constexpr int modeLow = 0, modeMed = 1, modeHigh = 2, modeSpark = 3, numModes = 4;
constexpr int fanTopSpeed = 99, dangerFirstSpeed = 100, maxSpeed = 166;

// Danger mode: HIGH with the fan pushed past its top.
constexpr bool isDanger (int speed, int mode) { return mode == modeHigh && speed > fanTopSpeed; }

// b: the fan's share of its normal range.
inline float speedFraction (int speed) { return std::clamp ((float) speed / 99.0f, 0.0f, 1.0f); }

// e: how far into the danger range.
inline float overdrive (int speed) { return std::clamp ((float) (speed - fanTopSpeed) / 67.0f, 0.0f, 1.0f); }

// How hard the unit works near the top of the fan: 0 up to 79, 1 from 99.
inline float strain (int speed) { return std::clamp (((float) speed - 79.0f) / 20.0f, 0.0f, 1.0f); }

// The fan's level for the looks, not clamped: above 1 in the danger range.
inline float fanLevel (int speed) { return (float) speed / 99.0f; }
} // namespace kelvane::unit
