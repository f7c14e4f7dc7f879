#include "engine/Oversampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace kelvane::oversampling
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double laterStepStopbandDb = 70.0;

// The modified Bessel function of order zero, by its power series (converges fast for the
// window's arguments).
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    const auto quarterSquare = x * x / 4.0;

    for (int k = 1; k < 64 && term > 1.0e-17 * sum; ++k)
    {
        term *= quarterSquare / ((double) k * (double) k);
        sum += term;
    }

    return sum;
}

// Kaiser's formulas for the window shape and the length that reach a stopband attenuation.
double kaiserBeta (double attenuationDb)
{
    if (attenuationDb > 50.0)
        return 0.1102 * (attenuationDb - 8.7);
    if (attenuationDb >= 21.0)
        return 0.5842 * std::pow (attenuationDb - 21.0, 0.4) + 0.07886 * (attenuationDb - 21.0);
    return 0.0;
}

int halfBandTapsFor (const HalfBandTarget& target)
{
    const auto kaiserLength = (int) std::ceil ((target.stopbandDb - 7.95) / (14.36 * target.transitionWidth)) + 1;
    const auto m = std::max (0, (kaiserLength - 3 + 3) / 4);
    return 4 * m + 3;
}

// out[k] = base[k] + sum over i of taps[i] (newest[k - i] + oldest[k + i]): a symmetric FIR folded
// onto its mirror taps. Eight outputs at a time are summed in registers over all taps, so each
// tap costs two loads and a multiply-add per output instead of a pass over the output buffer.
void foldedConvolve (const float* taps, int numTaps, const float* newest, const float* oldest, const float* base,
                     float baseGain, float* out, int n) noexcept
{
    int k = 0;

#if defined(__SSE2__)
    const auto gain = _mm_set1_ps (baseGain);

    for (; k + 8 <= n; k += 8)
    {
        auto low = _mm_setzero_ps(), high = _mm_setzero_ps();
        if (base != nullptr)
        {
            low = _mm_mul_ps (gain, _mm_loadu_ps (base + k));
            high = _mm_mul_ps (gain, _mm_loadu_ps (base + k + 4));
        }

        for (int i = 0; i < numTaps; ++i)
        {
            const auto tap = _mm_set1_ps (taps[i]);
            const auto* a = newest + k - i;
            const auto* b = oldest + k + i;
            low = _mm_add_ps (low, _mm_mul_ps (tap, _mm_add_ps (_mm_loadu_ps (a), _mm_loadu_ps (b))));
            high = _mm_add_ps (high, _mm_mul_ps (tap, _mm_add_ps (_mm_loadu_ps (a + 4), _mm_loadu_ps (b + 4))));
        }

        _mm_storeu_ps (out + k, low);
        _mm_storeu_ps (out + k + 4, high);
    }
#endif

    for (; k < n; ++k)
    {
        auto acc = base != nullptr ? baseGain * base[k] : 0.0f;
        for (int i = 0; i < numTaps; ++i)
            acc += taps[i] * (newest[k - i] + oldest[k + i]);
        out[k] = acc;
    }
}

// In-place chunk convolution helpers: history first, then the new samples.
void keepHistory (std::vector<float>& buffer, int historyLength, int numNew) noexcept
{
    std::memmove (buffer.data(), buffer.data() + numNew, sizeof (float) * (size_t) historyLength);
}
} // namespace

std::vector<double> designHalfBand (const HalfBandTarget& target)
{
    const auto numTaps = halfBandTapsFor (target);
    const auto centre = (numTaps - 1) / 2;
    const auto beta = kaiserBeta (target.stopbandDb);
    const auto windowNorm = besselI0 (beta);

    std::vector<double> h ((size_t) numTaps, 0.0);
    double sideSum = 0.0;

    for (int j = 0; j < numTaps; ++j)
    {
        const auto offset = j - centre;

        if (offset == 0 || offset % 2 == 0)
            continue;

        const auto r = (double) offset / (double) centre;
        const auto window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / windowNorm;
        const auto x = pi * offset / 2.0;
        h[(size_t) j] = 0.5 * std::sin (x) / x * window;
        sideSum += h[(size_t) j];
    }

    // The interpolated half of the doubled signal must pass DC unchanged, as the other half does.
    for (auto& tap : h)
        tap *= 0.5 / sideSum;

    h[(size_t) centre] = 0.5;
    return h;
}

