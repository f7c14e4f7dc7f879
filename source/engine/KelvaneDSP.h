#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

#include "engine/HighQuality.h"
#include "engine/KelvaneDesign.h"
#include "engine/PreciseBiquad.h"
#include "engine/StereoBiquads.h"

// The whole signal path: a fixed set of biquads, waveshapers and one envelope follower arranged
// into the plain, danger and spark chains. Knows nothing of the processor or the panel.
class KelvaneDSP
{
public:
    using Filter = kelvane::filters::Biquad;
    using FilterPair = kelvane::filters::BiquadPair;
    using CoefficientsPtr = juce::dsp::IIR::Coefficients<float>::Ptr;
    using PrecisePair = std::array<kelvane::filters::PreciseBiquad, 2>;

    static constexpr int maxCurvePoints = 512;

    KelvaneDSP();

    void prepare (double rate, int maximumBlockSize, int numChannels);
    void updateCoeffs (int speed, int mode, float shape);
    // highQuality runs every shaper at a raised rate (the linear filters stay at the host's), so
    // that nothing folds back from above Nyquist; the output then comes getHighQualityLatency()
    // samples later, whatever the regime. Off, the chains are exactly the plain ones, with no delay.
    void process (juce::dsp::AudioBlock<float> block, int speed, int mode, float shape, bool autoGain,
                  bool highQuality = false);

    // The delay of the high-quality chains at the prepared rate, in samples.
    int getHighQualityLatency() const noexcept { return highQualityShapers.latencySamples(); }

    // Switched off with high quality on: the block only takes the latency, so that switching On
    // again goes on from the same moment, and the chains start again at the next block.
    void passSwitchedOff (juce::dsp::AudioBlock<float> block) noexcept;

    // High quality was switched: nothing the chains or their delays hold belongs to the new timing.
    void restartHighQuality() noexcept;

    // Linear magnitudes of the chain the given settings select. Message thread only; it shares
    // nothing with process() but an atomic copy of the rate, so it may run while audio runs and
    // while a host prepares.
    void getMagnitudesForParams (int speed, int mode, float shape, const double* frequencies,
                                 double* magnitudes, int count) const;

private:
    friend class KelvaneDSPProbe; // white-box access for the engine's tests

    // The filter groups, each listed once: the plain design's presence filters (the duct bell,
    // which SPARK runs too, stands apart) and the danger design's six pairs.
    std::array<FilterPair*, 4> presencePairs() noexcept { return { &presenceShelf, &presencePeak, &presenceDip, &topLowPass }; }
    // What the plain chain runs between its shapers, in order.
    std::array<FilterPair*, 5> plainFilters() noexcept { return { &ductBell, &presenceShelf, &presencePeak, &presenceDip, &topLowPass }; }

    std::array<FilterPair*, 6> dangerPairs() noexcept
    {
        return { &dangerBandHighPass, &dangerBandLowPass, &dangerLowShelf, &dangerMidPeak, &dangerHighShelf, &dangerDcBlocker };
    }

    template <typename Fn>
    void forEachFilterPair (Fn&& fn)
    {
        for (auto* pair : presencePairs())
            fn (*pair);
        for (auto* pair : dangerPairs())
            fn (*pair);
        fn (ductBell);
        fn (sparkHighPass);
    }

    void renewFilters (int channel);
    void clearPlainFilters();
    void clearSparkState();
    void designDanger (int speed, float shape);
    void designPlain (int speed, int mode);
    void clearDangerFilters();
    void designDangerHighPass (FilterPair& single, PrecisePair& precise, float cornerHz);
    void runDangerBand (juce::dsp::AudioBlock<float>& block, int numChannels);
    void runDangerOutputFilters (juce::dsp::AudioBlock<float>& block, int numChannels);

    // True when the regime's filters, and in SPARK its detector, hold nothing: silence in then
    // gives exactly silence out, and the block can be left as it is.
    bool hasSettled (kelvane::design::Regime regime, int numChannels, float shape) const noexcept;

    using HighQuality = kelvane::quality::HighQualityShapers;
    // The shapers at raised rates while high quality is on, else nothing; a chain that enters (or
    // high quality switching on) starts them from silence.
    HighQuality* highQualityFor (bool highQuality, kelvane::design::Regime regime, int numChannels) noexcept;

    void processPlain (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float b, HighQuality* hq);
    void processDanger (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float shape, bool autoGain,
                        HighQuality* hq);
    void processSpark (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float b, HighQuality* hq);
    void processSparkRaised (juce::dsp::AudioBlock<float>& block, int numChannels, float intensity, float shaperShare,
                             HighQuality& hq);

    bool skipSettledSilence = true; // off only in the tests that compare both paths

    double sampleRate = 44100.0;
    double maxFilterFreq = 22000.0; // ceiling for every designed corner at this rate
    int lastSpeed = -1;
    int lastMode = -1;
    float lastShape = -1.0f;

    FilterPair presenceShelf, presencePeak, presenceDip, ductBell, topLowPass;
    FilterPair sparkHighPass;
    float sparkEnvelope[2] = { 0.0f, 0.0f };
    float sparkAttack = 0.0f;
    float sparkRelease = 0.0f;
    float sparkAttackRaised = 0.0f, sparkReleaseRaised = 0.0f; // the same times at the raised rate
    FilterPair dangerLowShelf, dangerMidPeak, dangerBandLowPass, dangerBandHighPass, dangerDcBlocker, dangerHighShelf;
    bool dangerFiltersLive = false;
    // The same two high-passes in double precision, run instead at rates where a single-precision
    // biquad cannot hold the 10 Hz corner (decided by prepare).
    PrecisePair dangerBandHighPassPrecise, dangerDcBlockerPrecise;
    bool dangerHighPassesPrecise = false;
    float dangerBandGain = 1.0f;
    float dangerMakeupGain = 1.0f;

    HighQuality highQualityShapers;
    bool highQualityRunning = false;
    kelvane::design::Regime highQualityRegime = kelvane::design::Regime::plain;

    // Display-only coefficient sets: built once, redesigned by every curve request.
    CoefficientsPtr curveDuct, curveShelf, curvePeak, curveDip, curveLowPass, curveSparkHighPass,
        curveBandHighPass, curveBandLowPass, curveDangerLowShelf, curveDangerMidPeak;
    std::atomic<double> curveSampleRate { 44100.0 };
};
