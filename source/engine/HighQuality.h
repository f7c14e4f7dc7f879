#pragma once

#include "engine/KelvaneDesign.h"
#include "engine/Oversampling.h"

#include <array>
#include <vector>

// The shapers of every chain at raised rates, so that what they make above Nyquist no longer folds
// back, and the delays that bring the three chains to one latency: switching the mode never moves
// the sound in time.
namespace kelvane::quality
{
using oversampling::OversampledShaper;

class HighQualityShapers
{
public:
    void prepare (double rate);
    void resetChain (design::Regime regime) noexcept; // a chain starts again from silence

    int latencySamples() const noexcept { return latency; }

    // The most samples a shaper is handed at once, at its raised rate.
    static constexpr int maxRaisedChunk = OversampledShaper::chunkSamples * OversampledShaper::maxFactor;

    OversampledShaper plainInput, plainOutput, danger, spark;

    // The rest of the common latency, after the chain's own shapers.
    void padChain (design::Regime regime, float* samples, int numSamples, int ch) noexcept;

    // A chain that starts again has nothing to hand on for its first latency samples. Those
    // samples are the input from just before the start, delayed as everything is: after a mode
    // change, or after switching On, the sound goes on without a gap of silence. The recent input
    // is kept by every block that runs (remember), or that is only delayed while switched off
    // (passDelayed); forget() when neither kept it.
    void remember (const float* samples, int numSamples, int ch) noexcept;
    void passDelayed (float* samples, int numSamples, int ch) noexcept;
    void forget() noexcept;
    void startWarmUp (int numChannels) noexcept;
    void coverWarmUp (float* samples, int numSamples, int ch) const noexcept;
    void advanceWarmUp (int numSamples) noexcept;

    // A stage shapes at the raised rate when active, and only takes its delay when not.
    template <typename Shape>
    static void shapeOrDelay (OversampledShaper& stage, bool active, float* samples, int numSamples, int ch,
                              Shape&& shape, float slopeAtZero) noexcept
    {
        if (active)
            stage.process (samples, numSamples, ch, shape, slopeAtZero);
        else
            stage.bypass (samples, numSamples, ch);
    }

private:
    oversampling::Delay& padFor (design::Regime regime) noexcept;

    oversampling::Delay plainPad, dangerPad, sparkPad;
    int latency = 0;

    oversampling::Delay recentInput;
    bool recentInputKept = false;
    std::array<std::vector<float>, oversampling::maxChannels> warmUp;
    int warmUpDone = 0; // of latency samples
};
} // namespace kelvane::quality
