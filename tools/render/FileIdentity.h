#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/stat.h>

// Which file a path names, whatever the spelling: two paths name the same file when they reach
// the same device and inode, through any symbolic links and hard links.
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
} // namespace kelvane::render
