// High quality as a host meets it: the latency it reports is the delay it has, the dry and the
// switched-off paths wait for the wet one, and its response is the default's.
#include <gtest/gtest.h>

#include "ProcessorFixture.h"

#include <cmath>
#include <vector>

namespace
{
// Runs the same signal into every channel, in blocks, and returns channel 0.
std::vector<float> run (HostedProcessor& host, const std::vector<float>& input, int channels, int blockSize)
{
    std::vector<float> output (input.size());

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto length = (int) std::min<size_t> ((size_t) blockSize, input.size() - start);
        juce::AudioBuffer<float> block (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, input.data() + start, length);

        host.process (block);
        std::copy (block.getReadPointer (0), block.getReadPointer (0) + length, output.begin() + (long) start);
    }

    return output;
}

struct HostSetup
{
    const char* name;
    float speed, mode, vent, enabled;
};

HostedProcessor& configure (HostedProcessor& host, const HostSetup& s, bool highQuality)
{
    host.set ("speed", s.speed);
    host.set ("mode", s.mode);
    host.set ("vent", s.vent);
    host.set ("enabled", s.enabled);
    host.processor.setHighQuality (highQuality);
    return host;
}

std::vector<float> quietNoise (int length, float level)
{
    juce::Random random (11);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = level * (random.nextFloat() - 0.5f);
    return x;
}

// Power in third-octave bands from 20 Hz to 20 kHz, by one FFT of 65536 samples from start.
std::vector<double> thirdOctaveBands (const std::vector<float>& x, size_t start, double rate)
{
    constexpr int order = 16, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data (2 * size, 0.0f);
    std::copy (x.begin() + (long) start, x.begin() + (long) start + size, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());

    std::vector<double> bands;
    for (double centre = 20.0; centre <= 20000.0 * 1.01; centre *= std::pow (2.0, 1.0 / 3.0))
    {
        const auto lo = (int) std::ceil (centre / std::pow (2.0, 1.0 / 6.0) * size / rate);
        const auto hi = (int) std::floor (centre * std::pow (2.0, 1.0 / 6.0) * size / rate);
        double power = 0.0;
        for (int bin = lo; bin <= hi; ++bin)
            power += (double) data[(size_t) bin] * data[(size_t) bin];
        bands.push_back (power);
    }

    return bands;
}
} // namespace

// An impulse comes out exactly the reported latency later along every path that only delays, and
// the chains line up with the default's output shifted by it; at any block size, mono or stereo.
TEST (HighQualityHost, ReportsTheDelayItHas)
{
    const HostSetup setups[] = { { "dry only (vent 0)", 50, 2, 0.0f, 1 },
                             { "switched off", 50, 2, 1.0f, 0 },
                             { "LOW 0, nothing shaped", 0, 0, 1.0f, 1 },
                             { "HIGH 50 at vent 0.5", 50, 2, 0.5f, 1 },
                             { "danger 133", 133, 2, 1.0f, 1 },
                             { "SPARK 99", 99, 3, 1.0f, 1 } };
    constexpr int at = 300;

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& [channels, blockSize] : { std::pair { 2, 512 }, std::pair { 1, 37 } })
            for (const auto& s : setups)
            {
                SCOPED_TRACE (juce::String (s.name) + " at " + juce::String (rate) + " Hz, " + juce::String (channels)
                              + " channels, blocks of " + juce::String (blockSize));
                std::vector<float> impulse (4096, 0.0f);
                impulse[at] = 1.0e-3f;

                HostedProcessor plainHost (channels, rate, blockSize), cleanHost (channels, rate, blockSize);
                const auto plain = run (configure (plainHost, s, false), impulse, channels, blockSize);
                const auto clean = run (configure (cleanHost, s, true), impulse, channels, blockSize);
                const auto latency = cleanHost.processor.getLatencySamples();

                EXPECT_EQ (plainHost.processor.getLatencySamples(), 0);
                EXPECT_GT (latency, 0);

                double worst = 0.0, size = 0.0;
                for (size_t i = 0; i + (size_t) latency < clean.size(); ++i)
                {
                    worst = std::max (worst, (double) std::abs (clean[i + (size_t) latency] - plain[i]));
                    size = std::max (size, (double) std::abs (plain[i]));
                }

                for (int i = 0; i < latency; ++i)
                    EXPECT_EQ (clean[(size_t) i], 0.0f) << "nothing comes out before the latency";

                // A path that only delays is exact. The filters differ from the default's by where their
                // tiny states are flushed to zero (block ends fall elsewhere in the signal), and a
                // shaped chain by what its shapers make of a 1e-3 impulse.
                const auto onlyDelays = s.enabled == 0 || s.vent == 0;
                EXPECT_LE (worst, onlyDelays ? 0.0 : 1.0e-3 * size);
            }
}

