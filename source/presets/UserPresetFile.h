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

// Nothing when the text is not XML, nests deeper than the outline allows or declares a document
// type. The root's name is not checked; only Preset children count, and their values are kept as
// they are (limits apply when a preset is applied).
std::optional<std::vector<KelvanePreset>> userPresetsFromText (const juce::String& text);

// What reading the file found. A file that is there but cannot be read is told apart from no
// file at all, so that nothing ever writes over it as if it were empty.
struct UserPresetFileContents
{
    enum class Status
    {
        missing,
        read,
        unreadable
    };

    Status status = Status::missing;
    std::vector<KelvanePreset> presets; // only when read
    juce::String problem;               // only when unreadable: why, as "it is larger than 16 MB"

    // Only when read: the file as UTF-8 text, and what precedes it on disk (a byte-order mark),
    // so that a save can edit the text and write back every byte it did not change. A file in
    // another encoding is written back as UTF-8.
    std::string text;
    std::string byteOrderMark;

    // Only when unreadable: whether it is a regular file, the only kind ever moved aside.
    bool isRegularFile = false;
};

// Why the path (through symbolic links) leads to something that can never hold presets: a folder,
// a device, a loop of links. Nothing for a regular file or no file at all. Looks, never reads.
std::optional<juce::String> whyNoRegularFile (const juce::File& file);

// Reads the file a path leads to (through symbolic links), never more than maxUserPresetFileBytes.
UserPresetFileContents readUserPresetFile (const juce::File& file);

// The same for the bytes of a file already read (status read or unreadable).
UserPresetFileContents readUserPresetBytes (const void* data, size_t size);

// The presets, or nothing when the file is missing or cannot be read.
std::optional<std::vector<KelvanePreset>> readUserPresets (const juce::File& file);

// Far more presets than anyone keeps (well over 100,000 typical entries).
constexpr size_t maxUserPresetFileBytes = 16 * 1024 * 1024;

// The file a path finally names, through any chain of symbolic links; the path itself when it is
// no link (or a link that leads nowhere readable). Writing there keeps the links in place.
juce::File followLinks (const juce::File& file);

// Writes a temporary file beside the file the path leads to and renames it over that file only
// when it is complete, so a full or read-only folder leaves the old file as it was and a link
// stays a link. Fails with a reason when nothing was replaced.
juce::Result writeUserPresets (const juce::File& file, const std::vector<KelvanePreset>& presets);

// The same, for the file's exact bytes.
juce::Result writeUserPresetBytes (const juce::File& file, const std::string& bytes);

// A typed name made safe to show and store: trimmed, control characters and terminal escape
// sequences removed. Empty when nothing printable is left.
juce::String cleanPresetName (const juce::String& typed);
} // namespace kelvane
