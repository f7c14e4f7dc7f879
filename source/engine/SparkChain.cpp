#include "engine/FilterPairs.h"
#include "engine/Waveshapers.h"

#include <cmath>

using namespace kelvane;

namespace
{
constexpr float sparkShaperShare = 0.12f;
constexpr float envelopeSensitivity = 25.0f; // an envelope of 0.04 (about -28 dBFS) halves the lift
constexpr int chunkSamples = 256;             // stack scratch: works for any block size, no allocation

struct Detector
{
    float attack, riseShare, release;

    float next (float env, float high) const noexcept
    {
        const auto level = std::abs (high);
        return level > env ? attack * env + riseShare * level : env * release;
    }

    // Peak follower: one-pole rise toward |h|, pure exponential fall. Both branches are computed
    // and then selected, so noisy material costs no mispredictions. The channels' chains are
    // independent, so running them side by side hides each one's latency.
    template <int numChannels>
    void follow (const float (&high)[2][chunkSamples], float (&envelope)[2][chunkSamples], float (&env)[2],
                 int length) const noexcept
    {
        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto level = std::abs (high[ch][i]);
                const auto rising = attack * env[ch] + riseShare * level;
                const auto falling = env[ch] * release;
                env[ch] = level > env[ch] ? rising : falling;
                envelope[ch][i] = env[ch];
            }
    }
};
} // namespace

void KelvaneDSP::processSpark (juce::dsp::AudioBlock<float>& block, int numChannels, int speed, float b,
                               HighQuality* hq)
{
    const auto intensity = design::sparkIntensity (speed);
    const auto numSamples = (int) block.getNumSamples();
    const Detector detector { sparkAttack, 1.0f - sparkAttack, sparkRelease };
    const auto shaperShare = speed != 0 ? sparkShaperShare * b : 0.0f;

    filters::run (std::array { &ductBell }, block, numChannels);

    if (numSamples == 0)
        return;

    if (hq != nullptr)
    {
        processSparkRaised (block, numChannels, intensity, shaperShare, *hq);
        return;
    }

    float env[2] = { sparkEnvelope[0], sparkEnvelope[1] };
    float high[2][chunkSamples], envelope[2][chunkSamples];

    // The high band depends only on the input, so it is filtered a chunk at a time; each added
    // sample then uses the envelope of that very sample.
    for (int start = 0; start < numSamples; start += chunkSamples)
    {
        const auto length = std::min (chunkSamples, numSamples - start);
        const auto chunk = block.getSubBlock ((size_t) start, (size_t) length);

        const filters::ChannelPointers input (chunk, numChannels);
        float* highChannels[] = { high[0], high[1] };
        filters::runChain (std::array { &sparkHighPass }, input.pointers.data(), highChannels, numChannels, length);

        if (numChannels == 2)
            detector.follow<2> (high, envelope, env, length);
        else
            detector.follow<1> (high, envelope, env, length);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = chunk.getChannelPointer ((size_t) ch);

            // The lift and the final shaper in one pass; at speed 0 both are exactly the identity.
            for (int i = 0; i < length; ++i)
            {
                const auto lifted = out[i] + high[ch][i] * intensity / (1.0f + envelopeSensitivity * envelope[ch][i]);
                out[i] = (1.0f - shaperShare) * lifted + shaperShare * shapers::softClip (lifted);
            }
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Cleared below the filters' flush level as they are, so that a silent track comes to rest.
        sparkEnvelope[ch] = env[ch];
        juce::dsp::util::snapToZero (sparkEnvelope[ch]);
    }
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
