#include "engine/FilterPairs.h"
#include "engine/Waveshapers.h"

#include <cmath>

using namespace kelvane;

namespace
{
constexpr float sparkShaperShare = 0.12f;
constexpr float envelopeSensitivity = 25.0f; // an envelope of 0.04 (about -28 dBFS) halves the lift
} // namespace

void KelvaneDSP::processSpark (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float b)
{
    const auto intensity = design::sparkIntensity (speed);
    const auto numSamples = (int) block.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        filters::run (ductBell, block, ch);

        if (numSamples == 0)
            continue;

        // Sample by sample: each gain depends on the envelope of that very sample.
        auto* samples = block.getChannelPointer ((size_t) ch);
        auto& highPass = sparkHighPass[(size_t) ch];
        auto env = sparkEnvelope[ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto h = highPass.processSample (samples[i]);
            const auto level = std::abs (h);
            env = level > env ? sparkAttack * env + (1.0f - sparkAttack) * level : env * sparkRelease;
            samples[i] += h * intensity / (1.0f + envelopeSensitivity * env);
        }

        sparkEnvelope[ch] = env;

        if (speed != 0)
            shapers::blendSoftClip (samples, numSamples, sparkShaperShare * b);
    }
}
