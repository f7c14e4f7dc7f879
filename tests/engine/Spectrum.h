#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

// One Hann-windowed power-of-two FFT of a stretch of signal, read as levels relative to a sine's
// fundamental: the harmonics it carries, and the strongest component that is none of them.
namespace spectrum
{
class SineSpectrum
{
public:
    static constexpr int order = 16; // 65536 points: 0.73 Hz bins at 48 kHz

    SineSpectrum (const float* samples, double sineHz, double rate) : hz (sineHz), sampleRate (rate)
    {
        juce::dsp::FFT fft (order);
        std::vector<float> data ((size_t) (2 * size), 0.0f);

        for (int i = 0; i < size; ++i)
        {
            const auto hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size);
            data[(size_t) i] = (float) (samples[i] * hann);
        }

        fft.performFrequencyOnlyForwardTransform (data.data());
        magnitudes.assign (data.begin(), data.begin() + size / 2 + 1);
        fundamental = peakNear (hz);
    }

    static constexpr int size = 1 << order;

    // Level of the k-th harmonic relative to the fundamental.
    double harmonicDbc (int k) const { return toDb (peakNear (k * hz) / fundamental); }

    int harmonicsBelowNyquist() const { return (int) std::floor ((sampleRate / 2 - guardHz) / hz); }

    // The strongest component from 20 Hz to the top of the audible band (20 kHz, or Nyquist below
    // that) that is not within guardHz of a harmonic: what folded back from above Nyquist.
    double strongestAliasDbc() const { return toDb (magnitudes[(size_t) strongestAliasBin()] / fundamental); }
    double strongestAliasHz() const { return strongestAliasBin() * sampleRate / size; }

private:
    int strongestAliasBin() const
    {
        const auto top = std::min (20000.0, sampleRate / 2);
        int strongest = binOf (20.0);

        for (int bin = binOf (20.0); bin <= binOf (top); ++bin)
        {
            const auto f = bin * sampleRate / size;
            const auto nearest = std::round (f / hz) * hz;

            if (std::abs (f - nearest) > guardHz && magnitudes[(size_t) bin] > magnitudes[(size_t) strongest])
                strongest = bin;
        }

        return strongest;
    }

    // Far enough from a harmonic that a Hann window's skirt lies below -140 dB.
    static constexpr double guardHz = 60.0;

    static double toDb (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1.0e-12)); }
    int binOf (double f) const { return (int) std::lround (f * size / sampleRate); }

    double peakNear (double f) const
    {
        double peak = 0.0;
        for (int bin = std::max (0, binOf (f) - 3); bin <= std::min (size / 2, binOf (f) + 3); ++bin)
            peak = std::max (peak, (double) magnitudes[(size_t) bin]);
        return peak;
    }

    double hz, sampleRate;
    std::vector<float> magnitudes;
    double fundamental = 1.0;
};
} // namespace spectrum
