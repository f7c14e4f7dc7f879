#pragma once

#include "processor/PluginProcessor.h"

#include <optional>

// A processor prepared like a host would, with helpers to set parameters through their objects.
struct HostedProcessor
{
    explicit HostedProcessor (int channels = 2, double rate = 48000.0, int blockSize = 512)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        processor.prepareToPlay (rate, blockSize);
    }

    void set (const juce::String& id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float get (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    Kelvane2AudioProcessor processor;
};

inline juce::AudioBuffer<float> noiseBuffer (int channels, int length, int seed = 3)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, 0.8f * (random.nextFloat() - 0.5f));
    return buffer;
}

// A play head that reports what the test tells it to.
struct FakePlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm, ppq;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        if (ppq)
            info.setPpqPosition (*ppq);
        return info;
    }
};
