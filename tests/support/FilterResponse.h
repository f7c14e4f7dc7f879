#pragma once

#include "../engine/EngineProbe.h"
#include "../engine/Signals.h"

// What one of the engine's filter pairs was designed to: its coefficients in JUCE's form, and its
// gain at a frequency.
inline juce::dsp::IIR::Coefficients<float> coefficientsOf (KelvaneDSPProbe& probe, KelvaneDSPProbe::Pair p, int ch = 0)
{
    juce::dsp::IIR::Coefficients<float> result;
    result.coefficients.clearQuick();
    for (auto v : probe.coefficients (p, ch))
        result.coefficients.add (v);
    return result;
}

inline double gainDbAt (KelvaneDSPProbe& probe, KelvaneDSPProbe::Pair p, double hz, double rate = 48000.0)
{
    return signals::magnitudeDb (coefficientsOf (probe, p), hz, rate);
}
