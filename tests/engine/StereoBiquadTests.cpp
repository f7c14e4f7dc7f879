// The engine's chains of second-order sections against the framework's own filters: left and right
// side by side must give, bit for bit, what one framework filter per section and channel gives,
// in mono and stereo, in blocks of any length, and across blocks, where tiny states are cleared.
#include <gtest/gtest.h>

#include "engine/SparkPass.h"
#include "engine/Waveshapers.h"
#include "engine/StereoBiquads.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>

namespace
{
using Design = kelvane::filters::Biquad::Design;
using JuceFilter = juce::dsp::IIR::Filter<float>;
using Factory = juce::dsp::IIR::ArrayCoefficients<float>;

// Sections of every kind the engine runs, with corners from near DC to near Nyquist.
const Design designs[] = {
    Factory::makePeakFilter (48000.0, 3000.0f, 0.7f, 1.8f), Factory::makeHighShelf (48000.0, 8000.0f, 0.5f, 2.2f),
    Factory::makeLowPass (48000.0, 15000.0f, 0.6f),         Factory::makeHighPass (48000.0, 10.0f, 0.7071f),
    Factory::makeLowShelf (48000.0, 250.0f, 0.6f, 0.5f),
};

// Noise that falls silent halfway, so that the states decay below the flush level and are cleared.
std::vector<float> signal (int length, int seed)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = i < length / 2 ? random.nextFloat() - 0.5f : 0.0f;
    return samples;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

template <size_t numSections>
void expectSameAsTheFramework (int numChannels, int blockSize)
{
    constexpr int length = 48000;
    std::array<kelvane::filters::BiquadPair, numSections> pairs;
    std::array<kelvane::filters::BiquadPair*, numSections> chain;
    std::vector<std::array<JuceFilter, 2>> reference (numSections);

    for (size_t k = 0; k < numSections; ++k)
    {
        chain[k] = &pairs[k];
        for (int ch = 0; ch < 2; ++ch)
        {
            pairs[k][(size_t) ch].setCoefficients (designs[k]);
            reference[k][(size_t) ch].coefficients = new juce::dsp::IIR::Coefficients<float> (designs[k]);
        }
    }

    std::vector<std::vector<float>> ours, theirs;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        ours.push_back (signal (length, 7 + ch));
        theirs.push_back (ours.back());
    }

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        float* channels[] = { ours[0].data() + start, ours[(size_t) numChannels - 1].data() + start };
        kelvane::filters::runChain (chain, channels, channels, numChannels, n);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* one[] = { theirs[(size_t) ch].data() + start };
            juce::dsp::AudioBlock<float> block (one, 1, (size_t) n);
            for (auto& pair : reference)
                pair[(size_t) ch].process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
        EXPECT_TRUE (sameBits (ours[(size_t) ch], theirs[(size_t) ch]))
            << numSections << " sections, " << numChannels << " channels, blocks of " << blockSize << ", channel " << ch;
    // The tail died away and was cleared, exactly as the framework clears it.
    EXPECT_EQ (ours[0].back(), 0.0f);
}
} // namespace

TEST (StereoBiquads, EveryChainGivesTheFrameworksFiltersBitForBit)
{
    for (const auto numChannels : { 1, 2 })
    {
        for (const auto blockSize : { 1, 7, 64, 257, 512 })
        {
            expectSameAsTheFramework<1> (numChannels, blockSize);
            expectSameAsTheFramework<2> (numChannels, blockSize);
            expectSameAsTheFramework<5> (numChannels, blockSize);
        }
    }
}

TEST (StereoBiquads, MonoLeavesTheSecondChannelsMemoryAlone)
{
    kelvane::filters::BiquadPair pair;
    for (auto& section : pair)
        section.setCoefficients (designs[0]);
    pair[1].s1 = 0.25f;
    pair[1].s2 = -0.125f;

    auto samples = signal (100, 3);
    float* channels[] = { samples.data() };
    kelvane::filters::runChain (std::array { &pair }, channels, channels, 1, 100);

    EXPECT_EQ (pair[1].s1, 0.25f);
    EXPECT_EQ (pair[1].s2, -0.125f);
    EXPECT_FALSE (pair[0].isSettled());
}

