// The saturator regime: its values, band, shaper curve, boundaries and auto-gain.
#include <gtest/gtest.h>

#include "../support/FilterResponse.h"
#include "EngineProbe.h"
#include "Signals.h"
#include "engine/KelvaneDesign.h"
#include "engine/Waveshapers.h"

namespace design = kelvane::design;
using Pair = KelvaneDSPProbe::Pair;

TEST (DangerDesign, ValuesAtTheEndsOfTheRange)
{
    struct Row { int speed; double u, drive, asym, wet, z, lowShelfDb, bellDb, highShelfDb, makeupDb; };
    const Row rows[] = {
        { 100, 1.0 / 67, 4.149, 0.2037, 0.4082, 1.5613, -3.0149, 2.0224, -0.5224, -0.0597 },
        { 133, 34.0 / 67, 9.0746, 0.3269, 0.6791, 2.87, -3.5075, 2.7612, -1.2612, -2.0299 },
        { 166, 1.0, 14.0, 0.45, 0.95, 4.2915, -4.0, 3.5, -2.0, -4.0 },
    };

    for (const auto& r : rows)
    {
        EXPECT_NEAR (design::overdrive (r.speed), r.u, 1e-6);
        const auto s = design::dangerShaper (r.speed);
        EXPECT_NEAR (s.drive, r.drive, 0.001) << r.speed;
        EXPECT_NEAR (s.asymmetry, r.asym, 0.0001) << r.speed;
        EXPECT_NEAR (s.wet, r.wet, 0.0001) << r.speed;
        EXPECT_NEAR (s.normaliser, r.z, 0.006) << r.speed;

        KelvaneDSP dsp;
        dsp.prepare (48000.0, 512, 2);
        dsp.updateCoeffs (r.speed, 2, 0.0f);
        KelvaneDSPProbe probe (dsp);
        EXPECT_NEAR (gainDbAt (probe, Pair::dangerLowShelf, 5.0), r.lowShelfDb, 0.01) << r.speed;
        EXPECT_NEAR (gainDbAt (probe, Pair::dangerMidPeak, 1500.0), r.bellDb, 0.001) << r.speed;
        EXPECT_NEAR (gainDbAt (probe, Pair::dangerHighShelf, 23900.0), r.highShelfDb, 0.01) << r.speed;
        EXPECT_NEAR (signals::toDb (probe.dangerMakeupGain()), r.makeupDb, 0.001) << r.speed;
    }
}

TEST (DangerDesign, BandAtDuctSettings)
{
    struct Row { float shape; double lo, hi, compensationDb; };
    const Row rows[] = { { 0.006f, 21.007, 19617.5, 0.079 }, { 0.1f, 45.36, 14495.6, 1.3166 },
                         { 0.25f, 154.92, 8944.3, 3.2916 },  { 0.5f, 1200.0, 4000.0, 6.583 },
                         { 0.75f, 1988.6, 6628.7, 6.583 },   { 1.0f, 3286.0, 10953.0, 6.583 } };

    for (const auto& r : rows)
    {
        const auto band = design::dangerBand (r.shape, 48000.0);
        EXPECT_NEAR (band.loHz, r.lo, r.lo * 0.002) << r.shape;
        EXPECT_NEAR (band.hiHz, r.hi, r.hi * 0.002) << r.shape;

        KelvaneDSP dsp;
        dsp.prepare (48000.0, 512, 2);
        dsp.updateCoeffs (166, 2, r.shape);
        EXPECT_NEAR (signals::toDb (KelvaneDSPProbe (dsp).dangerBandGain()), r.compensationDb, 0.002) << r.shape;
    }

    // A 16 kHz rate limits the upper edge; when lo + 200 passes the limit, the limit wins.
    EXPECT_NEAR (design::dangerBand (0.1f, 16000.0).hiHz, 7984.0f, 0.01f);
    const auto high = design::dangerBand (1.0f, 6800.0);
    EXPECT_NEAR (high.hiHz, 3393.2f, 0.01f);
    EXPECT_GT (high.loHz + 200.0f, high.hiHz);
}

