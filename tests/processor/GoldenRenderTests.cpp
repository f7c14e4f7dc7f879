// Golden renders: a fixed signal through every regime at the common rates, one hash per render,
// with the render's RMS and peak beside it. Any change to what the plug-in outputs at these rates
// shows as a changed line, and its levels say how far the sound moved. To accept an intended change,
// rerun with KELVANE_REGENERATE_GOLDEN=1 and review the diff of the table.
#include <gtest/gtest.h>

#include "ProcessorFixture.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
const char* const tablePath = KELVANE_GOLDEN_TABLE;
const char* const modeNames[] = { "LOW", "MED", "HIGH", "SPARK" };

struct Setting
{
    int speed, mode;
    float shape, vent;
    bool autoGain;
};

// Either a fixed setting or host automation that moves every parameter on every block.
struct GoldenCase
{
    std::string name;
    Setting setting;
    bool automated;
};

std::string describe (const Setting& s)
{
    return juce::String::formatted ("%s speed=%d duct=%.2f vent=%.2f auto=%d", modeNames[s.mode], s.speed,
                                    (double) s.shape, (double) s.vent, s.autoGain ? 1 : 0)
        .toStdString();
}

std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;
    auto add = [&] (Setting s) { cases.push_back ({ describe (s), s, false }); };

    for (int mode = 0; mode < 4; ++mode)
        for (int speed : { 0, 1, 50, 99 })
        {
            add ({ speed, mode, 0.0f, 1.0f, false });
            add ({ speed, mode, 0.6f, 0.7f, false });
        }

    for (int speed : { 100, 133, 166 })
        for (float shape : { 0.0f, 0.3f, 0.8f })
            for (bool autoGain : { false, true })
                add ({ speed, 2, shape, autoGain ? 0.85f : 1.0f, autoGain });

    cases.push_back ({ "automated", {}, true });
    return cases;
}

// Noise plus a rising sweep, different on each channel, a louder stretch that drives the shapers
// and a silent tail that lets the filters ring out.
juce::AudioBuffer<float> goldenSignal (double rate)
{
    constexpr int length = 16384, tail = 2048;
    juce::AudioBuffer<float> signal (2, length);
    signal.clear();

    for (int ch = 0; ch < 2; ++ch)
    {
        juce::Random random (11 + ch);
        double phase = ch * 0.5;
        const auto lowHz = 20.0, highHz = 0.45 * rate;

        for (int i = 0; i < length - tail; ++i)
        {
            const auto hz = lowHz * std::pow (highHz / lowHz, (double) i / (length - tail));
            phase += juce::MathConstants<double>::twoPi * hz / rate;
            const auto level = i > 8000 && i < 9000 ? 1.6 : 0.4;
            signal.setSample (ch, i, (float) (level * std::sin (phase)) + 0.2f * (random.nextFloat() - 0.5f));
        }
    }

    return signal;
}

struct Fingerprint
{
    std::uint64_t hash;
    double rms, peak;
};

std::uint64_t fnv1a (const juce::AudioBuffer<float>& buffer)
{
    std::uint64_t hash = 14695981039346656037ull;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            const auto sample = buffer.getSample (ch, i);
            std::memcpy (&bits, &sample, sizeof bits);

            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }

    return hash;
}

Fingerprint fingerprint (const juce::AudioBuffer<float>& buffer)
{
    double sumOfSquares = 0.0, peak = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = (double) buffer.getSample (ch, i);
            sumOfSquares += x * x;
            peak = std::max (peak, std::abs (x));
        }

    const auto count = std::max (1, buffer.getNumChannels() * buffer.getNumSamples());
    return { fnv1a (buffer), std::sqrt (sumOfSquares / count), peak };
}

void apply (HostedProcessor& host, const Setting& s)
{
    host.set ("speed", (float) s.speed);
    host.set ("mode", (float) s.mode);
    host.set ("shape", s.shape);
    host.set ("vent", s.vent);
    host.processor.dangerAutoGain = s.autoGain;
}

// Host-like block lengths, none above the prepared maximum.
Fingerprint render (const GoldenCase& c, double rate)
{
    constexpr int preparedBlock = 512;
    const int blockLengths[] = { 512, 37, 256, 1, 480 };
    HostedProcessor host (2, rate, preparedBlock);
    auto audio = goldenSignal (rate);

    if (! c.automated)
        apply (host, c.setting);

    int block = 0;
    for (int start = 0; start < audio.getNumSamples(); ++block)
    {
        if (c.automated)
            apply (host, { (block * 7) % 167, (block / 5) % 4, (float) (block % 11) / 10.0f,
                           block % 3 == 0 ? 1.0f : 0.6f, block % 2 == 0 });

        const auto length = std::min (blockLengths[block % 5], audio.getNumSamples() - start);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, length);
        host.process (view);
        start += length;
    }

    return fingerprint (audio);
}

std::string hex (std::uint64_t value)
{
    return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 16).toStdString();
}

std::string dbfs (double level)
{
    return juce::String (juce::Decibels::gainToDecibels (level, -200.0), 2).toStdString() + " dBFS";
}

// "hash | rms -18.31 dBFS | peak -2.04 dBFS": only the hash is compared, the levels are for the reader.
std::string tableRow (const Fingerprint& f)
{
    return hex (f.hash) + " | rms " + dbfs (f.rms) + " | peak " + dbfs (f.peak);
}

std::string hashOf (const std::string& row) { return row.substr (0, row.find (' ')); }

using Table = std::map<std::string, std::string>; // "rate | case" -> fingerprint

Table renderAll()
{
    Table table;
    for (double rate : { 32000.0, 44100.0, 48000.0, 96000.0 })
        for (const auto& c : goldenCases())
            table[juce::String (rate, 0).toStdString() + " | " + c.name] = tableRow (render (c, rate));
    return table;
}

Table readTable()
{
    Table table;
    std::ifstream in (tablePath);
    std::string line;

    while (std::getline (in, line))
        if (const auto bar = line.rfind (" = "); bar != std::string::npos)
            table[line.substr (0, bar)] = line.substr (bar + 3);

    return table;
}
} // namespace

TEST (GoldenRenders, EveryRegimeAtTheCommonRatesIsUnchanged)
{
    const auto rendered = renderAll();

    if (std::getenv ("KELVANE_REGENERATE_GOLDEN") != nullptr)
    {
        std::ofstream out (tablePath);
        for (const auto& [key, row] : rendered)
            out << key << " = " << row << "\n";
        GTEST_SKIP() << "golden table rewritten: " << tablePath;
    }

    const auto expected = readTable();
    ASSERT_EQ (expected.size(), rendered.size()) << "golden table missing or stale: " << tablePath;

    for (const auto& [key, row] : rendered)
    {
        const auto found = expected.find (key);
        ASSERT_NE (found, expected.end()) << key;
        EXPECT_EQ (hashOf (found->second), hashOf (row)) << key << "\n  table:    " << found->second
                                                          << "\n  rendered: " << row;
    }
}
