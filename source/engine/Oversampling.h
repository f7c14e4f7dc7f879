#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Running a waveshaper at a multiple of the host rate, so that the harmonics it makes above the
// host's Nyquist frequency are filtered away instead of folding back into the audible band.
// Linear phase throughout, and every latency a whole number of host samples, so the signal can be
// lined up with a plain delay of itself.
namespace kelvane::oversampling
{
constexpr int maxChannels = 2;

// A half-band low-pass, with the transition band centred on a quarter of the rate it runs at.
// Widths are fractions of that rate.
struct HalfBandTarget
{
    double transitionWidth, stopbandDb;
};

// Kaiser-windowed: 4m + 3 taps, symmetric, zero at every even distance from the centre tap (0.5).
// Both polyphase halves have unity gain at DC.
std::vector<double> designHalfBand (const HalfBandTarget& target);

// Doubles the rate of a signal, and halves it again after the shaper, with one half-band design.
// The interpolated half of the doubled signal is a short convolution; the other half is the input
// itself, delayed. Works in chunks of up to maxInputSamples (host side), nothing allocated after
// prepare.
class HalfBandStage
{
public:
    void prepare (const HalfBandTarget& target, int maxInputSamples, bool delayInnerBySample);
    void reset() noexcept;

    // Samples at the outer rate from input to output for up() then down(), with the inner side
    // taking no time of its own: 2m + 1, plus half the inner delay when it is padded.
    int roundTripSamples() const noexcept { return 2 * halfTaps - 1; }

    void up (const float* in, float* out, int numSamples, int ch) noexcept;   // out holds 2 numSamples
    void down (const float* in, float* out, int numSamples, int ch) noexcept; // in holds 2 numSamples

private:
    // The m + 1 distinct non-zero side taps, h[2i] for i = 0..m; each meets its mirror image.
    std::vector<float> sideTaps, upTaps;
    int halfTaps = 0; // m + 1
    bool padInner = false;

    struct ChannelState
    {
        std::vector<float> upHistory, evenHistory, oddHistory;
        float innerCarry = 0.0f;
    };

    std::array<ChannelState, maxChannels> channels;
    std::vector<float> scratch;
};

// A whole number of samples of delay, per channel.
class Delay
{
public:
    void prepare (int lengthSamples);
    void reset() noexcept;
    void process (float* samples, int numSamples, int ch) noexcept;
    void feed (const float* samples, int numSamples, int ch) noexcept; // stores, hands nothing out
    void snapshot (float* oldestFirst, int ch) const noexcept;          // all it holds, oldest first

private:
    template <typename Step>
    void walk (int numSamples, int ch, Step&& step) noexcept;

    int delaySamples = 0;
    std::array<std::vector<float>, maxChannels> rings;
    std::array<int, maxChannels> positions {};
};

// How hard a stage shapes, and so how high its shaper must run before it folds nothing audible.
struct ShaperNeeds
{
    double minimumRateHz;   // the oversampled rate the shaper needs
    HalfBandTarget firstStep; // the one step that separates the audible band from what must go
};

// One waveshaper run at a multiple of the host rate. Only what the shaper adds beyond its
// small-signal gain (its residue) goes through the rate-change filters; the input, scaled by that
// gain, takes a plain delay of the same length. Small signals therefore come out exactly as the
// plain shaper gives them, only later, whatever the filters do near Nyquist.
class OversampledShaper
{
public:
    static constexpr int chunkSamples = 64;
    static constexpr int maxFactor = 32;

    void prepare (double hostRate, const ShaperNeeds& needs, bool withSide = false);
    void reset() noexcept;

    // shape (float* samples, int count) shapes samples in place, at whatever rate it is handed;
    // linearGain is its slope at zero.
    template <typename Shape>
    void process (float* samples, int numSamples, int ch, Shape&& shape, float linearGain = 1.0f) noexcept
    {
        processChunks (samples, nullptr, numSamples, ch, [&shape] (float* s, const float*, int n) { shape (s, n); },
                       { linearGain, 0.0f });
    }

    // The same for a shaper that also listens to a second signal, raised alongside the first
    // (prepare with a side): shape (float* samples, const float* side, int count). For small
    // signals it gives linearGain times the samples plus sideGain times the side.
    template <typename Shape>
    void processWithSide (float* samples, const float* side, int numSamples, int ch, Shape&& shape,
                          float linearGain, float sideGain) noexcept
    {
        processChunks (samples, side, numSamples, ch, shape, { linearGain, sideGain });
    }

    // The shaper left out (it would be the identity): the signal only takes the delay, and the
    // filters start again from silence when shaping resumes.
    void bypass (float* samples, int numSamples, int ch) noexcept;

    int factor() const noexcept { return rateFactor; }
    int latencySamples() const noexcept { return latency; }

private:
    struct Linear
    {
        float gain, sideGain;
    };

    template <typename Shape>
    void processChunks (float* samples, const float* side, int numSamples, int ch, Shape&& shape,
                        Linear linear) noexcept
    {
        if (stages.empty())
        {
            shape (samples, side, numSamples);
            return;
        }

        stagesSilent = false;

        for (int start = 0; start < numSamples; start += chunkSamples)
        {
            const auto length = numSamples - start < chunkSamples ? numSamples - start : chunkSamples;
            const auto highLength = raise (stages, levels, samples + start, length, ch);
            const auto* highSide = side != nullptr ? raiseSide (side + start, length, ch) : nullptr;
            auto* high = levels.back().data();
            auto* straight = residue.data();

            for (int i = 0; i < highLength; ++i)
                straight[i] = linear.gain * high[i];
            if (highSide != nullptr)
                for (int i = 0; i < highLength; ++i)
                    straight[i] += linear.sideGain * highSide[i];

            shape (high, highSide, highLength);

            for (int i = 0; i < highLength; ++i)
                high[i] -= straight[i];

            lower (added.data(), length, ch);
            dry.process (samples + start, length, ch);

            for (int i = 0; i < length; ++i)
                samples[start + i] = linear.gain * samples[start + i] + added[(std::size_t) i];

            if (side != nullptr)
                addDelayedSide (samples + start, side + start, length, ch, linear.sideGain);
        }
    }

    void addDelayedSide (float* samples, const float* side, int length, int ch, float gain) noexcept;

    using Levels = std::vector<std::vector<float>>;
    // Raises in through every stage; returns the length at the top rate.
    static int raise (std::vector<HalfBandStage>& through, Levels& into, const float* in, int length, int ch) noexcept;
    const float* raiseSide (const float* in, int length, int ch) noexcept;
    void lower (float* out, int length, int ch) noexcept;
    void silenceStages() noexcept;

    std::vector<HalfBandStage> stages, sideStages;
    Levels levels, sideLevels; // the signal at each raised rate
    std::vector<float> residue, added;
    Delay dry, sideDry;
    int rateFactor = 1;
    int latency = 0;
    bool stagesSilent = true;
};
} // namespace kelvane::oversampling
