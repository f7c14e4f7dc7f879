// The silent shortcut: once the chain has rung out, a silent block is left as it is. The output
// must be bit for bit what the whole chain gives, through the silence, through the block where
// sound comes back and after it, in every regime, mono and stereo, in blocks of any length.
#include <gtest/gtest.h>

#include "EngineProbe.h"

#include <cstring>

namespace
{
struct Regime
{
    const char* name;
    int speed, mode;
    float shape;
};

const Regime regimes[] = {
    { "LOW 50", 50, 0, 0.3f },       { "MED 70", 70, 1, 0.0f },       { "HIGH 99", 99, 2, 0.6f },
    { "danger, no band", 133, 2, 0.0f }, { "danger, band", 150, 2, 0.7f }, { "SPARK 99", 99, 3, 0.4f },
};

// Noise, then enough silence for every tail to die away, then noise again.
juce::AudioBuffer<float> soundSilenceSound (int channels, double rate)
{
    const auto second = (int) rate;
    juce::AudioBuffer<float> audio (channels, 5 * second);
    audio.clear();
    juce::Random random (11);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (i < second / 2 || i >= 4 * second)
                audio.setSample (ch, i, 0.8f * (random.nextFloat() - 0.5f));
    return audio;
}

struct Run
{
    juce::AudioBuffer<float> output;
    bool settledBeforeTheSound = false;
};

Run process (const Regime& r, int channels, int blockSize, double rate, bool shortcut)
{
    KelvaneDSP dsp;
    KelvaneDSPProbe probe (dsp);
    dsp.prepare (rate, blockSize, channels);
    if (! shortcut)
        probe.alwaysRunTheWholeChain();

    Run run { soundSilenceSound (channels, rate) };
    const auto soundReturns = 4 * (int) rate;
    for (int start = 0; start < run.output.getNumSamples(); start += blockSize)
    {
        const auto n = std::min (blockSize, run.output.getNumSamples() - start);
        if (start <= soundReturns && soundReturns < start + n)
            run.settledBeforeTheSound = probe.hasSettled (r.speed, r.mode, r.shape, channels);
        auto block = juce::dsp::AudioBlock<float> (run.output).getSubBlock ((size_t) start, (size_t) n);
        dsp.process (block, r.speed, r.mode, r.shape, true);
    }
    return run;
}

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (Silence, ASettledChainLeavesSilenceAsItIsAndGivesTheWholeChainsOutput)
{
    for (const auto& r : regimes)
    {
        for (const auto channels : { 1, 2 })
        {
            for (const auto blockSize : { 64, 37 })
            {
                // 192 kHz runs the danger high-passes in double precision.
                for (const auto rate : { 48000.0, 192000.0 })
                {
                    const auto withShortcut = process (r, channels, blockSize, rate, true);
                    const auto whole = process (r, channels, blockSize, rate, false);
                    const auto where = std::string (r.name) + ", " + std::to_string (channels) + " channel(s), blocks of "
                                       + std::to_string (blockSize) + " at " + std::to_string ((int) rate);

                    EXPECT_TRUE (withShortcut.settledBeforeTheSound) << where << ": the shortcut was never taken";
                    EXPECT_TRUE (sameBits (withShortcut.output, whole.output)) << where;
                }
            }
        }
    }
}