TEST (DangerShaper, OutputsAtTopSpeed)
{
    const auto s = design::dangerShaper (166);
    const kelvane::shapers::TubeCurve curve { s.drive, s.asymmetry, s.wet, s.normaliser };
    struct Row { float in, out; };
    const Row rows[] = { { 0.01f, 0.04f }, { 0.1f, 0.25f }, { 0.3f, 0.3f }, { 0.5f, 0.31f },
                         { 1.0f, 0.34f },  { -0.3f, -0.3f }, { -1.0f, -0.34f } };

    for (const auto& r : rows)
    {
        float x = r.in;
        kelvane::shapers::tubeSaturate (&x, 1, curve);
        EXPECT_NEAR (x, r.out, 0.0065f) << "input " << r.in;
    }

    float beyond[] = { -3.0f, 1.0e6f, -1.0e6f };
    kelvane::shapers::tubeSaturate (beyond, 3, curve);
    EXPECT_NEAR (beyond[0], -3.0f * 0.05f + 0.95f * 4.2915f * 0.6f / std::sqrt (1.0f + 8.4f * 8.4f), 0.01f);
    EXPECT_TRUE (std::isfinite (beyond[1]) && std::isfinite (beyond[2]));
}

TEST (DangerRegime, BoundariesAndDuctRole)
{
    struct Row { int speed, mode; bool danger; };
    const Row rows[] = { { 99, 2, false }, { 100, 2, true }, { 166, 2, true }, { 120, 1, false }, { 150, 0, false },
                         { 150, 3, false } };

    for (const auto& r : rows)
    {
        KelvaneDSP dsp;
        dsp.prepare (48000.0, 512, 2);
        dsp.updateCoeffs (r.speed, r.mode, 0.5f);
        EXPECT_EQ (KelvaneDSPProbe (dsp).dangerFiltersLive(), r.danger) << r.speed << "/" << r.mode;
    }

    // In danger the duct moves the band into the saturator rather than dipping at 670 Hz.
    KelvaneDSP open, narrowed;
    open.prepare (48000.0, 512, 2);
    narrowed.prepare (48000.0, 512, 2);
    const auto lowOpen = signals::measureGainDb (open, 133, 2, 0.0f, 100.0, 48000.0);
    const auto lowNarrowed = signals::measureGainDb (narrowed, 133, 2, 0.5f, 100.0, 48000.0);
    EXPECT_LT (lowNarrowed, lowOpen - 20.0);
}

TEST (DangerRegime, AutoGainFactorsAndDcRemoval)
{
    struct Row { int speed; double factor; };
    const Row rows[] = { { 166, std::pow (10.0, -4.0 / 20.0) }, { 100, std::pow (10.0, -4.0 / 67.0 / 20.0) } };

    for (const auto& r : rows)
    {
        KelvaneDSP off, on;
        off.prepare (48000.0, 512, 2);
        on.prepare (48000.0, 512, 2);
        const auto without = signals::measureGainDb (off, r.speed, 2, 0.2f, 1000.0, 48000.0, 0.3, false);
        const auto with = signals::measureGainDb (on, r.speed, 2, 0.2f, 1000.0, 48000.0, 0.3, true);
        EXPECT_NEAR (with - without, signals::toDb (r.factor), 0.001) << r.speed;
    }

    // The asymmetric curve makes DC; the 10 Hz high-pass after the shaper takes it away again.
    KelvaneDSP dsp;
    dsp.prepare (48000.0, 512, 1);
    auto x = signals::sine (500.0, 48000.0, 48000 * 3, 0.8);
    for (size_t start = 0; start < x.size(); start += 512)
    {
        float* ch[] = { x.data() + start };
        dsp.process (juce::dsp::AudioBlock<float> (ch, 1, std::min<size_t> (512, x.size() - start)), 166, 2, 0.0f, false);
    }
    double mean = 0.0;
    for (size_t i = x.size() - 48000; i < x.size(); ++i)
        mean += x[i];
    EXPECT_NEAR (mean / 48000.0, 0.0, 1e-3);
}
