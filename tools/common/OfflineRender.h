#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

#include "processor/PluginProcessor.h"

// Running audio through the processor the way a host does, for the command-line tools.
namespace kelvane::offline
{
struct Settings
{
    std::optional<int> speed;
    std::optional<int> mode;
    std::optional<float> vent;
    std::optional<float> duct;
    bool off = false;
    bool autoGain = false;
};

// Through the parameter objects, as a host's automation arrives (so values snap to their steps).
void setParameter (Kelvane2AudioProcessor& processor, const juce::String& id, float value);
void applySettings (Kelvane2AudioProcessor& processor, const Settings& settings);

// Prepares for the buffer's channel count and processes it in place in blocks of blockSize.
void render (Kelvane2AudioProcessor& processor, juce::AudioBuffer<float>& audio, double sampleRate, int blockSize);

// Writes a 32-bit float WAV next to the target and moves it into place only once complete.
bool writeWavAtomically (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate,
                         juce::String& error);
} // namespace kelvane::offline
