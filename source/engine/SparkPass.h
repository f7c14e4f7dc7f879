#pragma once

#include "engine/StereoBiquads.h"

// SPARK at the host's rate in one pass over the block, both channels side by side: the duct, the
// high band taken from its output, the peak detector on the band, the band added back scaled by
// the detector, and the final soft-clip blend. Each sample meets exactly the operations the
// stages give it one after another, so the output is the same to the bit.
namespace kelvane::filters
{
struct SparkPass
{
    BiquadPair* duct = nullptr;
    BiquadPair* highPass = nullptr;
    float* envelope = nullptr; // both channels' detector levels, carried from block to block
    float attack = 0.0f, release = 0.0f;
    float intensity = 0.0f, sensitivity = 0.0f, shaperShare = 0.0f;
    int highPassChunk = 256; // the high band ends a block (and clears its tiny states) this often
};

// Over `numChannels` (1 or 2) channels in place.
void runSparkPass (const SparkPass& pass, float* const* channels, int numChannels, int numSamples) noexcept;
} // namespace kelvane::filters
