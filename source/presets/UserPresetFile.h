#pragma once

#include "presets/KelvanePreset.h"

#include <optional>

// The user preset file: "userPresets.xml" in the per-user folder, a UserPresets root with one
// Preset element per entry, written whole on every change.
namespace kelvane
{
juce::File userPresetsFile();

// The file's exact text: declaration, CR LF line endings, attributes in a fixed order.
juce::String userPresetsToText (const std::vector<KelvanePreset>& presets);

// Nothing when the text is not XML. The root's name is not checked; only Preset children count,
// and their values are kept as they are (limits apply when a preset is applied).
std::optional<std::vector<KelvanePreset>> userPresetsFromText (const juce::String& text);

// Nothing when the file is missing or not XML.
std::optional<std::vector<KelvanePreset>> readUserPresets (const juce::File& file);

// Writes a temporary file beside the target and moves it into place only when it is complete,
// so a full or read-only folder leaves the old file as it was. False when nothing was replaced.
bool writeUserPresets (const juce::File& file, const std::vector<KelvanePreset>& presets);

// A typed name made safe to show and store: trimmed, control characters and terminal escape
// sequences removed. Empty when nothing printable is left.
juce::String cleanPresetName (const juce::String& typed);
} // namespace kelvane
