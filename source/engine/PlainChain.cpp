#include "engine/FilterPairs.h"
#include "engine/Waveshapers.h"

using namespace kelvane;

namespace
{
constexpr float inputShaperShare = 0.06f, outputShaperShare = 0.08f;
}

void KelvaneDSP::processPlain (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float b,
                               HighQuality* hq)
{
    const auto numSamples = (int) block.getNumSamples();
    const bool shaping = speed != 0 && numSamples > 0;
    const auto inputShape = [amount = inputShaperShare * b] (float* s, int n) { shapers::blendSoftClip (s, n, amount); };
    const auto outputShape = [amount = outputShaperShare * b] (float* s, int n) { shapers::blendPushedSoftClip (s, n, amount); };

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);

        if (hq != nullptr)
            HighQuality::shapeOrDelay (hq->plainInput, shaping, samples, numSamples, ch, inputShape,
                                       shapers::blendSlopeAtZero (inputShaperShare * b));
        else if (shaping)
            inputShape (samples, numSamples);
    }

    filters::run (plainFilters(), block, numChannels);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);

        if (hq != nullptr)
        {
            HighQuality::shapeOrDelay (hq->plainOutput, shaping, samples, numSamples, ch, outputShape,
                                       shapers::blendSlopeAtZero (outputShaperShare * b));
            hq->padChain (design::Regime::plain, samples, numSamples, ch);
        }
        else if (shaping)
        {
            outputShape (samples, numSamples);
        }
    }
}
