#include "engine/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace kelvane::curve
{
std::array<double, numPoints> frequencies()
{
    std::array<double, numPoints> f {};

    for (int i = 0; i < numPoints; ++i)
        f[(size_t) i] = lowestHz * std::pow (std::pow (10.0, decadesShown), (double) i / (numPoints - 1));

    return f;
}

double blendedDb (double wetMagnitude, double mix)
{
    constexpr double magnitudeFloor = 1.0e-5;
    const auto level = std::max (1.0 + mix * (wetMagnitude - 1.0), magnitudeFloor);
    return std::max (20.0 * std::log10 (level), floorDb);
}
} // namespace kelvane::curve
