// processBlock in each regime next to a bare cascade of the biquads that regime must run, on the
// same buffers, so the figure that matters is the ratio: what the chain costs beyond its filters.
#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"
#include "shared/ParameterIds.h"

namespace
{
constexpr double commonRate = 48000.0, highRate = 192000.0;

struct Regime
{
    const char* name;
    int speed, mode;
    float duct;
    bool autoGain, automate;
    int biquadsPerChannel; // what the regime runs: the mandated filters
    double rate = commonRate;
    bool highQuality = false;
};

const Regime regimes[] = {
    { "low50", 50, 0, 0.0f, false, false, 5 },     // duct, shelf, bell, cut, low-pass
    { "high99", 99, 2, 0.0f, false, false, 5 },
    { "danger133", 133, 2, 0.5f, true, false, 6 }, // band high- and low-pass, two tone filters, shelf, DC
    { "spark99", 99, 3, 0.0f, false, false, 2 },   // duct and the high-band high-pass
    { "automated", 0, 0, 0.0f, true, true, 6 },    // worst case: a redesign on every block
    // At high rates the band's lower edge and the offset filter compute in double precision.
    { "danger133-192k", 133, 2, 0.5f, true, false, 6, highRate },
    // High quality beside each regime: the shapers oversampled, the same filters.
    { "low50-hq", 50, 0, 0.0f, false, false, 5, commonRate, true },
    { "high99-hq", 99, 2, 0.0f, false, false, 5, commonRate, true },
    { "danger133-hq", 133, 2, 0.5f, true, false, 6, commonRate, true },
    { "spark99-hq", 99, 3, 0.0f, false, false, 2, commonRate, true },
    { "automated-hq", 0, 0, 0.0f, true, true, 6, commonRate, true },
    { "danger133-192k-hq", 133, 2, 0.5f, true, false, 6, highRate, true },
};

juce::AudioBuffer<float> noise (int length)
{
    juce::Random random (5);
    juce::AudioBuffer<float> buffer (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
    return buffer;
}

void setParameter (Kelvane2AudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void processorBench (benchmark::State& state, const Regime& regime)
{
    const auto blockSize = (int) state.range (0);
    juce::ScopedJuceInitialiser_GUI juce;
    Kelvane2AudioProcessor processor;
    processor.prepareToPlay (regime.rate, blockSize);
    setParameter (processor, kelvane::ids::speed, (float) regime.speed);
    setParameter (processor, kelvane::ids::mode, (float) regime.mode);
    setParameter (processor, kelvane::ids::shape, regime.duct);
    processor.dangerAutoGain = regime.autoGain;
    processor.setHighQuality (regime.highQuality);
    auto buffer = noise (blockSize);
    const auto pristine = buffer;
    juce::MidiBuffer midi;
    int block = 0;

    auto* speed = processor.apvts.getRawParameterValue (kelvane::ids::speed);
    auto* mode = processor.apvts.getRawParameterValue (kelvane::ids::mode);
    auto* shape = processor.apvts.getRawParameterValue (kelvane::ids::shape);

    for (auto _ : state)
    {
        if (regime.automate)
        {
            // Host automation on every block: speed walks through danger and duct moves.
            ++block;
            *mode = 2.0f;
            *speed = (float) (100 + block % 67);
            *shape = (float) (block % 100) / 100.0f;
        }

        // Fresh input every block, as a host gives; the biquads below pay the same copy.
        buffer.makeCopyOf (pristine, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void biquadBench (benchmark::State& state, const Regime& regime)
{
    const auto blockSize = (int) state.range (0);
    auto coefficients = juce::dsp::IIR::Coefficients<float>::makePeakFilter (regime.rate, 3000.0f, 0.7f, 1.5f);
    std::vector<std::array<juce::dsp::IIR::Filter<float>, 2>> cascade ((size_t) regime.biquadsPerChannel);
    for (auto& pair : cascade)
        for (auto& f : pair)
            f.coefficients = coefficients;

    const auto pristine = noise (blockSize);
    auto buffer = pristine;
    juce::dsp::AudioBlock<float> block (buffer);

    for (auto _ : state)
    {
        buffer.makeCopyOf (pristine, true);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto channel = block.getSingleChannelBlock (ch);
            juce::dsp::ProcessContextReplacing<float> context (channel);
            for (auto& pair : cascade)
                pair[ch].process (context);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

const bool registered = [] {
    for (const auto& regime : regimes)
    {
        benchmark::RegisterBenchmark ((std::string ("kelvane/") + regime.name).c_str(), processorBench, regime)
            ->Arg (64)->Arg (512);
        benchmark::RegisterBenchmark ((std::string ("biquads/") + regime.name).c_str(), biquadBench, regime)
            ->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace

BENCHMARK_MAIN();
