#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loading built plug-ins through JUCE's own hosting, for the hosting tests and the benchmarks.
namespace kelvane::host
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double rate, int blockSize,
                                                     juce::String& error);

// LV2 plug-ins are found only in the standard folders (~/.lv2 and the system's), by URI.
std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri, double rate, int blockSize,
                                                    juce::String& error);

// Stereo in, stereo out, prepared: the way a host would run an effect.
bool prepareStereo (juce::AudioPluginInstance& plugin, double rate, int blockSize);

// The plug-in's buses, for messages.
juce::String describeBuses (const juce::AudioPluginInstance& plugin);

// Sets an attribute on the root of Kelvane's own state, inside the hosted state of either format
// (VST3 and LV2 each keep the plug-in's blob as one base-64 text of JUCE's form), and restores the
// result, as a host restores a project. False when no blob of Kelvane's is found.
bool setKelvaneStateAttribute (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& value);
} // namespace kelvane::host
