#include "engine/HighQuality.h"

#include <algorithm>

namespace kelvane::quality
{
namespace
{
using oversampling::ShaperNeeds;

// The rates each shaper needs before what it folds back lies below -90 dBc (the plain and spark
// shapers) or -50 dBc (the tube) for sines up to 9 kHz, found by measurement. The plain chain's
// input stage is gentle enough for twice 44.1 kHz and a short filter; the audible band's edge of
// the others sits close to 20 kHz, so a harmonic that is heard keeps its level within a fraction
// of a decibel.
constexpr ShaperNeeds gentleShaper { 88200.0, { 0.1, 60.0 } };
constexpr ShaperNeeds brightShaper { 176400.0, { 0.07, 75.0 } };
constexpr ShaperNeeds tubeShaper { 352800.0, { 0.07, 75.0 } };
} // namespace

void HighQualityShapers::prepare (double rate)
{
    plainInput.prepare (rate, gentleShaper);
    plainOutput.prepare (rate, brightShaper);
    spark.prepare (rate, brightShaper, true); // the lift listens to the high band
    danger.prepare (rate, tubeShaper);

    const auto plainLatency = plainInput.latencySamples() + plainOutput.latencySamples();
    latency = std::max ({ plainLatency, danger.latencySamples(), spark.latencySamples() });

    plainPad.prepare (latency - plainLatency);
    dangerPad.prepare (latency - danger.latencySamples());
    sparkPad.prepare (latency - spark.latencySamples());

    recentInput.prepare (latency);
    recentInputKept = false;
    for (auto& samples : warmUp)
        samples.assign ((size_t) latency, 0.0f);
    warmUpDone = latency;
}

void HighQualityShapers::remember (const float* samples, int numSamples, int ch) noexcept
{
    recentInput.feed (samples, numSamples, ch);
    recentInputKept = true;
}

void HighQualityShapers::passDelayed (float* samples, int numSamples, int ch) noexcept
{
    if (! recentInputKept)
        recentInput.reset();

    recentInput.process (samples, numSamples, ch);
    recentInputKept = true;
}

void HighQualityShapers::forget() noexcept { recentInputKept = false; }

void HighQualityShapers::startWarmUp (int numChannels) noexcept
{
    if (! recentInputKept)
        recentInput.reset();

    for (int ch = 0; ch < numChannels; ++ch)
        recentInput.snapshot (warmUp[(size_t) ch].data(), ch);

    warmUpDone = 0;
}

void HighQualityShapers::coverWarmUp (float* samples, int numSamples, int ch) const noexcept
{
    const auto count = std::min (numSamples, latency - warmUpDone);
    std::copy (warmUp[(size_t) ch].begin() + warmUpDone, warmUp[(size_t) ch].begin() + warmUpDone + count, samples);
}

void HighQualityShapers::advanceWarmUp (int numSamples) noexcept
{
    warmUpDone += std::min (numSamples, latency - warmUpDone);
}

void HighQualityShapers::resetChain (design::Regime regime) noexcept
{
    switch (regime)
    {
        case design::Regime::plain:
            plainInput.reset();
            plainOutput.reset();
            break;
        case design::Regime::danger: danger.reset(); break;
        case design::Regime::spark:  spark.reset(); break;
    }

    padFor (regime).reset();
}

void HighQualityShapers::padChain (design::Regime regime, float* samples, int numSamples, int ch) noexcept
{
    padFor (regime).process (samples, numSamples, ch);
}

oversampling::Delay& HighQualityShapers::padFor (design::Regime regime) noexcept
{
    switch (regime)
    {
        case design::Regime::danger: return dangerPad;
        case design::Regime::spark:  return sparkPad;
        case design::Regime::plain:  break;
    }

    return plainPad;
}
} // namespace kelvane::quality
