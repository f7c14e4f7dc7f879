#pragma once

#include "engine/KelvaneDSP.h"

// Small operations on the engine's filter pairs: both channels always share one design.
namespace kelvane::filters
{
// Copies a design into both channels' sections; their memory is kept.
inline void assign (KelvaneDSP::FilterPair& pair, const design::Biquad& biquad) noexcept
{
    for (auto& filter : pair)
        filter.setCoefficients (biquad);
}

inline void assign (KelvaneDSP::PrecisePair& pair, const design::PreciseBiquad& biquad) noexcept
{
    for (auto& filter : pair)
        filter.setCoefficients (biquad);
}

// The block's first channels (at most two) as pointers, for the chains.
struct ChannelPointers
{
    std::array<float*, 2> pointers {};
    int count = 0;

    ChannelPointers (const juce::dsp::AudioBlock<float>& block, int numChannels) noexcept : count (numChannels)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            pointers[(size_t) ch] = block.getChannelPointer ((size_t) ch);
    }
};

// The pairs in order over every channel of the block, in one pass.
template <size_t numSections>
void run (const std::array<KelvaneDSP::FilterPair*, numSections>& pairs, juce::dsp::AudioBlock<float>& block,
          int numChannels) noexcept
{
    const ChannelPointers channels (block, numChannels);
    runChain (pairs, channels.pointers.data(), channels.pointers.data(), channels.count, (int) block.getNumSamples());
}

inline void run (KelvaneDSP::PrecisePair& pair, juce::dsp::AudioBlock<float>& block, int numChannels) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        pair[(size_t) ch].process (block.getChannelPointer ((size_t) ch), (int) block.getNumSamples());
}
} // namespace kelvane::filters
