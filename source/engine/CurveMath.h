#pragma once

#include <array>

// The frequency grid and the wet/dry blend of the service panel's response curve; the response
// export of the render tool uses the same numbers.
namespace kelvane::curve
{
constexpr int numPoints = 256;
constexpr double lowestHz = 20.0;
constexpr double decadesShown = 3.0; // 20 Hz to 20 kHz
constexpr double floorDb = -60.0;

std::array<double, numPoints> frequencies();

// The level the output hears when the wet magnitude is mixed with the dry signal, in dB.
double blendedDb (double wetMagnitude, double mix);
} // namespace kelvane::curve
