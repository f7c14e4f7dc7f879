#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

#include "presets/KelvanePreset.h"
#include "processor/PluginProcessor.h"

// Running audio through the processor the way a host does, for the command-line tools.
namespace kelvane::offline
{
// What the command line asked for; anything left out keeps the value the processor already holds.
struct Settings
{
    std::optional<int> speed;
    std::optional<int> mode;
    std::optional<float> vent;
    std::optional<float> duct;
    bool off = false;
    bool autoGain = false;
    bool highQuality = false;
};

// What applying the preset sets, as the panel applies it (a vent or duct that is no number takes
// a new preset's value).
Settings settingsOf (const KelvanePreset& preset);

// Through the parameter objects, as a host's automation arrives (so values snap to their steps).
void setParameter (Kelvane2AudioProcessor& processor, const juce::String& id, float value);
void applySettings (Kelvane2AudioProcessor& processor, const Settings& settings);

// The setting the processor holds, as the tools report it: "HIGH 99, vent 1.00, duct 0.00", then
// "auto-gain", "HQ" and "off" for the switches that are on.
juce::String describeSetting (Kelvane2AudioProcessor& processor);

// Sets the buses for the channel count and prepares, as a host does before playing.
void prepare (Kelvane2AudioProcessor& processor, int numChannels, double sampleRate, int blockSize);

// Processes the first numSamples of the buffer in place, in host-sized blocks.
void processInBlocks (Kelvane2AudioProcessor& processor, juce::AudioBuffer<float>& audio, int numSamples, int blockSize);

// Takes the processor's latency out of a stream of blocks: the first latency samples that come out
// are dropped and, once the input has ended, as many more are drawn from the processor by feeding
// it silence. Output sample i then lines up with input sample i, and the output is as long as the
// input.
class LatencyTrim
{
public:
    explicit LatencyTrim (int latencySamples) : toDrop (latencySamples), tail (latencySamples) {}

    // Drops what is still to be dropped from the front of the n samples just processed, moving the
    // rest to the front of the buffer; returns how many remain.
    int keep (juce::AudioBuffer<float>& audio, int n);
    int tailSamples() const noexcept { return tail; }

private:
    int toDrop, tail;
};

// Prepares for the buffer's channel count and processes it in place in blocks of blockSize, its
// latency taken out.
void render (Kelvane2AudioProcessor& processor, juce::AudioBuffer<float>& audio, double sampleRate, int blockSize);

// Writes a 32-bit float WAV beside the target and moves it into place only once complete.
bool writeWavAtomically (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate,
                         juce::String& error);
} // namespace kelvane::offline