// Quiet noise through HIGH 50 (the shapers all but linear): HQ on and off have the same response
// band by band from 20 Hz to 20 kHz, whatever the vent, once HQ's latency is taken out.
TEST (HighQualityHost, SameResponseAsTheDefaultAtEveryVent)
{
    constexpr double rate = 48000.0;
    const auto noise = quietNoise (1 << 17, 0.01f);

    for (const auto vent : { 1.0f, 0.5f, 0.0f })
    {
        const HostSetup s { "HIGH 50", 50, 2, vent, 1 };
        HostedProcessor plainHost, cleanHost;
        const auto plain = run (configure (plainHost, s, false), noise, 2, 512);
        const auto clean = run (configure (cleanHost, s, true), noise, 2, 512);
        const auto latency = (size_t) cleanHost.processor.getLatencySamples();

        const auto plainBands = thirdOctaveBands (plain, 8192, rate);
        const auto cleanBands = thirdOctaveBands (clean, 8192 + latency, rate);

        for (size_t b = 0; b < plainBands.size(); ++b)
            EXPECT_NEAR (10.0 * std::log10 (cleanBands[b] / plainBands[b]), 0.0, 0.2)
                << "vent " << vent << ", band " << b << " (20 Hz is band 0)";
    }
}

// Switching while audio runs: the host hears of the new latency at once, and the audio stays sound.
TEST (HighQualityHost, SwitchingWhilePlayingReportsTheLatencyAndStaysFinite)
{
    HostedProcessor host;
    host.set ("speed", 133);
    host.set ("mode", 2);
    host.set ("vent", 0.5f);
    auto noise = noiseBuffer (2, 512);

    for (int block = 0; block < 40; ++block)
    {
        host.processor.setHighQuality (block % 7 < 3);
        EXPECT_EQ (host.processor.getLatencySamples(), block % 7 < 3 ? host.processor.dsp.getHighQualityLatency() : 0);

        auto buffer = noise;
        host.process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
}

// Switched off, HQ's latency still holds: the input comes out that late, and switching On again goes
// on from the same moment (the chain's first latency samples are that same delayed input).
TEST (HighQualityHost, SwitchingOnAgainGoesOnWithoutAGap)
{
    constexpr int blockSize = 256, blocks = 24;
    const auto input = quietNoise (blockSize * blocks, 0.5f);
    HostedProcessor host (1, 48000.0, blockSize);
    host.set ("speed", 120);
    host.set ("mode", 2);
    host.processor.setHighQuality (true);
    const auto latency = host.processor.getLatencySamples();
    std::vector<float> output (input.size());

    for (int block = 0; block < blocks; ++block)
    {
        host.set ("enabled", block >= 8 && block < 16 ? 0.0f : 1.0f);
        juce::AudioBuffer<float> buffer (1, blockSize);
        buffer.copyFrom (0, 0, input.data() + block * blockSize, blockSize);
        host.process (buffer);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, output.begin() + block * blockSize);
    }

    // From one latency after switching off until one latency after switching On: the input, that late.
    for (int i = 8 * blockSize + latency; i < 16 * blockSize + latency; ++i)
        ASSERT_EQ (output[(size_t) i], input[(size_t) (i - latency)]) << "sample " << i;
}
