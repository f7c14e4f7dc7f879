#include "engine/FilterPairs.h"
#include "engine/Waveshapers.h"

using namespace kelvane;

namespace
{
constexpr float unityTolerance = 0.001f;
}

void KelvaneDSP::designDanger (int speed, float shape)
{
    if (shape > design::dangerBandMinShape)
    {
        const auto band = design::dangerBand (shape, sampleRate);
        designDangerHighPass (dangerBandHighPass, dangerBandHighPassPrecise, band.loHz);
        filters::assign (dangerBandLowPass, design::makeLowPass (sampleRate, band.hiHz, design::q7071));
        dangerBandGain = design::dangerBandCompensation (band);
    }
    else
    {
        dangerBandGain = 1.0f;
    }

    const auto tone = design::dangerTone (speed);
    filters::assign (dangerLowShelf, design::makeLowShelf (sampleRate, tone.lowShelf));
    filters::assign (dangerMidPeak, design::makeBell (sampleRate, tone.midPeak));
    filters::assign (dangerHighShelf, design::makeHighShelf (sampleRate, tone.highShelf));
    designDangerHighPass (dangerDcBlocker, dangerDcBlockerPrecise, tone.dcBlockHz);
    dangerMakeupGain = tone.makeupGain;

    // Entering the regime starts its filters from silence; moving within it keeps their state.
    if (! dangerFiltersLive)
        clearDangerFilters();

    dangerFiltersLive = true;
}

void KelvaneDSP::clearDangerFilters()
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (auto* pair : dangerPairs())
            (*pair)[ch].reset();

        dangerBandHighPassPrecise[ch].reset();
        dangerDcBlockerPrecise[ch].reset();
    }
}

void KelvaneDSP::designDangerHighPass (FilterPair& single, PrecisePair& precise, float cornerHz)
{
    if (dangerHighPassesPrecise)
        filters::assign (precise, design::makePreciseHighPass (sampleRate, cornerHz, design::q7071));
    else
        filters::assign (single, design::makeHighPass (sampleRate, cornerHz, design::q7071));
}

void KelvaneDSP::runDangerHighPass (FilterPair& single, PrecisePair& precise, juce::dsp::AudioBlock<float>& block,
                                    int ch)
{
    if (dangerHighPassesPrecise)
        filters::run (precise, block, ch);
    else
        filters::run (single, block, ch);
}

void KelvaneDSP::processDanger (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float shape,
                                bool autoGain, HighQuality* hq)
{
    const auto curve = design::dangerShaper (speed);
    const auto numSamples = (int) block.getNumSamples();
    const bool bandLimited = shape > design::dangerBandMinShape;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);

        if (bandLimited)
        {
            runDangerHighPass (dangerBandHighPass, dangerBandHighPassPrecise, block, ch);
            filters::run (dangerBandLowPass, block, ch);

            if (dangerBandGain > 1.0f + unityTolerance)
                juce::FloatVectorOperations::multiply (samples, dangerBandGain, numSamples);
        }

        filters::run (dangerLowShelf, block, ch);
        filters::run (dangerMidPeak, block, ch);
        const auto saturate = [&curve] (float* s, int n) { shapers::tubeSaturate (s, n, curve); };

        if (hq != nullptr)
            hq->danger.process (samples, numSamples, ch, saturate, shapers::slopeAtZero (curve));
        else
            saturate (samples, numSamples);

        filters::run (dangerHighShelf, block, ch);
        runDangerHighPass (dangerDcBlocker, dangerDcBlockerPrecise, block, ch);

        if (autoGain && dangerMakeupGain < 1.0f - unityTolerance)
            juce::FloatVectorOperations::multiply (samples, dangerMakeupGain, numSamples);

        if (hq != nullptr)
            hq->padChain (design::Regime::danger, samples, numSamples, ch);
    }
}
