#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <sys/types.h>

// The per-user files the plug-in keeps (preferences, user presets) and a safe way to read them.
namespace kelvane::files
{
// "OstrelleKelvane" in the per-user application data folder, shared by every instance.
juce::File userDataFolder();

struct BoundedRead
{
    juce::MemoryBlock bytes; // at most the limit asked for
    bool complete = false;   // false when the file holds more than the limit
};

// Reads at most maxBytes from a regular file. A FIFO, a device, a directory, a missing or an
// unreadable path gives nothing, without blocking: a host's window must never wait on a file.
std::optional<BoundedRead> readRegularFile (const juce::File& file, size_t maxBytes);

// The same, telling why nothing was read (an errno value; EINVAL for a path that is no regular file).
std::optional<BoundedRead> readRegularFile (const juce::File& file, size_t maxBytes, int& errorNumber);

// What a path names, resolved as the kernel resolves it: component by component from the
// current folder, following each symbolic link as it is met, so that ".." after a link leads to
// the parent of the folder the link points to (the framework's own paths drop "a/.." as text).
// The last component is followed too when finalLink says so; a chain that loops or runs longer
// than the kernel allows gives the path as written, which then fails where it is used.
enum class FinalLink
{
    keep,
    follow
};

juce::File resolvePath (const juce::String& path, FinalLink finalLink);

// What tells one version of a file from the next without reading it: which file it is (a writer
// that replaces it whole makes a new one), its size and the time of its last change.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator== (const FileStamp& other) const;
    bool operator!= (const FileStamp& other) const { return ! operator== (other); }
};

// Nothing when nothing is at the path (through links).
std::optional<FileStamp> stampOf (const juce::File& file);

// Bytes read from a file as text, in the encodings the framework recognises (UTF-8 with or
// without a byte-order mark, UTF-16 with one, otherwise Windows-1252).
juce::String textFromBytes (const void* data, size_t size);
} // namespace kelvane::files
