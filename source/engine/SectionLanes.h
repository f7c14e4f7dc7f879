#pragma once

#include "engine/StereoBiquads.h"

#include <emmintrin.h>

// What the SSE kernels share: one pair of sections held in the lanes of SSE registers, left in
// lane 0 and right in lane 1, for the length of one block.
namespace kelvane::filters
{
struct SectionLanes
{
    __m128 b0, b1, b2, a1, a2, s1, s2;

    explicit SectionLanes (const BiquadPair& pair) noexcept;

    // The framework's order of operations: y = x b0 + s1; s1 = x b1 - y a1 + s2; s2 = x b2 - y a2.
    __m128 process (__m128 x) noexcept
    {
        const auto y = _mm_add_ps (_mm_mul_ps (x, b0), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (x, b1), _mm_mul_ps (y, a1)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (x, b2), _mm_mul_ps (y, a2));
        return y;
    }

    // Back into the pair's memory, with the clearing of tiny states that ends a block.
    void storeState (BiquadPair& pair, int numChannels) const noexcept;
};

// Sample i of both channels in lanes 0 and 1; mono feeds its one channel to both.
inline __m128 loadPair (const float* left, const float* right, int i) noexcept
{
    return _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
}

template <bool stereo>
void storePair (__m128 x, float* left, float* right, int i) noexcept
{
    _mm_store_ss (left + i, x);
    if constexpr (stereo)
        _mm_store_ss (right + i, _mm_shuffle_ps (x, x, _MM_SHUFFLE (1, 1, 1, 1)));
}
} // namespace kelvane::filters
