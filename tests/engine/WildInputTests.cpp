// Samples that are not audio (not a number, infinite, absurdly large) are heard as silence and
// leave nothing behind in any regime: no filter state, envelope or gain keeps them.
#include <gtest/gtest.h>

#include "EngineProbe.h"
#include "Signals.h"

#include <functional>
#include <limits>

namespace
{
constexpr int blockSize = 256, numBlocks = 6, wildBlock = 2;
constexpr float infinity = std::numeric_limits<float>::infinity();
const float notANumber = std::numeric_limits<float>::quiet_NaN();

struct Regime
{
    const char* name;
    int speed, mode;
    float shape;
    bool autoGain;
};

const Regime regimes[] = {
    { "LOW 50", 50, 0, 0.3f, false },    { "MED 99", 99, 1, 0.0f, false },     { "HIGH 99", 99, 2, 0.6f, false },
    { "danger 133", 133, 2, 0.3f, true }, { "danger 166", 166, 2, 0.0f, false }, { "SPARK 50", 50, 3, 0.5f, false },
    { "SPARK 99", 99, 3, 0.0f, false },
};

// Writes the wild values into the block of one or both channels.
struct Wild
{
    const char* name;
    std::function<void (float* block, int ch)> spoil;
};

const Wild wildInputs[] = {
    { "a block of NaN", [] (float* x, int) { std::fill (x, x + blockSize, notANumber); } },
    { "one +inf", [] (float* x, int ch) { if (ch == 0) x[17] = infinity; } },
    { "one -inf at the end", [] (float* x, int) { x[blockSize - 1] = -infinity; } },
    { "a 3e19 spike", [] (float* x, int ch) { if (ch == 1) x[100] = 3.0e19f; } },
    { "spikes of both signs", [] (float* x, int) { for (int i = 0; i < blockSize; i += 40) x[i] = (i % 80 == 0 ? 1 : -1) * 3.0e19f; } },
    { "a block of 1e30", [] (float* x, int) { std::fill (x, x + blockSize, 1.0e30f); } },
    { "just past the ceiling", [] (float* x, int) { x[5] = 1.0001e4f; x[6] = -2.0e4f; } },
};

// Noise under a quiet 16 kHz tone, on both channels, the wild values in one block.
juce::AudioBuffer<float> testSignal (double rate, const Wild* wild)
{
    juce::Random random (21);
    juce::AudioBuffer<float> signal (2, blockSize * numBlocks);
    const auto tone = signals::sine (16000.0, rate, signal.getNumSamples(), 0.01);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (ch, i, 0.3f * (random.nextFloat() - 0.5f) + tone[(size_t) i]);

        if (wild != nullptr)
            wild->spoil (signal.getWritePointer (ch, wildBlock * blockSize), ch);
    }

    return signal;
}

// The same signal with every sample that is not audio replaced by silence.
juce::AudioBuffer<float> silenced (juce::AudioBuffer<float> signal)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            if (! (std::abs (signal.getSample (ch, i)) <= 1.0e4f))
                signal.setSample (ch, i, 0.0f);
    return signal;
}

void render (juce::AudioBuffer<float>& signal, double rate, const Regime& r)
{
    KelvaneDSP dsp;
    dsp.prepare (rate, blockSize, 2);

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        dsp.process (juce::dsp::AudioBlock<float> (view), r.speed, r.mode, r.shape, r.autoGain);
    }
}
} // namespace

TEST (WildInput, IsHeardAsSilenceAndLeavesNothingBehind)
{
    for (double rate : { 48000.0, 22050.0 })
        for (const auto& r : regimes)
            for (const auto& wild : wildInputs)
            {
                auto spoilt = testSignal (rate, &wild);
                auto clean = silenced (spoilt);
                render (spoilt, rate, r);
                render (clean, rate, r);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < spoilt.getNumSamples(); ++i)
                        ASSERT_EQ (spoilt.getSample (ch, i), clean.getSample (ch, i))
                            << r.name << ", " << wild.name << " at " << rate << " Hz, channel " << ch << ", sample " << i;
            }
}

// The case that used to mute SPARK for seconds: right after a 3e19 spike the quiet air is lifted
// as if the spike had never come.
TEST (WildInput, SparkLiftsAgainRightAfterASpike)
{
    const double rate = 44100.0;
    auto liftDb = [&] (bool spike) {
        KelvaneDSP dsp;
        dsp.prepare (rate, 512, 1);
        auto x = signals::sine (16000.0, rate, 512 * 8, 1.0e-3);
        if (spike)
            x[511] = 3.0e19f;
        for (size_t start = 0; start < x.size(); start += 512)
        {
            float* ch[] = { x.data() + start };
            dsp.process (juce::dsp::AudioBlock<float> (ch, 1, 512), 99, 3, 0.0f, false);
        }
        return signals::toDb (signals::amplitudeAt (x.data(), 512 * 4, 512 * 4, 16000.0, rate) / 1.0e-3);
    };

    EXPECT_GT (liftDb (true), 10.0);
    EXPECT_NEAR (liftDb (true), liftDb (false), 0.05); // the lost sample itself fades within the block
}
