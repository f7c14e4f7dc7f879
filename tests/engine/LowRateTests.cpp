// Low sample rates: every regime stays finite and the displayed curve is what the chain does.
#include <gtest/gtest.h>

#include "CurveOracle.h"
#include "EngineProbe.h"
#include "Signals.h"

namespace
{
using oracle::Coeffs, oracle::F, oracle::guardedHz;

const double lowRates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 24000.0, 32000.0 };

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

TEST (LowRates, CurveIsTheMeasuredResponse)
{
    const double fractionsOfRate[] = { 0.005, 0.05, 0.15, 0.3, 0.42, 0.495 };

    for (double rate : lowRates)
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
