#pragma once

#include "engine/KelvaneDSP.h"

#include <vector>

// White-box access to the engine for its tests.
class KelvaneDSPProbe
{
public:
    enum class Pair
    {
        presenceShelf, presencePeak, presenceDip, ductBell, topLowPass, sparkHighPass,
        dangerLowShelf, dangerMidPeak, dangerBandLowPass, dangerBandHighPass, dangerDcBlocker, dangerHighShelf
    };

    static constexpr Pair allPairs[] = { Pair::presenceShelf, Pair::presencePeak, Pair::presenceDip, Pair::ductBell,
                                         Pair::topLowPass, Pair::sparkHighPass, Pair::dangerLowShelf,
                                         Pair::dangerMidPeak, Pair::dangerBandLowPass, Pair::dangerBandHighPass,
                                         Pair::dangerDcBlocker, Pair::dangerHighShelf };

    explicit KelvaneDSPProbe (KelvaneDSP& e) : dsp (e) {}

    KelvaneDSP::FilterPair& pair (Pair p)
    {
        switch (p)
        {
            case Pair::presenceShelf:      return dsp.presenceShelf;
            case Pair::presencePeak:       return dsp.presencePeak;
            case Pair::presenceDip:        return dsp.presenceDip;
            case Pair::ductBell:           return dsp.ductBell;
            case Pair::topLowPass:         return dsp.topLowPass;
            case Pair::sparkHighPass:      return dsp.sparkHighPass;
            case Pair::dangerLowShelf:     return dsp.dangerLowShelf;
            case Pair::dangerMidPeak:      return dsp.dangerMidPeak;
            case Pair::dangerBandLowPass:  return dsp.dangerBandLowPass;
            case Pair::dangerBandHighPass: return dsp.dangerBandHighPass;
            case Pair::dangerDcBlocker:    return dsp.dangerDcBlocker;
            case Pair::dangerHighShelf:    return dsp.dangerHighShelf;
        }
        return dsp.ductBell;
    }

    // The normalised coefficients b0 b1 b2 a1 a2 of one channel of a pair.
    std::vector<float> coefficients (Pair p, int ch = 0)
    {
        const auto& c = pair (p)[(size_t) ch].coefficients;
        return { c.begin(), c.end() };
    }

    // Gives a filter some state, as a block of audio would.
    void excite (Pair p)
    {
        for (auto& filter : pair (p))
        {
            filter.setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (48000.0, 1000.0f, 0.7f));
            filter.processSample (0.5f);
            filter.processSample (-0.25f);
        }
    }

    // True when the filter's memory is zero: two zero inputs give zero outputs.
    bool isCleared (Pair p, int ch)
    {
        auto& filter = pair (p)[(size_t) ch];
        const auto first = filter.processSample (0.0f);
        const auto second = filter.processSample (0.0f);
        return first == 0.0f && second == 0.0f;
    }

    // Marks the duct bell so a later redesign can be seen.
    void markDesign() { dsp.ductBell[0].coefficients[0] = 12345.0f; }
    bool designMarkSurvived() { return dsp.ductBell[0].coefficients[0] == 12345.0f; }

    // Every block through the whole chain, silent or not: the reference for the silent shortcut.
    void alwaysRunTheWholeChain() { dsp.skipSettledSilence = false; }
    bool hasSettled (int speed, int mode, float shape, int channels) const
    {
        return dsp.hasSettled (kelvane::design::regimeFor (speed, mode), channels, shape);
    }

    double sampleRate() const { return dsp.sampleRate; }
    double maxFilterFreq() const { return dsp.maxFilterFreq; }
    int lastSpeed() const { return dsp.lastSpeed; }
    int lastMode() const { return dsp.lastMode; }
    float lastShape() const { return dsp.lastShape; }
    float sparkAttack() const { return dsp.sparkAttack; }
    float sparkRelease() const { return dsp.sparkRelease; }
    float& sparkEnvelope (int ch) { return dsp.sparkEnvelope[ch]; }
    bool dangerFiltersLive() const { return dsp.dangerFiltersLive; }
    float dangerBandGain() const { return dsp.dangerBandGain; }
    float dangerMakeupGain() const { return dsp.dangerMakeupGain; }

private:
    KelvaneDSP& dsp;
};
