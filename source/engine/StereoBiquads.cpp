#include "engine/StereoBiquads.h"

#include "engine/SectionLanes.h"

#include <juce_dsp/juce_dsp.h>

namespace kelvane::filters
{
void Biquad::setCoefficients (const Design& design) noexcept
{
    const auto a0 = design[3];
    const auto a0Inv = a0 != 0.0f ? 1.0f / a0 : 0.0f;
    coefficients = { design[0] * a0Inv, design[1] * a0Inv, design[2] * a0Inv, design[4] * a0Inv, design[5] * a0Inv };
}

float Biquad::processSample (float x) noexcept
{
    const auto [b0, b1, b2, a1, a2] = coefficients;
    const auto y = (x * b0) + s1;
    s1 = (x * b1) - (y * a1) + s2;
    s2 = (x * b2) - (y * a2);
    return y;
}

void Biquad::process (const float* in, float* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample (in[i]);

    juce::dsp::util::snapToZero (s1);
    juce::dsp::util::snapToZero (s2);
}

SectionLanes::SectionLanes (const BiquadPair& pair) noexcept
{
    const auto lane = [&pair] (auto member) { return _mm_setr_ps (member (pair[0]), member (pair[1]), 0.0f, 0.0f); };
    b0 = lane ([] (const Biquad& b) { return b.coefficients[0]; });
    b1 = lane ([] (const Biquad& b) { return b.coefficients[1]; });
    b2 = lane ([] (const Biquad& b) { return b.coefficients[2]; });
    a1 = lane ([] (const Biquad& b) { return b.coefficients[3]; });
    a2 = lane ([] (const Biquad& b) { return b.coefficients[4]; });
    s1 = lane ([] (const Biquad& b) { return b.s1; });
    s2 = lane ([] (const Biquad& b) { return b.s2; });
}

void SectionLanes::storeState (BiquadPair& pair, int numChannels) const noexcept
{
    alignas (16) float first[4], second[4];
    _mm_store_ps (first, s1);
    _mm_store_ps (second, s2);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& section = pair[(size_t) ch];
        section.s1 = first[ch];
        section.s2 = second[ch];
        juce::dsp::util::snapToZero (section.s1);
        juce::dsp::util::snapToZero (section.s2);
    }
}

namespace
{
template <size_t numSections, bool stereo>
void runLanes (std::array<SectionLanes, numSections>& lanes, const float* left, const float* right, float* outLeft,
               float* outRight, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Mono feeds its one channel to both lanes; the second lane's results are dropped.
        auto x = loadPair (left, right, i);

        for (auto& section : lanes)
            x = section.process (x);

        storePair<stereo> (x, outLeft, outRight, i);
    }
}

template <size_t numSections, size_t... index>
std::array<SectionLanes, numSections> lanesOf (const std::array<BiquadPair*, numSections>& pairs, std::index_sequence<index...>) noexcept
{
    return { SectionLanes (*pairs[index])... };
}
} // namespace

template <size_t numSections>
void runChain (const std::array<BiquadPair*, numSections>& pairs, const float* const* in, float* const* out,
               int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return;

    auto lanes = lanesOf (pairs, std::make_index_sequence<numSections>());

    if (numChannels >= 2)
        runLanes<numSections, true> (lanes, in[0], in[1], out[0], out[1], numSamples);
    else
        runLanes<numSections, false> (lanes, in[0], in[0], out[0], out[0], numSamples);

    for (size_t k = 0; k < numSections; ++k)
        lanes[k].storeState (*pairs[k], std::min (numChannels, 2));
}

template void runChain<1> (const std::array<BiquadPair*, 1>&, const float* const*, float* const*, int, int) noexcept;
template void runChain<2> (const std::array<BiquadPair*, 2>&, const float* const*, float* const*, int, int) noexcept;
template void runChain<5> (const std::array<BiquadPair*, 5>&, const float* const*, float* const*, int, int) noexcept;
} // namespace kelvane::filters
