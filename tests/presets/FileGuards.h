#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <sys/resource.h>

// Makes every write past `bytes` fail, as on a full disk. Works for root too, where a read-only
// folder would not stop anything.
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN); // the write then fails instead of ending the run
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

inline juce::MemoryBlock bytesOf (const char* text) { return { text, std::strlen (text) }; }

// Writes in place: replaceWithText goes through a temporary file whose longer name a name near the
// system's limit leaves no room for.
inline bool writeInPlace (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream out (file);
    return out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && out.writeText (text, false, false, nullptr);
}
