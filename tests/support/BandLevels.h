#pragma once

// Audio files and the spectrum in thirds of an octave: how the host tests compare what a host
// played with what kelvane-render wrote at the same setting.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace hosttest
{
inline void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

inline juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// Band edges a third of an octave apart, from `lowHz` up to `highHz`.
inline std::vector<double> thirdOctaveEdges (double lowHz, double highHz)
{
    std::vector<double> edges;
    for (double hz = lowHz; hz <= highHz; hz *= std::pow (2.0, 1.0 / 3.0))
        edges.push_back (hz);
    return edges;
}

// Energy per band in dB, from Hann-windowed frames over `length` samples from `start`.
inline std::vector<double> bandLevelsDb (const juce::AudioBuffer<float>& audio, const std::vector<double>& bandEdges, double rate,
                                         int start = 0, int length = -1)
{
    constexpr int order = 13, size = 1 << order;
    const auto end = length < 0 ? audio.getNumSamples() : juce::jmin (audio.getNumSamples(), start + length);
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (size / 2, 0.0);
    std::vector<float> frame (2 * size);

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int from = start; from + size <= end; from += size / 2)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            std::copy (audio.getReadPointer (ch, from), audio.getReadPointer (ch, from) + size, frame.begin());
            window.multiplyWithWindowingTable (frame.data(), size);
            fft.performFrequencyOnlyForwardTransform (frame.data());
            for (int k = 0; k < size / 2; ++k)
                power[(size_t) k] += (double) frame[(size_t) k] * frame[(size_t) k];
        }

    std::vector<double> levels;
    for (size_t b = 0; b + 1 < bandEdges.size(); ++b)
    {
        double sum = 1.0e-30;
        for (int k = 0; k < size / 2; ++k)
            if (const auto hz = k * rate / size; hz >= bandEdges[b] && hz < bandEdges[b + 1])
                sum += power[(size_t) k];
        levels.push_back (10.0 * std::log10 (sum));
    }
    return levels;
}

// The largest difference between two sets of band levels, in dB.
inline double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        worst = juce::jmax (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace hosttest
