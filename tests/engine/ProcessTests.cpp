// Block processing: the redesign test, the clearing rules between regimes and channel handling.
#include <gtest/gtest.h>

#include "EngineProbe.h"
#include "Signals.h"

using Pair = KelvaneDSPProbe::Pair;

namespace
{
const Pair plainPairs[] = { Pair::presenceShelf, Pair::presencePeak, Pair::presenceDip, Pair::topLowPass };
const Pair dangerPairs[] = { Pair::dangerLowShelf, Pair::dangerMidPeak, Pair::dangerBandLowPass,
                             Pair::dangerBandHighPass, Pair::dangerHighShelf, Pair::dangerDcBlocker };

void processSilence (KelvaneDSP& dsp, int speed, int mode, float shape, int length = 64, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    dsp.process (juce::dsp::AudioBlock<float> (buffer), speed, mode, shape, false);
}

// Puts the engine in a regime, then gives every pair some state.
KelvaneDSPProbe settle (KelvaneDSP& dsp, int speed, int mode, float shape = 0.3f)
{
    dsp.prepare (48000.0, 512, 2);
    processSilence (dsp, speed, mode, shape);
    KelvaneDSPProbe probe (dsp);
    for (auto p : KelvaneDSPProbe::allPairs)
        probe.excite (p);
    probe.sparkEnvelope (0) = probe.sparkEnvelope (1) = 0.5f;
    return probe;
}
} // namespace

TEST (Clearing, RulesBetweenRegimes)
{
    struct Step { int speed, mode; };
    struct Row
    {
        const char* name;
        Step from, to;
        bool plainCleared, sparkCleared, dangerCleared;
    };

    const Row rows[] = {
        { "LOW to MED", { 50, 0 }, { 50, 1 }, false, true, false },
        { "LOW to SPARK", { 50, 0 }, { 50, 3 }, true, false, false },
        { "SPARK to HIGH", { 50, 3 }, { 50, 2 }, false, true, false },
        { "HIGH 99 to danger", { 99, 2 }, { 100, 2 }, false, false, true },
        { "within danger", { 120, 2 }, { 150, 2 }, false, false, false },
        { "danger to HIGH 99", { 120, 2 }, { 99, 2 }, true, false, false },
        { "speed within LOW", { 10, 0 }, { 90, 0 }, false, false, false },
    };

    for (const auto& row : rows)
    {
        KelvaneDSP dsp;
        auto probe = settle (dsp, row.from.speed, row.from.mode);
        processSilence (dsp, row.to.speed, row.to.mode, 0.3f, 0);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (auto p : plainPairs)
                EXPECT_EQ (probe.isCleared (p, ch), row.plainCleared) << row.name;
            for (auto p : dangerPairs)
                EXPECT_EQ (probe.isCleared (p, ch), row.dangerCleared) << row.name;
            EXPECT_EQ (probe.isCleared (Pair::sparkHighPass, ch), row.sparkCleared) << row.name;
            EXPECT_EQ (probe.sparkEnvelope (ch) == 0.0f, row.sparkCleared) << row.name;
            EXPECT_FALSE (probe.isCleared (Pair::ductBell, ch)) << row.name; // only prepare clears the duct
        }
    }
}

TEST (Clearing, DangerStatesSurviveAVisitToSpark)
{
    KelvaneDSP dsp;
    auto probe = settle (dsp, 130, 2);
    EXPECT_TRUE (probe.dangerFiltersLive());
    processSilence (dsp, 130, 3, 0.3f, 0);
    EXPECT_TRUE (probe.dangerFiltersLive());
    for (auto p : dangerPairs)
        probe.excite (p);
    processSilence (dsp, 130, 2, 0.3f, 0);
    for (auto p : dangerPairs)
        EXPECT_FALSE (probe.isCleared (p, 0));
}

