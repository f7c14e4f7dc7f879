#include "engine/KelvaneDSP.h"

#include "engine/FilterPairs.h"
#include "engine/InputGuard.h"

#include <cmath>

using namespace kelvane;

namespace
{
constexpr float redesignTolerance = 0.0001f;
constexpr float attackSeconds = 0.005f, releaseSeconds = 0.08f;

// Products formed in double and rounded to float before the division, as the detector was tuned.
float onePoleCoefficient (double rate, double seconds)
{
    return std::exp (-1.0f / (float) (seconds * rate));
}

// Every sample zero; anything else, NaN included, is sound.
bool isSilent (const juce::dsp::AudioBlock<float>& block, int numChannels) noexcept
{
    int sounding = 0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = block.getChannelPointer ((size_t) ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            sounding += samples[i] != 0.0f ? 1 : 0;
    }
    return sounding == 0;
}

template <typename Pair>
bool settled (const Pair& pair, int numChannels) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        if (! pair[(size_t) ch].isSettled())
            return false;
    return true;
}

KelvaneDSP::CoefficientsPtr makeCurveSet (const design::Biquad& placeholder)
{
    return new juce::dsp::IIR::Coefficients<float> (placeholder);
}
} // namespace

KelvaneDSP::KelvaneDSP()
{
    for (int ch = 0; ch < 2; ++ch)
        renewFilters (ch);

    highQualityShapers.prepare (sampleRate);

    constexpr double placeholderRate = 44100.0;
    curveDuct = makeCurveSet (design::makeBell (placeholderRate, { 1000.0f, 0.6f, 1.0f }));
    curveShelf = makeCurveSet (design::makeHighShelf (placeholderRate, { 6000.0f, 0.3f, 1.0f }));
    curvePeak = makeCurveSet (design::makeBell (placeholderRate, { 10000.0f, 0.25f, 1.0f }));
    curveDip = makeCurveSet (design::makeBell (placeholderRate, { 6000.0f, 0.4f, 1.0f }));
    curveLowPass = makeCurveSet (design::makeLowPass (placeholderRate, 15000.0f, 0.6f));
    curveSparkHighPass = makeCurveSet (design::makeHighPass (placeholderRate, 9000.0f, 0.7f));
    curveBandHighPass = makeCurveSet (design::makeHighPass (placeholderRate, 100.0f, design::q7071));
    curveBandLowPass = makeCurveSet (design::makeLowPass (placeholderRate, 10000.0f, design::q7071));
    curveDangerLowShelf = makeCurveSet (design::makeLowShelf (placeholderRate, { 250.0f, 0.6f, 1.0f }));
    curveDangerMidPeak = makeCurveSet (design::makeBell (placeholderRate, { 1500.0f, 0.8f, 1.0f }));
}

void KelvaneDSP::prepare (double rate, int, int)
{
    sampleRate = rate >= 1.0 ? rate : 1.0; // also catches NaN
    maxFilterFreq = sampleRate * design::nyquistGuard;
    curveSampleRate.store (sampleRate);

    dangerHighPassesPrecise = design::dangerHighPassesNeedDouble (sampleRate);

    for (int ch = 0; ch < 2; ++ch)
    {
        renewFilters (ch);
        sparkEnvelope[ch] = 0.0f;
        dangerBandHighPassPrecise[(size_t) ch].reset();
        dangerDcBlockerPrecise[(size_t) ch].reset();
    }

    highQualityShapers.prepare (sampleRate);
    restartHighQuality();

    sparkAttack = onePoleCoefficient (rate, attackSeconds);
    sparkRelease = onePoleCoefficient (rate, releaseSeconds);
    const auto raisedRate = rate * highQualityShapers.spark.factor();
    sparkAttackRaised = onePoleCoefficient (raisedRate, attackSeconds);
    sparkReleaseRaised = onePoleCoefficient (raisedRate, releaseSeconds);

    lastMode = -1;
    dangerFiltersLive = false;
    lastSpeed = -1;
    lastShape = -1.0f;
    updateCoeffs (0, design::modeLow, 0.0f);
}

void KelvaneDSP::renewFilters (int channel)
{
    forEachFilterPair ([channel] (FilterPair& pair) { pair[(size_t) channel] = Filter(); });
}

void KelvaneDSP::updateCoeffs (int speed, int mode, float shape)
{
    const auto previousMode = lastMode;
    lastSpeed = speed;
    lastMode = mode;
    lastShape = shape;

    filters::assign (ductBell, design::makeBell (sampleRate, design::ductBell (shape)));

    if (mode == design::modeSpark)
    {
        filters::assign (sparkHighPass, design::makeHighPass (sampleRate, design::sparkHighPassHz, design::sparkHighPassQ));

        if (mode != previousMode)
            clearPlainFilters();

        return;
    }

    if (mode != previousMode)
        clearSparkState();

    if (design::regimeFor (speed, mode) == design::Regime::danger)
    {
        designDanger (speed, shape);
        return;
    }

    if (dangerFiltersLive)
    {
        clearPlainFilters();
        dangerFiltersLive = false;
    }

    designPlain (speed, mode);
}

