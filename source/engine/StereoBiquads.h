#pragma once

#include <array>
#include <cstddef>

// The engine's second-order sections. Each channel keeps its own coefficients and memory, and a
// chain of sections runs left and right side by side in two lanes of one SSE register, every
// section one after the other on each sample: one pass over the block instead of one per section
// and channel, and the sections' recurrences overlap instead of waiting on each other. Per lane
// the arithmetic is the framework's transposed direct form II, operation for operation, so the
// output is bit for bit what a chain of its filters gives.
namespace kelvane::filters
{
struct Biquad
{
    using Design = std::array<float, 6>; // b0 b1 b2 a0 a1 a2, as the design functions return them

    // b0 b1 b2 a1 a2, divided by a0 as the framework divides them (times the reciprocal).
    std::array<float, 5> coefficients { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float s1 = 0.0f, s2 = 0.0f;

    void setCoefficients (const Design& design) noexcept;
    void reset() noexcept { s1 = s2 = 0.0f; }
    bool isSettled() const noexcept { return s1 == 0.0f && s2 == 0.0f; }

    // One sample, without the clearing of tiny states that ends a block.
    float processSample (float x) noexcept;

    // One channel alone from `in` into `out` (which may be `in`), ending as a block ends.
    void process (const float* in, float* out, int numSamples) noexcept;
};

using BiquadPair = std::array<Biquad, 2>;

// Runs the pairs in order over `numChannels` (1 or 2) channels from `in` into `out` (which may be
// `in`), then clears any state below the framework's flush level, as its filters do after a block.
template <std::size_t numSections>
void runChain (const std::array<BiquadPair*, numSections>& pairs, const float* const* in, float* const* out,
               int numChannels, int numSamples) noexcept;
} // namespace kelvane::filters
