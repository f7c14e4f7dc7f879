#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/KelvaneDSP.h"

// Test signals and measurements: sines in, the fundamental's amplitude out.
namespace signals
{
inline std::vector<float> sine (double hz, double rate, int length, double amplitude)
{
    std::vector<float> s ((size_t) length);
    for (int i = 0; i < length; ++i)
        s[(size_t) i] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return s;
}

// Amplitude of the component at hz over samples [from, from + length), by a single-bin DFT.
inline double amplitudeAt (const float* x, int from, int length, double hz, double rate)
{
    std::complex<double> acc;
    for (int i = from; i < from + length; ++i)
        acc += (double) x[i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * i / rate);
    return 2.0 * std::abs (acc) / length;
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

// A whole number of periods of hz closest to the wanted length, so the DFT bin is exact.
inline int wholePeriods (double hz, double rate, int wanted)
{
    const auto periods = std::max (1.0, std::round (wanted * hz / rate));
    return (int) std::round (periods * rate / hz);
}

// Runs a mono sine through the engine in 512-sample blocks and returns the steady gain in dB.
inline double measureGainDb (KelvaneDSP& dsp, int speed, int mode, float shape, double hz, double rate,
                             double amplitude = 1.0e-3, bool autoGain = false)
{
    const int settle = (int) rate / 2;
    const int window = wholePeriods (hz, rate, (int) rate / 4);
    auto x = sine (hz, rate, settle + window, amplitude);

    for (size_t start = 0; start < x.size(); start += 512)
    {
        float* channels[] = { x.data() + start };
        juce::dsp::AudioBlock<float> block (channels, 1, std::min<size_t> (512, x.size() - start));
        dsp.process (block, speed, mode, shape, autoGain);
    }

    return toDb (amplitudeAt (x.data(), settle, window, hz, rate) / amplitude);
}

inline double magnitudeDb (const juce::dsp::IIR::Coefficients<float>& c, double hz, double rate)
{
    return toDb (c.getMagnitudeForFrequency (hz, rate));
}
} // namespace signals
