// The designs the engine assigns, against values worked out by hand from the unit's design tables.
#include <gtest/gtest.h>

#include "../support/FilterResponse.h"
#include "EngineProbe.h"
#include "Signals.h"
#include "engine/Waveshapers.h"

using Pair = KelvaneDSPProbe::Pair;
using Coeffs = juce::dsp::IIR::Coefficients<float>;

namespace
{
struct Prepared
{
    explicit Prepared (double rate = 48000.0) { dsp.prepare (rate, 512, 2); }
    KelvaneDSP dsp;
    KelvaneDSPProbe probe { dsp };
};
} // namespace

// Boost law: speed -> gainDb (rounded as tabulated), seen as the bell's gain at its centre.
TEST (PlainDesign, BoostLawMatchesTable)
{
    struct Row { int speed; double gainDb, tolerance; };
    const Row rows[] = { { 0, 0.0, 1e-6 }, { 25, 0.68, 0.006 }, { 50, 2.0, 0.05 },   { 75, 3.74, 0.006 },
                         { 99, 5.75, 0.001 }, { 133, 9.44, 0.006 }, { 166, 13.875, 0.001 } };
    const double bellHz[] = { 14000.0, 11000.0, 8000.0 };

    for (int mode = 0; mode < 2; ++mode) // LOW and MED carry every speed in the plain regime
        for (const auto& row : rows)
        {
            Prepared e;
            e.dsp.updateCoeffs (row.speed, mode, 0.0f);
            const auto bell = coefficientsOf (e.probe, Pair::presencePeak);
            EXPECT_NEAR (signals::magnitudeDb (bell, bellHz[mode], 48000.0), row.gainDb, row.tolerance)
                << "mode " << mode << " speed " << row.speed;
        }
}

TEST (PlainDesign, HighAtTopSpeed)
{
    Prepared e (44100.0);
    e.dsp.updateCoeffs (99, 2, 0.0f);
    const auto rate = 44100.0;
    const auto g = std::pow (10.0f, 5.75f / 20.0f);

    auto expectSame = [&] (Pair p, const std::array<float, 6>& raw) {
        const Coeffs expected (raw);
        const auto actual = e.probe.coefficients (p);
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected.coefficients[(int) i], 2e-5) << "coefficient " << i;
    };

    using F = juce::dsp::IIR::ArrayCoefficients<float>;
    expectSame (Pair::presenceShelf, F::makeHighShelf (rate, 3200.0f, 0.38f, g));
    expectSame (Pair::presencePeak, F::makePeakFilter (rate, 8000.0f, 0.35f, g));
    expectSame (Pair::presenceDip, F::makePeakFilter (rate, 4000.0f, 0.4f, std::pow (10.0f, -2.0f / 20.0f)));
    expectSame (Pair::topLowPass, F::makeLowPass (rate, 18500.0f, 0.6f));
}

TEST (PlainDesign, LowPassCorners)
{
    struct Row { double rate; int speed, mode; float cornerHz; };
    const Row rows[] = {
        { 48000.0, 99, 0, 21125.0f }, { 48000.0, 99, 1, 20075.0f }, { 48000.0, 99, 2, 18500.0f },
        { 48000.0, 0, 0, 22000.0f },  { 44100.0, 0, 1, 22000.0f },  // 0.499 x 44100 is just above 22000
        { 32000.0, 0, 0, 15968.0f },  // 0.499 x 32000
        { 48000.0, 166, 0, 21125.0f }, // above 99 only the boost rises
        { 16000.0, 50, 2, 7984.0f },   // below the 9 kHz floor the Nyquist guard still wins
    };

    for (const auto& row : rows)
    {
        Prepared e (row.rate);
        e.dsp.updateCoeffs (row.speed, row.mode, 0.0f);
        const Coeffs expected (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (row.rate, row.cornerHz, 0.6f));
        const auto actual = e.probe.coefficients (Pair::topLowPass);
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected.coefficients[(int) i], 1e-5) << row.rate << " Hz, speed " << row.speed;
    }
}

TEST (PlainDesign, CutReachesMinusTwoDbAtTopSpeed)
{
    const double cutHz[] = { 7000.0, 5500.0, 4000.0 };

    for (int mode = 0; mode < 3; ++mode)
        for (int speed : { 0, 50, 99 })
        {
            Prepared e;
            e.dsp.updateCoeffs (speed, mode, 0.0f);
            const auto expectedDb = -2.0 * std::min (speed / 99.0, 1.0);
            EXPECT_NEAR (signals::magnitudeDb (coefficientsOf (e.probe, Pair::presenceDip), cutHz[mode], 48000.0),
                         expectedDb, 1e-4);
        }
}