TEST (Clearing, PrepareClearsEverythingOnBothChannelsWhateverTheChannelCount)
{
    KelvaneDSP dsp;
    auto probe = settle (dsp, 50, 0);
    dsp.prepare (48000.0, 512, 1);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto p : KelvaneDSPProbe::allPairs)
            EXPECT_TRUE (probe.isCleared (p, ch));
        EXPECT_EQ (probe.sparkEnvelope (ch), 0.0f);
    }
}

TEST (Redesign, OnlyWhenAValueReallyChanged)
{
    struct Row { const char* name; int speed, mode; float shape; bool redesigns; };
    const Row rows[] = {
        { "same values", 40, 1, 0.5f, false },
        { "shape change below the tolerance", 40, 1, 0.50009f, false },
        { "shape change above the tolerance", 40, 1, 0.50011f, true },
        { "speed change", 41, 1, 0.5f, true },
        { "mode change", 40, 2, 0.5f, true },
        { "out of range clamping to the same design", 40, 1, 0.5f, false },
    };

    for (const auto& row : rows)
    {
        KelvaneDSP dsp;
        dsp.prepare (48000.0, 512, 2);
        processSilence (dsp, 40, 1, 0.5f);
        KelvaneDSPProbe probe (dsp);
        probe.markDesign();
        processSilence (dsp, row.speed, row.mode, row.shape);
        EXPECT_EQ (! probe.designMarkSurvived(), row.redesigns) << row.name;
    }

    KelvaneDSP clamped;
    clamped.prepare (48000.0, 512, 2);
    processSilence (clamped, 166, 3, 1.0f);
    KelvaneDSPProbe probe (clamped);
    probe.markDesign();
    processSilence (clamped, 500, 7, 3.0f);
    EXPECT_TRUE (probe.designMarkSurvived());
}

TEST (Redesign, FirstProcessAfterPrepareWithDefaultsDoesNotRedesign)
{
    KelvaneDSP dsp;
    dsp.prepare (48000.0, 512, 2);
    KelvaneDSPProbe probe (dsp);
    probe.markDesign();
    processSilence (dsp, 0, 0, 0.0f);
    EXPECT_TRUE (probe.designMarkSurvived());
}

TEST (Process, OutOfRangeValuesAreClamped)
{
    struct Row { int speed, mode; float shape; int sameSpeed, sameMode; float sameShape; };
    const Row rows[] = { { -5, 0, 0.2f, 0, 0, 0.2f }, { 500, 2, 0.2f, 166, 2, 0.2f },
                         { 50, 7, 0.2f, 50, 3, 0.2f }, { 50, -1, 0.2f, 50, 0, 0.2f },
                         { 50, 1, -2.0f, 50, 1, 0.0f }, { 50, 1, 9.0f, 50, 1, 1.0f } };
    juce::Random random (7);

    for (const auto& row : rows)
    {
        juce::AudioBuffer<float> a (2, 1024), b;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                a.setSample (ch, i, random.nextFloat() - 0.5f);
        b.makeCopyOf (a);

        KelvaneDSP x, y;
        x.prepare (48000.0, 1024, 2);
        y.prepare (48000.0, 1024, 2);
        x.process (juce::dsp::AudioBlock<float> (a), row.speed, row.mode, row.shape, false);
        y.process (juce::dsp::AudioBlock<float> (b), row.sameSpeed, row.sameMode, row.sameShape, false);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << row.speed << "/" << row.mode << "/" << row.shape;
    }
}

TEST (Process, ChannelsBeyondTheSecondAreLeftAlone)
{
    KelvaneDSP dsp;
    dsp.prepare (48000.0, 256, 6);
    juce::AudioBuffer<float> buffer (6, 256);
    for (int ch = 0; ch < 6; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.3f * (float) i + (float) ch));
    juce::AudioBuffer<float> original;
    original.makeCopyOf (buffer);

    dsp.process (juce::dsp::AudioBlock<float> (buffer), 99, 2, 0.5f, false);

    for (int ch = 0; ch < 6; ++ch)
    {
        bool changed = false;
        for (int i = 0; i < 256; ++i)
            changed |= buffer.getSample (ch, i) != original.getSample (ch, i);
        EXPECT_EQ (changed, ch < 2) << "channel " << ch;
    }

    // A mono block runs channel 0 only: the right channel's filters keep their silence.
    KelvaneDSP mono;
    mono.prepare (48000.0, 256, 1);
    juce::AudioBuffer<float> one (1, 256);
    one.copyFrom (0, 0, original, 0, 0, 256);
    mono.process (juce::dsp::AudioBlock<float> (one), 99, 2, 0.5f, false);
    KelvaneDSPProbe probe (mono);
    EXPECT_FALSE (probe.isCleared (Pair::presenceShelf, 0));
    EXPECT_TRUE (probe.isCleared (Pair::presenceShelf, 1));
}

