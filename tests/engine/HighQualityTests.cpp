#include <gtest/gtest.h>

#include "engine/KelvaneDSP.h"
#include "Signals.h"
#include "Spectrum.h"

#include <sstream>

namespace
{
struct Regime
{
    const char* name;
    int speed, mode;
    bool autoGain;
    double aliasGoalDbc[3]; // at 2017, 5023 and 9011 Hz
};

constexpr int high = 2, spark = 3;
constexpr double sineHz[] = { 2017.0, 5023.0, 9011.0 };
constexpr double plainGoal = -90.0;

const Regime regimes[] = {
    { "LOW 99", 99, 0, false, { plainGoal, plainGoal, plainGoal } },
    { "MED 99", 99, 1, false, { plainGoal, plainGoal, plainGoal } },
    { "HIGH 99", 99, high, false, { plainGoal, plainGoal, plainGoal } },
    { "SPARK 99", 99, spark, false, { plainGoal, plainGoal, plainGoal } },
    { "danger 100", 100, high, false, { -60.0, -60.0, -50.0 } },
    { "danger 133", 133, high, false, { -60.0, -60.0, -50.0 } },
    { "danger 166", 166, high, false, { -60.0, -60.0, -50.0 } },
    { "danger 100 auto-gain", 100, high, true, { -60.0, -60.0, -50.0 } },
    { "danger 133 auto-gain", 133, high, true, { -60.0, -60.0, -50.0 } },
    { "danger 166 auto-gain", 166, high, true, { -60.0, -60.0, -50.0 } },
};

// A 0.5 sine through one regime; the spectrum of 65536 samples after half a second of settling.
spectrum::SineSpectrum render (const Regime& r, double hz, double rate, bool highQuality)
{
    const auto settle = (int) (rate / 2);
    auto x = signals::sine (hz, rate, settle + spectrum::SineSpectrum::size, 0.5);
    KelvaneDSP dsp;
    dsp.prepare (rate, 512, 1);

    for (size_t start = 0; start < x.size(); start += 512)
    {
        float* channels[] = { x.data() + start };
        juce::dsp::AudioBlock<float> block (channels, 1, std::min<size_t> (512, x.size() - start));
        dsp.process (block, r.speed, r.mode, 0.0f, r.autoGain, highQuality);
    }

    return spectrum::SineSpectrum (x.data() + settle, hz, rate);
}
} // namespace

// Everything that is not a harmonic of the sine is what folded back. With high quality on it meets
// the goals; every harmonic the plain chains make louder than -60 dBc keeps its level within 1 dB.
TEST (HighQuality, FoldsNothingAudibleBackAndKeepsTheHarmonics)
{
    for (const auto rate : { 44100.0, 48000.0 })
        for (const auto& r : regimes)
            for (int f = 0; f < 3; ++f)
            {
                std::ostringstream where;
                where << r.name << " at " << sineHz[f] << " Hz, " << rate << " Hz";
                SCOPED_TRACE (where.str());

                const auto plain = render (r, sineHz[f], rate, false);
                const auto clean = render (r, sineHz[f], rate, true);

                EXPECT_LE (clean.strongestAliasDbc(), r.aliasGoalDbc[f])
                    << "at " << clean.strongestAliasHz() << " Hz; default " << plain.strongestAliasDbc() << " dBc";

                for (int k = 2; k <= plain.harmonicsBelowNyquist(); ++k)
                {
                    if (plain.harmonicDbc (k) > -60.0)
                    {
                        EXPECT_NEAR (clean.harmonicDbc (k), plain.harmonicDbc (k), 1.0) << "harmonic " << k;
                    }
                }
            }
}

// A chain that starts again (a mode change, or the danger regime entered by the speed) has nothing
// of its own to hand on for one latency: it hands on the input from just before, delayed as
// everything is, never a gap of silence, and its own output from then on.
TEST (HighQuality, AChainThatStartsAgainHandsOnTheRecentInput)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, switchBlock = 8;
    struct Switch { const char* name; int speedBefore, modeBefore, speedAfter, modeAfter; };
    const Switch switches[] = { { "LOW 50 to SPARK 50", 50, 0, 50, 3 },
                                { "HIGH 99 to danger 100", 99, 2, 100, 2 },
                                { "danger 133 to MED 40", 133, 2, 40, 1 } };

    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.name);
        const auto input = signals::sine (1000.0, rate, blockSize * (switchBlock + 4), 0.25);
        auto output = input;
        KelvaneDSP dsp;
        dsp.prepare (rate, blockSize, 1);
        const auto latency = dsp.getHighQualityLatency();

        for (int block = 0; block < switchBlock + 4; ++block)
        {
            float* channels[] = { output.data() + block * blockSize };
            const auto after = block >= switchBlock;
            dsp.process (juce::dsp::AudioBlock<float> (channels, 1, blockSize), after ? s.speedAfter : s.speedBefore,
                         after ? s.modeAfter : s.modeBefore, 0.0f, false, true);
        }

        const auto from = switchBlock * blockSize;
        for (int i = from; i < from + latency; ++i)
            ASSERT_EQ (output[(size_t) i], input[(size_t) (i - latency)]) << "sample " << i - from << " after the switch";

        double level = 0.0;
        for (int i = from + latency; i < from + latency + blockSize; ++i)
            level = std::max (level, (double) std::abs (output[(size_t) i]));
        EXPECT_GT (level, 0.2) << "the new chain's own output follows";
    }
}
