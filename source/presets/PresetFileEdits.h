#pragma once

#include "presets/KelvanePreset.h"

#include <optional>
#include <string>

// A save changes the user preset file only where the change lies: one Preset element added at the
// end of the root or one taken out. Everything else (comments, attributes and elements a later
// version wrote, values this version would read differently) stays byte for byte.
namespace kelvane
{
// The text with the preset appended to the root, written as the whole-file writer writes it, in
// the line endings the text already uses. Nothing when the text has no root to append to.
std::optional<std::string> withPresetAdded (const std::string& text, const KelvanePreset& preset);

// The text without the root's presetIndex-th Preset element, and without the line it stood on
// when it had that line to itself. Nothing when there is no such element.
std::optional<std::string> withPresetRemoved (const std::string& text, int presetIndex);

// How many Preset elements the root holds, or nothing when the text cannot be outlined.
std::optional<int> countPresetElements (const std::string& text);
} // namespace kelvane