TEST (Process, SpeedZeroLowIsTheFiltersAloneAndEmptyBlocksAreHarmless)
{
    KelvaneDSP dsp;
    dsp.prepare (48000.0, 512, 2);
    EXPECT_NEAR (signals::measureGainDb (dsp, 0, 0, 0.0f, 1000.0, 48000.0, 0.5), 0.0, 0.001);

    juce::AudioBuffer<float> empty (2, 0);
    dsp.process (juce::dsp::AudioBlock<float> (empty), 99, 2, 0.3f, false);
    juce::AudioBuffer<float> none (0, 64);
    dsp.process (juce::dsp::AudioBlock<float> (none), 120, 2, 0.3f, true);
    KelvaneDSPProbe probe (dsp);
    EXPECT_EQ (probe.lastSpeed(), 120); // still redesigned
}

TEST (Process, ExtremeSamplesStayFinite)
{
    for (int mode = 0; mode < 4; ++mode)
        for (int speed : { 0, 99, 166 })
        {
            KelvaneDSP dsp;
            dsp.prepare (48000.0, 512, 2);
            juce::AudioBuffer<float> buffer (2, 512);
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (i % 2 == 0 ? 1000.0f : -1000.0f));
            dsp.process (juce::dsp::AudioBlock<float> (buffer), speed, mode, 0.7f, true);
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << mode << "/" << speed;
        }
}

// Both plain shapers are odd, so a sine comes out with odd harmonics only: no offset and no second
// harmonic beyond rounding noise, at any speed. (A stage computing x + 0.1 |x| instead of
// x + 0.1 x |x| puts DC near -53 dBFS and the second harmonic near -54 dBc here.) The third
// harmonic shows the shapers are really at work.
TEST (PlainChain, AddsOddHarmonicsOnly)
{
    constexpr double rate = 48000.0, hz = 1000.0, amplitude = 0.5;
    constexpr int settle = 24000, window = 48000; // whole periods of 1, 2 and 3 kHz

    for (int mode : { 0, 1, 2 })
        for (int speed : { 50, 99 })
        {
            KelvaneDSP dsp;
            dsp.prepare (rate, 512, 1);
            auto x = signals::sine (hz, rate, settle + window, amplitude);

            for (size_t start = 0; start < x.size(); start += 512)
            {
                float* channels[] = { x.data() + start };
                dsp.process (juce::dsp::AudioBlock<float> (channels, 1, std::min<size_t> (512, x.size() - start)),
                             speed, mode, 0.0f, false);
            }

            double sum = 0.0;
            for (int i = settle; i < settle + window; ++i)
                sum += x[(size_t) i];

            const auto fundamental = signals::amplitudeAt (x.data(), settle, window, hz, rate);
            const auto dcDbfs = signals::toDb (std::abs (sum / window) + 1.0e-30);
            const auto secondDbc = signals::toDb (signals::amplitudeAt (x.data(), settle, window, 2 * hz, rate) / fundamental);
            const auto thirdDbc = signals::toDb (signals::amplitudeAt (x.data(), settle, window, 3 * hz, rate) / fundamental);
            const auto where = "mode " + std::to_string (mode) + " speed " + std::to_string (speed);

            EXPECT_LT (dcDbfs, -100.0) << where;
            EXPECT_LT (secondDbc, -100.0) << where;
            EXPECT_GT (thirdDbc, -80.0) << where;
        }
}
