#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

// The window preferences: one file per preference, holding the single character "1" or "0".
namespace kelvane::settings
{
// A preference file is one character; this leaves room for a line ending, a byte-order mark and
// stray spaces, and anything longer is not a preference.
constexpr size_t maxFileBytes = 64;

// On only when the text, decoded as the framework decodes text files and trimmed, is exactly "1".
bool flagFromBytes (const void* data, size_t size);

// Nothing when the path names no regular file that can be read: the preference keeps its value.
// A file longer than maxFileBytes reads as off, like any other text that is not "1".
std::optional<bool> readFlag (const juce::File& file);

// Creates the folder when missing and replaces the file with the one character. Failures are
// silent: the open window keeps the new setting, the old file stays.
void writeFlag (const juce::File& file, bool on);
} // namespace kelvane::settings
