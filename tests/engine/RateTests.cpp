// Every rate a host can run, 8 to 768 kHz: every regime stays finite, falls silent when the input
// stops, keeps its response where the rate does not move the design, and the displayed curve is
// what the chain does.
#include <gtest/gtest.h>

#include "CurveOracle.h"
#include "EngineProbe.h"
#include "Signals.h"

#include <set>

namespace
{
using oracle::Coeffs, oracle::F, oracle::guardedHz;

const double lowRates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 24000.0, 32000.0 };
const double hostRates[] = { 8000.0,  11025.0,  22050.0,  44100.0,  48000.0,  88200.0,  96000.0,
                             100000.0, 176400.0, 192000.0, 200000.0, 352800.0, 384000.0, 705600.0, 768000.0 };

struct Setting
{
    int speed, mode;
    float shape;
};

std::vector<Setting> everyRegime()
{
    std::vector<Setting> settings;
    for (int mode = 0; mode < 4; ++mode)
        for (int speed : { 1, 50, 99 })
            settings.push_back ({ speed, mode, speed == 50 ? 0.4f : 0.0f });
    for (int speed : { 133, 166 })
        for (float shape : { 0.0f, 0.3f, 0.8f })
            settings.push_back ({ speed, 2, shape });
    return settings;
}

std::string describe (const Setting& s, double rate)
{
    return juce::String::formatted ("speed %d mode %d duct %.1f at %.0f Hz", s.speed, s.mode, (double) s.shape, rate)
        .toStdString();
}

double curveAt (const KelvaneDSP& dsp, const Setting& s, double hz)
{
    double m = 0.0;
    dsp.getMagnitudesForParams (s.speed, s.mode, s.shape, &hz, &m, 1);
    return m;
}

// Gain of a quiet sine after settling; the window holds a whole number of periods of every
// frequency tested (all are thousandths of the rate), so the sine's mirror leaks nothing into the bin.
double steadyGainDb (KelvaneDSP& dsp, const Setting& s, double hz, double rate, double amplitude)
{
    constexpr int window = 4000;
    const int settle = (int) rate / 2;
    auto x = signals::sine (hz, rate, settle + window, amplitude);

    for (size_t start = 0; start < x.size(); start += 512)
    {
        float* channels[] = { x.data() + start };
        dsp.process (juce::dsp::AudioBlock<float> (channels, 1, std::min<size_t> (512, x.size() - start)), s.speed,
                     s.mode, s.shape, false);
    }

    return signals::toDb (signals::amplitudeAt (x.data(), settle, window, hz, rate) / amplitude);
}

bool sparkCurveApplies (const Setting& s, double hz, double rate)
{
    const Coeffs highPass (F::makeHighPass (rate, guardedHz (9000.0f, rate), 0.7f));
    const auto added = kelvane::design::sparkIntensity (s.speed) * highPass.getMagnitudeForFrequency (hz, rate);
    const auto phaseDegrees = std::abs (highPass.getPhaseForFrequency (hz, rate)) * 180.0 / juce::MathConstants<double>::pi;
    return added < 0.003 || phaseDegrees < 5.0;
}
} // namespace

TEST (LowRates, EveryRegimeStaysFiniteOnLoudNoise)
{
    for (double rate : lowRates)
        for (const auto& s : everyRegime())
        {
            KelvaneDSP dsp;
            dsp.prepare (rate, 512, 2);
            juce::Random random (4);
            juce::AudioBuffer<float> buffer (2, 512);
            float peak = 0.0f;
            bool finite = true;

            for (int block = 0; block < (int) rate / 512; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, 1.6f * (random.nextFloat() - 0.5f));
                dsp.process (juce::dsp::AudioBlock<float> (buffer), s.speed, s.mode, s.shape, true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        finite = finite && std::isfinite (buffer.getSample (ch, i));
                        peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                    }
            }

            EXPECT_TRUE (finite) << describe (s, rate);
            EXPECT_LT (peak, 20.0f) << describe (s, rate);
        }
}

