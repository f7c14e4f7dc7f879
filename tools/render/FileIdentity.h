#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

// Which file a path names, whatever the spelling: two paths name the same file when they reach
// the same device and inode, through any symbolic links and hard links. And whether it is a file.
namespace kelvane::render
{
struct FileIdentity
{
    dev_t device;
    ino_t inode;

    bool operator== (const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// Nothing when nothing exists at the path.
inline std::optional<FileIdentity> identityOf (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return FileIdentity { info.st_dev, info.st_ino };
}

// Why a path cannot be read as a file, or nothing when it names a regular file (through links).
// Checked before opening, because opening a pipe waits for a writer and a device never ends.
inline std::optional<juce::String> regularFileProblem (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("no such file") : juce::String (std::strerror (errno));

    if (S_ISREG (info.st_mode))
        return {};

    if (S_ISDIR (info.st_mode))
        return juce::String ("it is a folder, not a file");

    if (S_ISFIFO (info.st_mode))
        return juce::String ("it is a pipe, not a regular file (save the stream to a file first)");

    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return juce::String ("it is a device, not a regular file");

    return juce::String ("it is not a regular file");
}
} // namespace kelvane::render
