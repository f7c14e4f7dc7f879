// The dynamic enhancer: intensity, level dependence, release and envelope restarts.
#include <gtest/gtest.h>

#include "EngineProbe.h"
#include "Signals.h"
#include "engine/KelvaneDesign.h"

namespace
{
// Checks the enhancer run by mode 3, which adds a high band whose lift shrinks as its envelope
// rises. Sines go through the engine and their gain is read back, while a probe reads the envelope
// itself. Filters and envelopes carry over between process calls, so gains are measured on a
// freshly prepared engine, except where the state left by a burst is the thing under test.
constexpr double rate = 44100.0;

// Gain of a 16 kHz sine over consecutive windows after a loud burst.
std::vector<double> liftAfterBurst (int windowMs, int windows)
{
    KelvaneDSP dsp;
    dsp.prepare (rate, 512, 1);
    auto burst = signals::sine (16000.0, rate, (int) (0.2 * rate), 0.5);
    const auto quietAmplitude = 1.0e-3;
    // A 20 ms window is 882 samples, exactly 320 periods of 16 kHz, so the single-bin DFT needs no
    // further windowing.
    const int window = (int) (windowMs * rate / 1000.0);
    auto quiet = signals::sine (16000.0, rate, window * windows, quietAmplitude);
    auto run = [&] (std::vector<float>& x) {
        for (size_t start = 0; start < x.size(); start += 256)
        {
            float* ch[] = { x.data() + start };
            dsp.process (juce::dsp::AudioBlock<float> (ch, 1, std::min<size_t> (256, x.size() - start)), 99, 3, 0.0f, false);
        }
    };
    // Both runs share one engine, so the quiet sine starts with the envelope the burst left
    // behind.
    run (burst);
    run (quiet);

    std::vector<double> lifts;
    for (int w = 0; w < windows; ++w)
        lifts.push_back (signals::toDb (signals::amplitudeAt (quiet.data(), w * window, window, 16000.0, rate) / quietAmplitude));
    return lifts;
}
} // namespace

TEST (Spark, IntensityTable)
{
    struct Row { int speed; double intensity, tolerance; };
    const Row rows[] = { { 0, 0.0, 1e-9 },      { 1, 0.0202, 0.0005 }, { 25, 0.6959, 0.0005 }, { 50, 1.4917, 0.0005 },
                         { 75, 2.3301, 0.0005 }, { 99, 3.1623, 0.0001 }, { 166, 3.1623, 0.0001 } };
    for (const auto& r : rows)
        EXPECT_NEAR (kelvane::design::sparkIntensity (r.speed), r.intensity, r.tolerance) << r.speed;
}

TEST (Spark, QuietAirIsLiftedMoreThanLoudAndMidsAreLeftAlone)
{
    KelvaneDSP quiet, loud, mids;
    quiet.prepare (rate, 512, 1);
    loud.prepare (rate, 512, 1);
    mids.prepare (rate, 512, 1);
    // With the envelope near zero the dry signal and the full high band add up: 1 + 3.1623 =
    // 4.1623, about 12.4 dB.
    const auto oneAndL = signals::toDb (1.0 + 3.1622777);

    const auto quietLift = signals::measureGainDb (quiet, 99, 3, 0.0f, 16000.0, rate, 1.0e-4);
    const auto loudLift = signals::measureGainDb (loud, 99, 3, 0.0f, 16000.0, rate, 0.5);
    EXPECT_NEAR (quietLift, oneAndL, 1.5);
    EXPECT_LT (loudLift, quietLift - 6.0);
    EXPECT_NEAR (signals::measureGainDb (mids, 99, 3, 0.0f, 1000.0, rate, 1.0e-3), 0.0, 0.5);
}

TEST (Spark, RecoversWithTheReleaseAfterABurst)
{
    const auto lifts = liftAfterBurst (20, 30);

    for (size_t i = 1; i < lifts.size(); ++i)
        EXPECT_GE (lifts[i], lifts[i - 1] - 0.05) << "window " << i;

    EXPECT_LT (lifts.front(), lifts.back() - 6.0);

    // After 80 ms the envelope has fallen by e; after half a second the lift is nearly whole.
    KelvaneDSP reference;
    reference.prepare (rate, 512, 1);
    const auto fullLift = signals::measureGainDb (reference, 99, 3, 0.0f, 16000.0, rate, 1.0e-3);
    // The last of 30 windows covers 580 to 600 ms after the burst, over seven time constants of 80
    // ms. The reference uses the same amplitude because the lift depends on level.
    EXPECT_NEAR (lifts.back(), fullLift, 0.5);
}

TEST (Spark, EnvelopesRestartAfterAnotherModeAndTopSpeedsAreEqual)
{
    KelvaneDSP dsp;
    dsp.prepare (rate, 512, 2);
    KelvaneDSPProbe probe (dsp);
    juce::AudioBuffer<float> loud (2, 512);
    loud.clear();
    // Alternating signs put the signal at Nyquist, well inside the high band, so the envelope
    // rises.
    for (int i = 0; i < 512; ++i)
        loud.setSample (0, i, i % 2 ? 0.5f : -0.5f);
    dsp.process (juce::dsp::AudioBlock<float> (loud), 99, 3, 0.0f, false);
    EXPECT_GT (probe.sparkEnvelope (0), 0.1f);

    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    dsp.process (juce::dsp::AudioBlock<float> (silence), 99, 2, 0.0f, false);
    // Release alone could not give an exact zero here: 64 samples last 1.5 ms and would take off
    // only about 2 %.
    EXPECT_EQ (probe.sparkEnvelope (0), 0.0f);
    EXPECT_EQ (probe.sparkEnvelope (1), 0.0f);

    KelvaneDSP a, b;
    a.prepare (rate, 512, 1);
    b.prepare (rate, 512, 1);
    auto x = signals::sine (12000.0, rate, 4096, 0.3);
    auto y = x;
    float* xa[] = { x.data() };
    float* ya[] = { y.data() };
    a.process (juce::dsp::AudioBlock<float> (xa, 1, x.size()), 150, 3, 0.2f, false);
    b.process (juce::dsp::AudioBlock<float> (ya, 1, y.size()), 99, 3, 0.2f, false);
    EXPECT_EQ (x, y);
}

TEST (Spark, SpeedZeroIsTheDuctBellAlone)
{
    KelvaneDSP dsp;
    dsp.prepare (rate, 512, 1);
    // Speed 0 has zero intensity, so only the bell is left. Shape 0.5 puts the probe at about 671
    // Hz, where -1.56 dB is expected.
    const auto depth = signals::measureGainDb (dsp, 0, 3, 0.5f, 1500.0 * std::pow (0.2, 0.5), rate, 0.5);
    EXPECT_NEAR (depth, -2.2 * std::sqrt (0.5), 0.01);
}