TEST (SampleRates, CurveIsTheMeasuredResponse)
{
    const double fractionsOfRate[] = { 0.005, 0.05, 0.15, 0.3, 0.42, 0.495 };
    std::set<double> rates (std::begin (lowRates), std::end (lowRates));
    rates.insert (std::begin (hostRates), std::end (hostRates));

    for (double rate : rates)
        for (const auto& s : everyRegime())
            for (double fraction : fractionsOfRate)
            {
                const auto hz = fraction * rate;
                const bool danger = s.mode == 2 && s.speed > 99;

                if (s.mode == 3 && ! sparkCurveApplies (s, hz, rate))
                    continue;

                // Quiet enough for the shapers to be linear, loud enough that the band filters' states
                // stay clear of the level at which the filters flush them to zero.
                KelvaneDSP dsp;
                dsp.prepare (rate, 512, 1);
                const auto measured = steadyGainDb (dsp, s, hz, rate, danger ? 1.0e-3 : 1.0e-4);
                auto expected = curveAt (dsp, s, hz);
                if (danger)
                    expected *= oracle::dangerStagesBesideCurve (s.speed, s.shape, hz, rate);

                EXPECT_NEAR (measured, signals::toDb (expected), 0.1) << describe (s, rate) << ", " << hz << " Hz";
            }
}

namespace
{
struct HostSetting
{
    int speed, mode;
    float shape;
    bool autoGain;
};

std::vector<HostSetting> hostSettings()
{
    std::vector<HostSetting> settings;
    for (int mode = 0; mode < 3; ++mode)
        for (int speed : { 1, 50, 99 })
            settings.push_back ({ speed, mode, 0.0f, false });
    for (int speed : { 50, 99 })
        settings.push_back ({ speed, 3, 0.0f, false });
    for (int speed : { 100, 133, 166 })
        for (float shape : { 0.0f, 0.3f })
            for (bool autoGain : { false, true })
                settings.push_back ({ speed, 2, shape, autoGain });
    return settings;
}

std::string describe (const HostSetting& s, double rate)
{
    return juce::String::formatted ("speed %d mode %d duct %.1f auto-gain %d at %.0f Hz", s.speed, s.mode,
                                    (double) s.shape, s.autoGain ? 1 : 0, rate)
        .toStdString();
}

struct Run
{
    bool finite = true;
    float loudestOut = 0.0f, loudestTail = 0.0f;
};

// Half a second of loud stereo noise, then a second of digital silence; the tail is the last
// tenth of that second.
Run noiseThenSilence (const HostSetting& s, double rate, bool highQuality)
{
    constexpr int blockSize = 512;
    KelvaneDSP dsp;
    dsp.prepare (rate, blockSize, 2);
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const int noiseBlocks = (int) (0.5 * rate) / blockSize, silentBlocks = (int) rate / blockSize;
    const int tailFrom = noiseBlocks + silentBlocks - silentBlocks / 10;
    Run run;

    for (int block = 0; block < noiseBlocks + silentBlocks; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, block < noiseBlocks ? 1.6f * (random.nextFloat() - 0.5f) : 0.0f);

        dsp.process (juce::dsp::AudioBlock<float> (buffer), s.speed, s.mode, s.shape, s.autoGain, highQuality);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                run.finite = run.finite && std::isfinite (y);
                run.loudestOut = std::max (run.loudestOut, std::abs (y));
                if (block >= tailFrom)
                    run.loudestTail = std::max (run.loudestTail, std::abs (y));
            }
    }

    return run;
}

double smallSignalGainDb (const HostSetting& s, double hz, double rate)
{
    KelvaneDSP dsp;
    dsp.prepare (rate, 512, 1);
    const auto amplitude = kelvane::unit::isDanger (s.speed, s.mode) ? 1.0e-3 : 1.0e-4;
    return signals::measureGainDb (dsp, s.speed, s.mode, s.shape, hz, rate, amplitude, s.autoGain);
}
} // namespace

