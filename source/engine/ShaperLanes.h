#pragma once

#include "engine/Waveshapers.h"

#include <emmintrin.h>

// The shaping curves on the lanes of one SSE register, operation for operation as the scalar
// loops do them, so a kernel that shapes between its filters gives the same bits.
namespace kelvane::shapers
{
inline __m128 fastInvSqrt (__m128 g) noexcept
{
    const auto i = _mm_sub_epi32 (_mm_set1_epi32 (0x5F3759DF), _mm_srai_epi32 (_mm_castps_si128 (g), 1));
    const auto y0 = _mm_castsi128_ps (i);
    const auto halfG = _mm_mul_ps (_mm_set1_ps (0.5f), g);
    return _mm_mul_ps (y0, _mm_sub_ps (_mm_set1_ps (1.5f), _mm_mul_ps (_mm_mul_ps (halfG, y0), y0)));
}

// x -> x / sqrt(1 + x^2)
inline __m128 softClip (__m128 x) noexcept
{
    return _mm_mul_ps (x, fastInvSqrt (_mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (x, x))));
}
} // namespace kelvane::shapers