void KelvaneDSP::designPlain (int speed, int mode)
{
    const auto d = design::plainDesign (speed, mode);
    const auto biquads = design::makePlainBiquads (sampleRate, d);
    filters::assign (presenceShelf, biquads.shelf);
    filters::assign (presencePeak, biquads.peak);
    filters::assign (presenceDip, biquads.cut);
    filters::assign (topLowPass, biquads.lowPass);
}

void KelvaneDSP::clearPlainFilters()
{
    for (size_t ch = 0; ch < 2; ++ch)
        for (auto* pair : presencePairs())
            (*pair)[ch].reset();
}

void KelvaneDSP::clearSparkState()
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        sparkHighPass[ch].reset();
        sparkEnvelope[ch] = 0.0f;
    }
}

void KelvaneDSP::process (juce::dsp::AudioBlock<float> block, int speed, int mode, float shape, bool autoGain,
                          bool highQuality)
{
    speed = design::clampSpeed (speed);
    mode = design::clampMode (mode);
    shape = design::clampShape (shape);

    if (speed != lastSpeed || mode != lastMode || std::abs (shape - lastShape) > redesignTolerance)
        updateCoeffs (speed, mode, shape);

    const auto numChannels = (int) std::min<size_t> (block.getNumChannels(), 2);
    const auto b = design::speedFraction (speed);

    if (numChannels == 0)
        return;

    const auto regime = design::regimeFor (speed, mode);
    auto* hq = highQualityFor (highQuality, regime, numChannels);
    const auto numSamples = (int) block.getNumSamples();

    // Most tracks of a large session are silent most of the time: once the chain has rung out,
    // a silent block is its own output (the whole chain would give exact zeros and change nothing).
    if (hq == nullptr && skipSettledSilence && isSilent (block, numChannels) && hasSettled (regime, numChannels, shape))
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        guard::silenceWildSamples (block.getChannelPointer ((size_t) ch), numSamples);

    if (hq != nullptr)
        for (int ch = 0; ch < numChannels; ++ch)
            hq->remember (block.getChannelPointer ((size_t) ch), numSamples, ch);

    switch (regime)
    {
        case design::Regime::spark:  processSpark (block, numChannels, speed, b, hq); break;
        case design::Regime::danger: processDanger (block, numChannels, speed, shape, autoGain, hq); break;
        case design::Regime::plain:  processPlain (block, numChannels, speed, b, hq); break;
    }

    if (hq != nullptr)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            hq->coverWarmUp (block.getChannelPointer ((size_t) ch), numSamples, ch);
        hq->advanceWarmUp (numSamples);
    }
}

bool KelvaneDSP::hasSettled (design::Regime regime, int numChannels, float shape) const noexcept
{
    const auto allSettled = [numChannels] (auto... pairs) { return (settled (*pairs, numChannels) && ...); };

    switch (regime)
    {
        case design::Regime::plain:
            return allSettled (&ductBell, &presenceShelf, &presencePeak, &presenceDip, &topLowPass);

        case design::Regime::spark:
            return allSettled (&ductBell, &sparkHighPass) && sparkEnvelope[0] == 0.0f
                   && (numChannels < 2 || sparkEnvelope[1] == 0.0f);

        case design::Regime::danger:
        {
            // The band's filters only run while the duct shapes a band; each high-pass runs in the
            // precision the rate asks for.
            const auto bandRuns = shape > design::dangerBandMinShape;
            const auto highPassSettled = [&] (const FilterPair& single, const PrecisePair& precise)
            { return dangerHighPassesPrecise ? allSettled (&precise) : allSettled (&single); };
            return (! bandRuns || (highPassSettled (dangerBandHighPass, dangerBandHighPassPrecise) && allSettled (&dangerBandLowPass)))
                   && highPassSettled (dangerDcBlocker, dangerDcBlockerPrecise)
                   && allSettled (&dangerLowShelf, &dangerMidPeak, &dangerHighShelf);
        }
    }

    return false;
}

KelvaneDSP::HighQuality* KelvaneDSP::highQualityFor (bool highQuality, design::Regime regime, int numChannels) noexcept
{
    if (! highQuality)
    {
        restartHighQuality();
        return nullptr;
    }

    // What a chain's delays still hold is from the last time it ran: played now, it would be heard
    // out of place. It starts from silence, and its first latency samples are the recent input.
    if (! highQualityRunning || regime != highQualityRegime)
    {
        highQualityShapers.resetChain (regime);
        highQualityShapers.startWarmUp (numChannels);
    }

    highQualityRunning = true;
    highQualityRegime = regime;
    return &highQualityShapers;
}

void KelvaneDSP::restartHighQuality() noexcept
{
    highQualityRunning = false;
    highQualityShapers.forget();
}

void KelvaneDSP::passSwitchedOff (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto numChannels = (int) std::min<size_t> (block.getNumChannels(), 2);

    for (int ch = 0; ch < numChannels; ++ch)
        highQualityShapers.passDelayed (block.getChannelPointer ((size_t) ch), (int) block.getNumSamples(), ch);

    highQualityRunning = false;
}