namespace
{
// SPARK stage by stage, channel by channel: the duct over the block, then per chunk the high band,
// the peak follower, the lift and the soft-clip blend, each a loop of its own.
void sparkByStages (const kelvane::filters::SparkPass& p, float* const* channels, int numChannels, int n)
{
    kelvane::filters::runChain (std::array { p.duct }, channels, channels, numChannels, n);

    for (int start = 0; start < n; start += p.highPassChunk)
    {
        const auto length = std::min (p.highPassChunk, n - start);
        std::vector<float> high[2] { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        const float* in[] = { channels[0] + start, channels[numChannels - 1] + start };
        float* out[] = { high[0].data(), high[1].data() };
        kelvane::filters::runChain (std::array { p.highPass }, in, out, numChannels, length);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* x = channels[ch] + start;
            for (int i = 0; i < length; ++i)
            {
                const auto h = high[ch][(size_t) i];
                auto& env = p.envelope[ch];
                const auto level = std::abs (h);
                env = level > env ? p.attack * env + (1.0f - p.attack) * level : env * p.release;
                const auto lifted = x[i] + h * p.intensity / (1.0f + p.sensitivity * env);
                x[i] = (1.0f - p.shaperShare) * lifted + p.shaperShare * kelvane::shapers::softClip (lifted);
            }
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
        juce::dsp::util::snapToZero (p.envelope[ch]);
}

struct SparkFilters
{
    kelvane::filters::BiquadPair duct, highPass;
    float envelope[2] = { 0.0f, 0.0f };

    SparkFilters()
    {
        for (auto& section : duct)
            section.setCoefficients (Factory::makePeakFilter (48000.0, 3000.0f, 0.6f, 0.7f));
        for (auto& section : highPass)
            section.setCoefficients (Factory::makeHighPass (48000.0, 9000.0f, 0.7f));
    }

    kelvane::filters::SparkPass pass (float intensity, float shaperShare, int chunk)
    {
        return { &duct, &highPass, envelope, 0.9f, 0.995f, intensity, 25.0f, shaperShare, chunk };
    }
};
} // namespace

// Bursts of noise at changing levels, so the follower both rises and falls, then silence; chunks
// shorter than some blocks, so the high band ends chunks inside a block.
TEST (StereoBiquads, SparkInOnePassGivesItsStagesBitForBit)
{
    constexpr int length = 24000;

    for (const auto& setting : { std::pair { 0.0f, 0.0f }, std::pair { 2.5f, 0.1f } })
        for (const auto numChannels : { 1, 2 })
            for (const auto blockSize : { 1, 7, 64, 257 })
            {
                SparkFilters onePass, stages;
                std::vector<std::vector<float>> ours, theirs;
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    ours.push_back (signal (length, 21 + ch));
                    for (size_t i = 0; i < ours.back().size(); ++i)
                        ours.back()[i] *= (float) (1 + (i / 1500) % 4);
                    theirs.push_back (ours.back());
                }

                for (int start = 0; start < length; start += blockSize)
                {
                    const auto n = std::min (blockSize, length - start);
                    float* a[] = { ours[0].data() + start, ours[(size_t) numChannels - 1].data() + start };
                    float* b[] = { theirs[0].data() + start, theirs[(size_t) numChannels - 1].data() + start };
                    kelvane::filters::runSparkPass (onePass.pass (setting.first, setting.second, 100), a, numChannels, n);
                    sparkByStages (stages.pass (setting.first, setting.second, 100), b, numChannels, n);
                }

                for (int ch = 0; ch < numChannels; ++ch)
                    EXPECT_TRUE (sameBits (ours[(size_t) ch], theirs[(size_t) ch]))
                        << "intensity " << setting.first << ", " << numChannels << " channels, blocks of " << blockSize
                        << ", channel " << ch;
                // The follower came to rest and was cleared, as the engine clears it.
                EXPECT_EQ (onePass.envelope[0], 0.0f);
            }
}
