// The displayed response: its edge cases and its agreement with what the chains do to sines.
#include <gtest/gtest.h>

#include "CurveOracle.h"
#include "EngineProbe.h"
#include "Signals.h"

namespace
{
using oracle::Coeffs, oracle::F, oracle::magnitude;

double curveAt (const KelvaneDSP& dsp, int speed, int mode, float shape, double hz)
{
    double magnitude = 0.0;
    dsp.getMagnitudesForParams (speed, mode, shape, &hz, &magnitude, 1);
    return magnitude;
}

float dbGain (double dB) { return (float) std::pow (10.0, dB / 20.0); }
} // namespace

TEST (Curve, HighAtTopSpeedIsTheProductOfItsStagesAndSpeed100IsDanger)
{
    KelvaneDSP dsp;
    const double rate = 44100.0;
    dsp.prepare (rate, 512, 2);

    for (double hz : { 100.0, 1000.0, 3200.0, 8000.0, 15000.0, 20000.0 })
    {
        const auto expected = magnitude (F::makeHighShelf (rate, 3200.0f, 0.38f, dbGain (5.75)), hz, rate)
                              * magnitude (F::makePeakFilter (rate, 8000.0f, 0.35f, dbGain (5.75)), hz, rate)
                              * magnitude (F::makePeakFilter (rate, 4000.0f, 0.4f, dbGain (-2.0)), hz, rate)
                              * magnitude (F::makeLowPass (rate, 18500.0f, 0.6f), hz, rate);
        EXPECT_NEAR (curveAt (dsp, 99, 2, 0.0f, hz), expected, expected * 1e-4) << hz;

        const auto u = 1.0 / 67.0;
        const auto danger = magnitude (F::makeLowShelf (rate, 250.0f, 0.6f, dbGain (-3.0 - u)), hz, rate)
                            * magnitude (F::makePeakFilter (rate, 1500.0f, 0.8f, dbGain (2.0 + 1.5 * u)), hz, rate);
        EXPECT_NEAR (curveAt (dsp, 100, 2, 0.0f, hz), danger, danger * 1e-4) << hz;
    }
}

TEST (Curve, FlatCasesSparkAtRestAndCounts)
{
    KelvaneDSP dsp;
    dsp.prepare (48000.0, 512, 2);
    EXPECT_NEAR (curveAt (dsp, 0, 0, 0.0f, 100.0), 1.0, 1e-4);
    EXPECT_LT (curveAt (dsp, 0, 0, 0.0f, 20000.0), 0.99);

    const auto duct = Coeffs (F::makePeakFilter (48000.0, (float) (1500.0 * std::pow (0.2, 0.5)), 0.6f,
                                                 dbGain (-2.2 * std::sqrt (0.5))));
    for (double hz : { 100.0, 671.0, 5000.0, 15000.0 })
        EXPECT_NEAR (curveAt (dsp, 0, 3, 0.5f, hz), duct.getMagnitudeForFrequency (hz, 48000.0), 1e-4) << hz;

    std::vector<double> freqs (600, 1000.0), mags (600, -1.0);
    dsp.getMagnitudesForParams (50, 1, 0.0f, freqs.data(), mags.data(), 600);
    EXPECT_GT (mags[511], 0.0);
    EXPECT_EQ (mags[512], -1.0);
    EXPECT_EQ (mags[599], -1.0);

    std::fill (mags.begin(), mags.end(), -1.0);
    dsp.getMagnitudesForParams (50, 1, 0.0f, freqs.data(), mags.data(), 0);
    dsp.getMagnitudesForParams (50, 1, 0.0f, freqs.data(), mags.data(), -3);
    EXPECT_EQ (mags[0], -1.0);
}

TEST (Curve, AsksNothingOfTheAudioPath)
{
    KelvaneDSP plain, asked;
    plain.prepare (48000.0, 512, 1);
    asked.prepare (48000.0, 512, 1);
    auto x = signals::sine (3000.0, 48000.0, 2048, 0.5);
    auto y = x;
    float* xa[] = { x.data() };
    float* ya[] = { y.data() };
    plain.process (juce::dsp::AudioBlock<float> (xa, 1, 1024), 70, 1, 0.3f, false);
    asked.process (juce::dsp::AudioBlock<float> (ya, 1, 1024), 70, 1, 0.3f, false);
    for (int mode = 0; mode < 4; ++mode)
        curveAt (asked, 150, mode, 0.9f, 5000.0);
    float* xb[] = { x.data() + 1024 };
    float* yb[] = { y.data() + 1024 };
    plain.process (juce::dsp::AudioBlock<float> (xb, 1, 1024), 70, 1, 0.3f, false);
    asked.process (juce::dsp::AudioBlock<float> (yb, 1, 1024), 70, 1, 0.3f, false);
    EXPECT_EQ (x, y);
}

// For quiet sines the curve is what the chain does: exactly for the plain regime, above the spark
// band where the added band is in phase, and in danger once the stages it leaves out are added.
TEST (Curve, AgreesWithMeasuredSines)
{
    const double rate = 48000.0;

    struct Row { int speed, mode; float shape; double hz, toleranceDb; };
    const Row plainRows[] = { { 50, 0, 0.0f, 1000.0, 0.02 },  { 50, 0, 0.4f, 6000.0, 0.02 }, { 99, 1, 0.2f, 11000.0, 0.02 },
                              { 99, 2, 0.0f, 8000.0, 0.02 },  { 75, 2, 1.0f, 300.0, 0.02 },  { 25, 1, 0.6f, 16000.0, 0.02 },
                              { 99, 3, 0.0f, 18000.0, 1.0 },  { 50, 3, 0.5f, 1000.0, 0.3 },  { 99, 3, 0.3f, 100.0, 0.05 } };

    for (const auto& r : plainRows)
    {
        KelvaneDSP dsp;
        dsp.prepare (rate, 512, 1);
        const auto measured = signals::measureGainDb (dsp, r.speed, r.mode, r.shape, r.hz, rate, 1.0e-4);
        EXPECT_NEAR (measured, signals::toDb (curveAt (dsp, r.speed, r.mode, r.shape, r.hz)), r.toleranceDb)
            << r.speed << "/" << r.mode << "/" << r.shape << " at " << r.hz << " Hz";
    }

    struct DangerRow { int speed; float shape; double hz; };
    const DangerRow dangerRows[] = { { 100, 0.0f, 1000.0 }, { 133, 0.25f, 2000.0 }, { 166, 0.75f, 4000.0 }, { 166, 0.0f, 200.0 } };

    for (const auto& r : dangerRows)
    {
        KelvaneDSP dsp;
        dsp.prepare (rate, 512, 1);
        const auto measured = signals::measureGainDb (dsp, r.speed, 2, r.shape, r.hz, rate, 1.0e-5);

        const auto hidden = oracle::dangerStagesBesideCurve (r.speed, r.shape, r.hz, rate);
        EXPECT_NEAR (measured, signals::toDb (curveAt (dsp, r.speed, 2, r.shape, r.hz) * hidden), 0.05)
            << "danger " << r.speed << "/" << r.shape << " at " << r.hz << " Hz";
    }
}