void HalfBandStage::prepare (const HalfBandTarget& target, int maxInputSamples, bool delayInnerBySample)
{
    const auto h = designHalfBand (target);
    halfTaps = ((int) h.size() + 1) / 4; // m + 1
    padInner = delayInnerBySample;

    sideTaps.resize ((size_t) halfTaps);
    upTaps.resize ((size_t) halfTaps);
    for (int i = 0; i < halfTaps; ++i)
    {
        sideTaps[(size_t) i] = (float) h[(size_t) (2 * i)];
        upTaps[(size_t) i] = 2.0f * sideTaps[(size_t) i]; // the zero-stuffed input carries half the level
    }

    const auto span = 2 * halfTaps - 1; // 2m + 1

    for (auto& state : channels)
    {
        state.upHistory.assign ((size_t) (span + maxInputSamples), 0.0f);
        state.evenHistory.assign ((size_t) (span + maxInputSamples), 0.0f);
        state.oddHistory.assign ((size_t) (halfTaps + maxInputSamples), 0.0f);
        state.innerCarry = 0.0f;
    }

    scratch.assign ((size_t) maxInputSamples, 0.0f);
}

void HalfBandStage::reset() noexcept
{
    for (auto& state : channels)
    {
        std::fill (state.upHistory.begin(), state.upHistory.end(), 0.0f);
        std::fill (state.evenHistory.begin(), state.evenHistory.end(), 0.0f);
        std::fill (state.oddHistory.begin(), state.oddHistory.end(), 0.0f);
        state.innerCarry = 0.0f;
    }
}

// Even outputs: sum over i of 2 h[2i] (x[n - i] + x[n - 2m - 1 + i]); odd outputs: x[n - m].
void HalfBandStage::up (const float* in, float* out, int numSamples, int ch) noexcept
{
    auto& history = channels[(size_t) ch].upHistory;
    const auto span = 2 * halfTaps - 1;
    const auto m = halfTaps - 1;
    auto* x = history.data();
    auto* even = scratch.data();

    std::memcpy (x + span, in, sizeof (float) * (size_t) numSamples);
    foldedConvolve (upTaps.data(), halfTaps, x + span, x, nullptr, 0.0f, even, numSamples);

    for (int k = 0; k < numSamples; ++k)
    {
        out[2 * k] = even[k];
        out[2 * k + 1] = x[span + k - m];
    }

    keepHistory (history, span, numSamples);
}

// y[n] = sum over i of h[2i] (e[n - i] + e[n - 2m - 1 + i]) + 0.5 o[n - m - 1], where e and o are
// the even and odd samples of the doubled signal.
void HalfBandStage::down (const float* in, float* out, int numSamples, int ch) noexcept
{
    auto& state = channels[(size_t) ch];
    const auto span = 2 * halfTaps - 1;
    auto* e = state.evenHistory.data();
    auto* o = state.oddHistory.data();

    if (padInner)
    {
        // One sample later at the doubled rate: the inner side's delay becomes even, so this
        // stage's own delay stays a whole number of outer samples.
        e[span] = state.innerCarry;
        o[halfTaps] = in[0];

        for (int k = 1; k < numSamples; ++k)
        {
            e[span + k] = in[2 * k - 1];
            o[halfTaps + k] = in[2 * k];
        }

        state.innerCarry = in[2 * numSamples - 1];
    }
    else
    {
        for (int k = 0; k < numSamples; ++k)
        {
            e[span + k] = in[2 * k];
            o[halfTaps + k] = in[2 * k + 1];
        }
    }

    foldedConvolve (sideTaps.data(), halfTaps, e + span, e, o, 0.5f, out, numSamples);

    keepHistory (state.evenHistory, span, numSamples);
    keepHistory (state.oddHistory, halfTaps, numSamples);
}

void Delay::prepare (int lengthSamples)
{
    delaySamples = std::max (0, lengthSamples);

    for (auto& ring : rings)
        ring.assign ((size_t) std::max (1, delaySamples), 0.0f);

    positions.fill (0);
}

void Delay::reset() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);

    positions.fill (0);
}

// Visits the ring from the current position in at most two straight runs covering numSamples,
// then moves the position on: step (offset into the block, run length, ring at the run).
template <typename Step>
void Delay::walk (int numSamples, int ch, Step&& step) noexcept
{
    if (delaySamples == 0)
        return;

    auto* ring = rings[(size_t) ch].data();
    auto position = positions[(size_t) ch];

    for (int done = 0; done < numSamples;)
    {
        const auto run = std::min (numSamples - done, delaySamples - position);
        step (done, run, ring + position);
        done += run;
        position = position + run == delaySamples ? 0 : position + run;
    }

    positions[(size_t) ch] = position;
}

// Swaps the samples with the ring's oldest ones.
void Delay::process (float* samples, int numSamples, int ch) noexcept
{
    walk (numSamples, ch, [samples] (int at, int run, float* ring) { std::swap_ranges (samples + at, samples + at + run, ring); });
}