TEST (DuctBell, CentreAndDepthFollowShape)
{
    struct Row { float shape; double centreHz, depthDb; };
    const Row rows[] = { { 0.0f, 1500.0, 0.0 },      { 0.0001f, 1500.0, 0.0 }, { 0.25f, 1003.1, -1.1 },
                         { 0.5f, 670.8, -1.5556 },   { 0.75f, 448.6, -1.9053 }, { 1.0f, 300.0, -2.2 } };

    for (const auto& row : rows)
    {
        Prepared e;
        e.dsp.updateCoeffs (0, 0, row.shape);
        const auto bell = coefficientsOf (e.probe, Pair::ductBell);
        EXPECT_NEAR (signals::magnitudeDb (bell, row.centreHz, 48000.0), row.depthDb, 0.002) << "shape " << row.shape;

        if (row.depthDb < 0.0) // the dip is deepest at the centre
        {
            EXPECT_GT (signals::magnitudeDb (bell, row.centreHz * 1.1, 48000.0), row.depthDb);
            EXPECT_GT (signals::magnitudeDb (bell, row.centreHz / 1.1, 48000.0), row.depthDb);
        }
    }

    Prepared justAbove;
    justAbove.dsp.updateCoeffs (0, 0, 0.00012f);
    const auto bell = coefficientsOf (justAbove.probe, Pair::ductBell);
    const auto centreHz = 1500.0 * std::pow (0.2, 0.00012);
    EXPECT_LT (centreHz, 1500.0);
    EXPECT_NEAR (signals::magnitudeDb (bell, centreHz, 48000.0), -2.2 * std::sqrt (0.00012), 1e-4);
    EXPECT_LT (signals::magnitudeDb (bell, centreHz, 48000.0), -0.02);
}

TEST (Prepare, ResetsRateTermsAndDesign)
{
    Prepared e;
    EXPECT_DOUBLE_EQ (e.probe.maxFilterFreq(), 23952.0);
    EXPECT_EQ (e.probe.lastSpeed(), 0);
    EXPECT_EQ (e.probe.lastMode(), 0);
    EXPECT_EQ (e.probe.lastShape(), 0.0f);

    KelvaneDSP dsp;
    KelvaneDSPProbe probe (dsp);
    dsp.prepare (44100.0, 512, 1);
    EXPECT_FLOAT_EQ (probe.sparkAttack(), std::exp (-1.0f / (float) (0.005 * 44100.0)));
    EXPECT_FLOAT_EQ (probe.sparkRelease(), std::exp (-1.0f / (float) (0.08 * 44100.0)));

    // Bad rates keep the engine usable: stored as 1 Hz, the detector coefficients from the rate given.
    for (double bad : { 0.0, -48000.0, std::nan ("") })
    {
        dsp.prepare (bad, 512, 2);
        EXPECT_EQ (probe.sampleRate(), 1.0);
        EXPECT_NEAR (probe.maxFilterFreq(), 0.499, 1e-12);
    }

    dsp.prepare (0.0, 512, 2);
    EXPECT_EQ (probe.sparkAttack(), 0.0f);
    EXPECT_EQ (probe.sparkRelease(), 0.0f);
}

TEST (Waveshapers, FastInverseSquareRootIsCloseAndSoftClipSaturates)
{
    for (float g : { 0.01f, 0.5f, 1.0f, 2.0f, 10.0f, 1000.0f })
        EXPECT_NEAR (kelvane::shapers::fastInvSqrt (g) * std::sqrt (g), 1.0f, 0.002f) << g;

    EXPECT_NEAR (kelvane::shapers::softClip (0.001f), 0.001f, 1e-5f);
    EXPECT_NEAR (kelvane::shapers::softClip (100.0f), 1.0f, 0.002f);
    EXPECT_EQ (kelvane::shapers::softClip (-0.7f), -kelvane::shapers::softClip (0.7f));
}

// The plain chain's output stage: t = x + 0.1 x |x|, then (1 - s) x + s t / sqrt(1 + t^2), worked out
// by hand at the share of speed 99 (s = 0.08) and at half of it. Odd: a negative input gives exactly
// the negated output.
TEST (Waveshapers, PlainOutputStageIsOddAtHandWorkedPoints)
{
    struct Row
    {
        float x, share;
        double expected;
    };

    const Row rows[] = {
        { 0.5f, 0.08f, 0.4971867 },  // t = 0.525, t / sqrt(1.275625) = 0.464834
        { 1.0f, 0.08f, 0.9791952 },  // t = 1.1, t / sqrt(2.21) = 0.739940
        { 2.0f, 0.08f, 1.9138462 },  // t = 2.4, t / sqrt(6.76) = 0.923077
        { 0.1f, 0.08f, 0.1000391 },  // t = 0.101, t / sqrt(1.010201) = 0.100489
        { 0.5f, 0.04f, 0.4985934 },
        { 1.0f, 0.04f, 0.9895976 },
    };

    for (const auto& row : rows)
        for (float sign : { 1.0f, -1.0f })
        {
            float sample = sign * row.x;
            kelvane::shapers::blendPushedSoftClip (&sample, 1, row.share);
            // fastInvSqrt is within 0.2 %, on the shaped share only.
            EXPECT_NEAR (sample, sign * row.expected, 0.002 * row.share) << sign * row.x << " at " << row.share;

            float negated = -sign * row.x;
            kelvane::shapers::blendPushedSoftClip (&negated, 1, row.share);
            EXPECT_EQ (negated, -sample) << row.x;
        }
}
