#pragma once

#include <cstdint>
#include <cstring>

// Branch-free shaping curves; the loops that use them vectorise four samples at a time.
namespace kelvane::shapers
{
// Reciprocal square root by bit estimate and one Newton step (relative error below 0.2 %).
inline float fastInvSqrt (float g) noexcept
{
    std::int32_t i;
    std::memcpy (&i, &g, sizeof i);
    i = 0x5F3759DF - (i >> 1);
    float y0;
    std::memcpy (&y0, &i, sizeof y0);
    return y0 * (1.5f - 0.5f * g * y0 * y0);
}

// Odd and saturating toward +-1.
inline float softClip (float x) noexcept { return x * fastInvSqrt (1.0f + x * x); }

// The slope at zero of either blend below: what it does to a signal too small to be shaped.
inline float blendSlopeAtZero (float amount) noexcept { return (1.0f - amount) + amount * fastInvSqrt (1.0f); }

// x -> (1 - amount) x + amount softClip(x)
void blendSoftClip (float* samples, int numSamples, float amount) noexcept;

// t = x + 0.1 x |x|, x -> (1 - amount) x + amount softClip(t): the plain chain's output stage, which
// pushes peaks a little harder into the clip. Odd like the input stage, so no DC and no even harmonics.
void blendPushedSoftClip (float* samples, int numSamples, float amount) noexcept;

struct TubeCurve
{
    float drive, asymmetry, wet, normaliser;
};

inline float slopeAtZero (const TubeCurve& c) noexcept { return (1.0f - c.wet) + c.wet * c.normaliser * fastInvSqrt (1.0f); }

// v = clamp(x, -10, 10), F = v + a v^2, x -> (1 - w) x + w Z F / sqrt(1 + (D F)^2)
void tubeSaturate (float* samples, int numSamples, const TubeCurve& curve) noexcept;
} // namespace kelvane::shapers
