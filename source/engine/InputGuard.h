#pragma once

// Samples that are not audio (not a number, infinite, or far beyond any real level) would settle in
// the filter states and the spark envelope and spoil everything after them. The engine hears them
// as silence instead.
namespace kelvane::guard
{
// +80 dBFS: no signal comes near it, and nothing the chains do to a level below it overflows.
constexpr float wildLevel = 1.0e4f;

// One vectorised pass finds such samples; only a block that has some pays for the repair.
void silenceWildSamples (float* samples, int numSamples) noexcept;
} // namespace kelvane::guard