namespace
{
// Against the response at 48 kHz, in dB. Below 44.1 kHz the rate moves the design itself: the top
// low-pass, the spark high-pass and the danger band's upper edge are held below Nyquist, so those
// rates are compared with the curve instead (CurveIsTheMeasuredResponse). From 44.1 kHz up two
// designs sit differently against Nyquist at 48 kHz than at higher rates, as their formulas make
// them: the bilinear transform squeezes SPARK's 9 kHz high-pass (up to +1.1 dB at 5 kHz from
// 88.2 kHz up) and LOW's wide 14 kHz bell (up to +0.52 dB at 1 kHz at top speed).
double allowedDeviationDb (const HostSetting& s, double hz)
{
    if (s.mode == kelvane::unit::modeSpark && hz > 2000.0)
        return 1.2;
    if (s.mode == kelvane::unit::modeLow && s.speed == kelvane::unit::fanTopSpeed)
        return 0.6;
    return 0.5;
}
} // namespace

TEST (SampleRates, EveryRegimeAtEveryHostRateIsBoundedFallsSilentAndKeepsItsResponse)
{
    constexpr double firstComparedRate = 44100.0, firstExactlySilentRate = 22050.0;
    constexpr float quietestTailAtLowRates = 1.0e-6f; // -120 dBFS: a low-pass at Nyquist rings on in single precision
    const double probeHz[] = { 1000.0, 5000.0 };

    for (const auto& s : hostSettings())
    {
        double reference[2];
        for (int i = 0; i < 2; ++i)
            reference[i] = smallSignalGainDb (s, probeHz[i], 48000.0);

        for (double rate : hostRates)
        {
            // High quality too: its oversampling filters ring out and its delays empty.
            for (const bool highQuality : { false, true })
            {
                const auto where = describe (s, rate) + (highQuality ? ", high quality" : "");
                const auto run = noiseThenSilence (s, rate, highQuality);
                EXPECT_TRUE (run.finite) << where;
                EXPECT_LT (run.loudestOut, 20.0f) << where;

                if (rate >= firstExactlySilentRate)
                    EXPECT_EQ (run.loudestTail, 0.0f) << where;
                else
                    EXPECT_LT (run.loudestTail, quietestTailAtLowRates) << where;
            }

            if (rate < firstComparedRate)
                continue;

            for (int i = 0; i < 2; ++i)
                EXPECT_NEAR (smallSignalGainDb (s, probeHz[i], rate), reference[i], allowedDeviationDb (s, probeHz[i]))
                    << describe (s, rate) << ", " << probeHz[i] << " Hz";
        }
    }
}

// Up to the rate where the danger chain's high-passes move to double precision, the single-precision
// design of its lowest corners keeps both poles inside the unit circle and the corner near the design:
// the DC factor 1 + a1 + a2 (exactly 4 tan^2(pi f / rate) / (1 + tan/Q + tan^2)) within 40 %.
TEST (SampleRates, SinglePrecisionHighPassesHoldUpToTheSwitch)
{
    using kelvane::design::dangerHighPassesNeedDouble;
    const auto lowestBandEdgeHz = kelvane::design::dangerBand (0.006f, 48000.0).loHz;
    int lastSingleRate = 0;

    for (int rate = 8000; rate <= 800000; ++rate)
    {
        if (dangerHighPassesNeedDouble (rate))
            continue;

        lastSingleRate = rate;
        for (float hz : { kelvane::design::dangerDcBlockHz, lowestBandEdgeHz })
        {
            const auto c = F::makeHighPass (rate, hz, kelvane::design::q7071);
            const auto a1 = (double) c[4] / c[3], a2 = (double) c[5] / c[3];
            const auto t = std::tan (juce::MathConstants<double>::pi * hz / rate);
            const auto exactDcFactor = 4.0 * t * t / (1.0 + t / 0.7071 + t * t);

            ASSERT_LT (a2, 1.0) << hz << " Hz at " << rate;
            ASSERT_GT (1.0 - a1 + a2, 0.0) << hz << " Hz at " << rate;
            ASSERT_NEAR ((1.0 + a1 + a2) / exactDcFactor, 1.0, 0.4) << hz << " Hz at " << rate;
        }
    }

    // The standard rates up to 96 kHz keep the single-precision filters they always had.
    EXPECT_EQ (lastSingleRate, 96000);
}
