#include "engine/FilterPairs.h"
#include "engine/Waveshapers.h"

using namespace kelvane;

namespace
{
constexpr float inputShaperShare = 0.06f, outputShaperShare = 0.08f;
}

void KelvaneDSP::processPlain (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float b)
{
    const auto numSamples = (int) block.getNumSamples();
    const bool shaping = speed != 0 && numSamples > 0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);

        if (shaping)
            shapers::blendSoftClip (samples, numSamples, inputShaperShare * b);

        filters::run (ductBell, block, ch);
        for (auto* pair : presencePairs())
            filters::run (*pair, block, ch);

        if (shaping)
            shapers::blendPushedSoftClip (samples, numSamples, outputShaperShare * b);
    }
}
