#include "engine/FilterPairs.h"
#include "engine/SparkPass.h"
#include "engine/Waveshapers.h"

#include <cmath>

using namespace kelvane;

namespace
{
constexpr float sparkShaperShare = 0.12f;
constexpr float envelopeSensitivity = 25.0f; // an envelope of 0.04 (about -28 dBFS) halves the lift
constexpr int chunkSamples = 256;             // stack scratch: works for any block size, no allocation

// Peak follower at the raised rate, sample by sample: a one-pole rise toward |h|, a pure
// exponential fall (the host's rate runs the same steps in lanes).
struct Detector
{
    float attack, riseShare, release;

    float next (float env, float high) const noexcept
    {
        const auto level = std::abs (high);
        return level > env ? attack * env + riseShare * level : env * release;
    }
};
} // namespace

void KelvaneDSP::processSpark (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float b,
                               HighQuality* hq)
{
    const auto intensity = design::sparkIntensity (speed);
    const auto numSamples = (int) block.getNumSamples();
    const auto shaperShare = speed != 0 ? sparkShaperShare * b : 0.0f;

    // The high band depends only on the input, so it is filtered a chunk at a time; each added
    // sample uses the envelope of that very sample. At speed 0 the lift and the shaper are exactly
    // the identity.
    if (hq == nullptr)
    {
        const filters::SparkPass pass { &ductBell, &sparkHighPass, sparkEnvelope, sparkAttack, sparkRelease,
                                        intensity, envelopeSensitivity, shaperShare, chunkSamples };
        const filters::ChannelPointers channels (block, numChannels);
        filters::runSparkPass (pass, channels.pointers.data(), channels.count, numSamples);
        return;
    }

    filters::run (std::array { &ductBell }, block, numChannels);

    if (numSamples > 0)
        processSparkRaised (block, numChannels, intensity, shaperShare, *hq);
}

// The high band is still filtered at the host's rate; the detector, the lift and the final shaper
// run at the raised rate, where the detector's rectifying and the lift's modulation fold nothing
// back (at the host's rate a steady 9 kHz sine leaves sidebands at -80 dBc).
void KelvaneDSP::processSparkRaised (juce::dsp::AudioBlock<float>& block, int numChannels, float intensity,
                                     float shaperShare, HighQuality& hq)
{
    const auto numSamples = (int) block.getNumSamples();
    const Detector detector { sparkAttackRaised, 1.0f - sparkAttackRaised, sparkReleaseRaised };
    // Small signals leave the detector at rest: the whole band is lifted, then the shaper's slope.
    const auto slope = shapers::blendSlopeAtZero (shaperShare);
    float high[chunkSamples];
    float envelope[HighQuality::maxRaisedChunk];

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& env = sparkEnvelope[ch];
        const auto liftAndShape = [&] (float* x, const float* h, int length)
        {
            // The detector's chain is serial; the lift, given its envelope, is not.
            for (int i = 0; i < length; ++i)
                envelope[i] = env = detector.next (env, h[i]);

            for (int i = 0; i < length; ++i)
                x[i] += h[i] * intensity / (1.0f + envelopeSensitivity * envelope[i]);

            shapers::blendSoftClip (x, length, shaperShare);
        };

        for (int start = 0; start < numSamples; start += chunkSamples)
        {
            const auto length = std::min (chunkSamples, numSamples - start);
            auto* input = block.getChannelPointer ((size_t) ch) + start;
            sparkHighPass[(size_t) ch].process (input, high, length);

            hq.spark.processWithSide (input, high, length, ch, liftAndShape, slope, slope * intensity);
        }

        hq.padChain (design::Regime::spark, block.getChannelPointer ((size_t) ch), numSamples, ch);
        juce::dsp::util::snapToZero (env);
    }
}
