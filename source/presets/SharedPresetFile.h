#pragma once

#include "presets/UserPresetFile.h"

// Every instance of the plug-in, in this process or another, shares the one user preset file.
// So no window ever writes the list it read some time ago: each change is applied to the file as
// it is at that moment, under a lock that every instance takes, and written back whole.
namespace kelvane
{
// One change a window makes to the user's list.
struct PresetChange
{
    enum class Kind
    {
        add,   // append preset at the end
        remove // remove preset, the one the window showed at index (or the equal one nearest it)
    };

    Kind kind = Kind::add;
    KelvanePreset preset;
    int index = -1;
};

// Equal in every field; two values that are both not numbers count as equal.
bool samePreset (const KelvanePreset& a, const KelvanePreset& b);

// The position of the entry equal to preset nearest to index (the earlier one on a tie), or -1.
int findNearest (const std::vector<KelvanePreset>& presets, const KelvanePreset& preset, int index);

// Changes apply in order; removing a preset that is no longer there changes nothing.
void applyChanges (std::vector<KelvanePreset>& presets, const std::vector<PresetChange>& changes);

// The file's text with the changes applied one by one, each touching only its own preset, and
// presets (the text's list) with them. Nothing, and presets as they were, when the text cannot
// take a change or would then not read back as the list intended.
std::optional<std::string> applyChangesToText (const std::string& text, std::vector<KelvanePreset>& presets,
                                               const std::vector<PresetChange>& changes);

// What a window learns when it looks at the file or changes it.
struct UserPresetsSeen
{
    std::vector<KelvanePreset> presets; // the file's presets, with the changes applied
    juce::String unreadable;            // why a file that was there could not be read; empty otherwise
    std::optional<juce::File> setAside; // where that file was moved, whole, so that it is never written over
    juce::String notWritten;            // after changes: why the file does not hold them; empty when it does
};

// The presets as the file holds them now. A file that is there but cannot be read (not XML, too
// large, not a regular file) is moved aside, next to the file the path leads to, as
// "<name>.unreadable-<date>-<time><extension>"; a new list starts where it was.
UserPresetsSeen lookAtUserPresets (const juce::File& file);

// Reads the file as it is now (moving an unreadable one aside first), applies the changes and
// writes the result back whole, all under the lock. An unreadable file that cannot be moved aside
// is never replaced: the changes are then not written.
UserPresetsSeen changeUserPresets (const juce::File& file, const std::vector<PresetChange>& changes);

// How long a change waits for another instance that holds the lock before it gives up.
constexpr int presetLockWaitMs = 3000;
} // namespace kelvane
