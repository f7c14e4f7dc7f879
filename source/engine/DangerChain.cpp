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

// The band's high- and low-pass; at rates where the high-pass runs in double precision, it runs
// apart, channel by channel.
void KelvaneDSP::runDangerBand (juce::dsp::AudioBlock<float>& block, int numChannels)
{
    if (dangerHighPassesPrecise)
    {
        filters::run (dangerBandHighPassPrecise, block, numChannels);
        filters::run (std::array { &dangerBandLowPass }, block, numChannels);
    }
    else
    {
        filters::run (std::array { &dangerBandHighPass, &dangerBandLowPass }, block, numChannels);
    }
}

void KelvaneDSP::runDangerOutputFilters (juce::dsp::AudioBlock<float>& block, int numChannels)
{
    if (dangerHighPassesPrecise)
    {
        filters::run (std::array { &dangerHighShelf }, block, numChannels);
        filters::run (dangerDcBlockerPrecise, block, numChannels);
    }
    else
    {
        filters::run (std::array { &dangerHighShelf, &dangerDcBlocker }, block, numChannels);
    }
}

void KelvaneDSP::processDanger (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float shape,
                                bool autoGain, HighQuality* hq)
{
    const auto curve = design::dangerShaper (speed);
    const auto numSamples = (int) block.getNumSamples();
    const bool bandLimited = shape > design::dangerBandMinShape;
    const auto saturate = [&curve] (float* s, int n) { shapers::tubeSaturate (s, n, curve); };

    if (bandLimited)
    {
        runDangerBand (block, numChannels);

        if (dangerBandGain > 1.0f + unityTolerance)
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::multiply (block.getChannelPointer ((size_t) ch), dangerBandGain, numSamples);
    }

    filters::run (std::array { &dangerLowShelf, &dangerMidPeak }, block, numChannels);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);

        if (hq != nullptr)
            hq->danger.process (samples, numSamples, ch, saturate, shapers::slopeAtZero (curve));
        else
            saturate (samples, numSamples);
    }

    runDangerOutputFilters (block, numChannels);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);

        if (autoGain && dangerMakeupGain < 1.0f - unityTolerance)
            juce::FloatVectorOperations::multiply (samples, dangerMakeupGain, numSamples);

        if (hq != nullptr)
            hq->padChain (design::Regime::danger, samples, numSamples, ch);
    }
}
