#include "engine/SparkPass.h"

#include "engine/SectionLanes.h"
#include "engine/ShaperLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace kelvane::filters
{
namespace
{
struct SparkLanes
{
    SectionLanes duct;
    __m128 envelope, attack, riseShare, release, intensity, sensitivity, dry, shaperShare;

    explicit SparkLanes (const SparkPass& pass) noexcept
        : duct (*pass.duct), envelope (_mm_setr_ps (pass.envelope[0], pass.envelope[1], 0.0f, 0.0f)),
          attack (_mm_set1_ps (pass.attack)), riseShare (_mm_set1_ps (1.0f - pass.attack)),
          release (_mm_set1_ps (pass.release)), intensity (_mm_set1_ps (pass.intensity)),
          sensitivity (_mm_set1_ps (pass.sensitivity)), dry (_mm_set1_ps (1.0f - pass.shaperShare)),
          shaperShare (_mm_set1_ps (pass.shaperShare))
    {
    }

    __m128 process (__m128 x, SectionLanes& highPass) noexcept
    {
        x = duct.process (x);
        const auto high = highPass.process (x);

        // Peak follower: a one-pole rise toward the band's level, a pure exponential fall.
        const auto level = _mm_andnot_ps (_mm_set1_ps (-0.0f), high);
        const auto rising = _mm_add_ps (_mm_mul_ps (attack, envelope), _mm_mul_ps (riseShare, level));
        const auto falling = _mm_mul_ps (envelope, release);
        const auto rises = _mm_cmpgt_ps (level, envelope);
        envelope = _mm_or_ps (_mm_and_ps (rises, rising), _mm_andnot_ps (rises, falling));

        const auto lift = _mm_div_ps (_mm_mul_ps (high, intensity),
                                      _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (sensitivity, envelope)));
        const auto lifted = _mm_add_ps (x, lift);
        return _mm_add_ps (_mm_mul_ps (dry, lifted), _mm_mul_ps (shaperShare, shapers::softClip (lifted)));
    }

    void storeState (const SparkPass& pass, int numChannels) const noexcept
    {
        duct.storeState (*pass.duct, numChannels);

        alignas (16) float levels[4];
        _mm_store_ps (levels, envelope);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Cleared below the filters' flush level as they are, so that a silent track comes to rest.
            pass.envelope[ch] = levels[ch];
            juce::dsp::util::snapToZero (pass.envelope[ch]);
        }
    }
};

template <bool stereo>
void runLanes (const SparkPass& pass, SparkLanes& lanes, float* left, float* right, int numChannels,
               int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += pass.highPassChunk)
    {
        const auto end = std::min (start + pass.highPassChunk, numSamples);
        SectionLanes highPass (*pass.highPass);

        for (int i = start; i < end; ++i)
            storePair<stereo> (lanes.process (loadPair (left, right, i), highPass), left, right, i);

        highPass.storeState (*pass.highPass, numChannels);
    }
}
} // namespace

void runSparkPass (const SparkPass& pass, float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return;

    numChannels = std::min (numChannels, 2);
    SparkLanes lanes (pass);

    if (numChannels == 2)
        runLanes<true> (pass, lanes, channels[0], channels[1], numChannels, numSamples);
    else
        runLanes<false> (pass, lanes, channels[0], channels[0], numChannels, numSamples);

    lanes.storeState (pass, numChannels);
}
} // namespace kelvane::filters
