#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

#include "../common/OfflineRender.h"

// The unit's settings as the user keeps them: a state a host saved, a preset, then the flags,
// each later one overriding the earlier.
namespace kelvane::render
{
struct UnitSetup
{
    juce::MemoryBlock state; // empty: none
    std::optional<KelvanePreset> preset;
    offline::Settings flags;

    void applyTo (Kelvane2AudioProcessor& processor) const;
};

// The exact blob a host stores, read only from a regular file of a bounded size and only when the
// plug-in would load it; error names the file as the user gave it.
bool loadState (const juce::File& file, const juce::String& name, juce::MemoryBlock& state, juce::String& error);

// The presets a name is looked up in: the factory ones, then the user's own, in the panel's menu
// order; when the user's file exists but cannot be read, why (naming the file).
struct AvailablePresets
{
    std::vector<KelvanePreset> presets;
    juce::String userFileProblem;
};

AvailablePresets availablePresets();

// Among the factory presets, then the user's own, by name in any case and any script; the first
// of equal names wins, as in the panel's list.
std::optional<KelvanePreset> findPreset (const juce::String& name, juce::String& error);
} // namespace kelvane::render
