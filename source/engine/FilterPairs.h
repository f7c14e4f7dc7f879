#pragma once

#include "engine/KelvaneDSP.h"

// Small operations on the engine's filter pairs: both channels always share one design.
namespace kelvane::filters
{
// Copies a design into the coefficient objects the filters already hold: the filters keep their
// state and, since the storage was reserved when the objects were made, nothing is allocated.
inline void assign (KelvaneDSP::FilterPair& pair, const design::Biquad& biquad) noexcept
{
    for (auto& filter : pair)
        *filter.coefficients = biquad;
}

inline void assign (KelvaneDSP::PrecisePair& pair, const design::PreciseBiquad& biquad) noexcept
{
    for (auto& filter : pair)
        filter.setCoefficients (biquad);
}

// A fresh second-order coefficient object and a cleared state (prepare only: it allocates).
inline void renew (KelvaneDSP::Filter& filter)
{
    filter.coefficients = new juce::dsp::IIR::Coefficients<float>();
    filter.reset();
}

inline void run (KelvaneDSP::Filter& filter, juce::dsp::AudioBlock<float>& block, int ch) noexcept
{
    auto channel = block.getSingleChannelBlock ((size_t) ch);
    filter.process (juce::dsp::ProcessContextReplacing<float> (channel));
}

inline void run (KelvaneDSP::FilterPair& pair, juce::dsp::AudioBlock<float>& block, int ch) noexcept
{
    run (pair[(size_t) ch], block, ch);
}

inline void run (KelvaneDSP::PrecisePair& pair, juce::dsp::AudioBlock<float>& block, int ch) noexcept
{
    pair[(size_t) ch].process (block.getChannelPointer ((size_t) ch), (int) block.getNumSamples());
}
} // namespace kelvane::filters
