#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A real disk that fills up: a tmpfs of a few pages mounted on a folder for as long as this lives.
// Mounting needs root; isMounted() says whether it worked and why() why not.
class SmallDisk
{
public:
    static constexpr size_t pageBytes = 4096;

    SmallDisk (const juce::File& mountPoint, size_t pages) : folder (mountPoint)
    {
        folder.createDirectory();
        const auto size = "size=" + std::to_string (pages * pageBytes);
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
        problem = mounted ? "" : std::strerror (errno);
    }

    ~SmallDisk()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
        folder.deleteRecursively();
    }

    bool isMounted() const { return mounted; }
    juce::String why() const { return "cannot mount a tmpfs (" + problem + "); a full disk needs root to make"; }

    // Takes whole pages with a file of its own, so that exactly `pages` fewer remain.
    bool fill (const juce::String& name, size_t pages) const
    {
        const juce::MemoryBlock bytes (pages * pageBytes, true);
        return pages == 0 || folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
    }

    SmallDisk (const SmallDisk&) = delete;
    SmallDisk& operator= (const SmallDisk&) = delete;

private:
    juce::File folder;
    bool mounted = false;
    juce::String problem;
};
