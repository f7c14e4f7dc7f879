#pragma once

#include <juce_core/juce_core.h>

#include "shared/FileKind.h"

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

// Why a file of this kind cannot be read as an input; nothing for a regular file.
inline std::optional<juce::String> inputKindProblem (mode_t mode)
{
    const auto problem = files::notRegularBecause (mode);
    return problem && S_ISFIFO (mode) ? *problem + " (save the stream to a file first)" : problem;
}

// Why a path cannot be read as a file, or nothing when it names a regular file (through links).
// Checked before opening, because opening a pipe waits for a writer and a device never ends.
inline std::optional<juce::String> regularFileProblem (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("no such file") : juce::String (std::strerror (errno));

    return inputKindProblem (info.st_mode);
}
} // namespace kelvane::render