void Delay::feed (const float* samples, int numSamples, int ch) noexcept
{
    walk (numSamples, ch, [samples] (int at, int run, float* ring) { std::copy (samples + at, samples + at + run, ring); });
}

void Delay::snapshot (float* oldestFirst, int ch) const noexcept
{
    const auto& ring = rings[(size_t) ch];
    const auto position = positions[(size_t) ch];
    std::copy (ring.begin() + position, ring.begin() + delaySamples, oldestFirst);
    std::copy (ring.begin(), ring.begin() + position, oldestFirst + (delaySamples - position));
}

void OversampledShaper::prepare (double hostRate, const ShaperNeeds& needs, bool withSide)
{
    rateFactor = 1;
    while (rateFactor < maxFactor && hostRate * rateFactor < needs.minimumRateHz)
        rateFactor *= 2;

    std::vector<HalfBandTarget> targets;

    // The first step carries the audible band's edge; every later one only has to keep the images
    // of the band it was handed (which reach a little past the host's Nyquist) apart.
    const auto bandTop = 0.5 + needs.firstStep.transitionWidth; // in host-rate units
    for (int step = 1; step < rateFactor; step *= 2)
    {
        if (step == 1)
        {
            targets.push_back (needs.firstStep);
            continue;
        }

        const auto passEdge = bandTop / (2.0 * step);
        targets.push_back ({ 0.5 - 2.0 * passEdge, laterStepStopbandDb });
    }

    for (auto& target : targets)
        target.transitionWidth = std::clamp (target.transitionWidth, 0.02, 0.45);

    // Innermost first: each stage learns whether what it wraps takes an odd number of its inner
    // samples, and pads that to even.
    stages.assign (targets.size(), HalfBandStage {});
    int innerDelay = 0;

    for (auto s = (int) targets.size() - 1; s >= 0; --s)
    {
        const auto pad = innerDelay % 2 != 0;
        stages[(size_t) s].prepare (targets[(size_t) s], chunkSamples << s, pad);
        innerDelay = stages[(size_t) s].roundTripSamples() + (innerDelay + (pad ? 1 : 0)) / 2;
    }

    latency = innerDelay;

    levels.assign (stages.size(), {});
    for (size_t s = 0; s < stages.size(); ++s)
        levels[s].assign ((size_t) (chunkSamples << (s + 1)), 0.0f);

    sideStages = withSide ? stages : std::vector<HalfBandStage> {};
    sideLevels = withSide ? levels : Levels {};
    sideDry.prepare (withSide ? latency : 0);

    residue.assign ((size_t) (chunkSamples * rateFactor), 0.0f);
    added.assign ((size_t) chunkSamples, 0.0f);
    dry.prepare (latency);
}

void OversampledShaper::reset() noexcept
{
    silenceStages();
    dry.reset();
    sideDry.reset();
}

void OversampledShaper::addDelayedSide (float* samples, const float* side, int length, int ch, float gain) noexcept
{
    auto* delayed = added.data();
    std::copy (side, side + length, delayed);
    sideDry.process (delayed, length, ch);

    for (int i = 0; i < length; ++i)
        samples[i] += gain * delayed[i];
}

void OversampledShaper::silenceStages() noexcept
{
    for (auto& stage : stages)
        stage.reset();
    for (auto& stage : sideStages)
        stage.reset();

    stagesSilent = true;
}

void OversampledShaper::bypass (float* samples, int numSamples, int ch) noexcept
{
    if (! stagesSilent)
        silenceStages();

    dry.process (samples, numSamples, ch);
}

int OversampledShaper::raise (std::vector<HalfBandStage>& through, Levels& into, const float* in, int length,
                              int ch) noexcept
{
    const float* source = in;

    for (size_t s = 0; s < through.size(); ++s)
    {
        through[s].up (source, into[s].data(), length, ch);
        source = into[s].data();
        length *= 2;
    }

    return length;
}

const float* OversampledShaper::raiseSide (const float* in, int length, int ch) noexcept
{
    raise (sideStages, sideLevels, in, length, ch);
    return sideLevels.back().data();
}

void OversampledShaper::lower (float* out, int length, int ch) noexcept
{
    for (auto s = (int) stages.size() - 1; s >= 0; --s)
    {
        const auto outerLength = length << s;
        auto* destination = s == 0 ? out : levels[(size_t) s - 1].data();
        stages[(size_t) s].down (levels[(size_t) s].data(), destination, outerLength, ch);
    }
}
} // namespace kelvane::oversampling
