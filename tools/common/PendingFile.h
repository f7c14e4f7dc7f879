#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Output files that appear whole or not at all. Each is written to a hidden file beside its
// target and renamed over it in one step once complete, so a reader never sees half a file and an
// existing file is replaced only by a finished one.
namespace kelvane::output
{
// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the file being written before the tool dies of
// the signal, so an interrupted run leaves nothing behind.
void removeUnfinishedOnInterrupt();

class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile(); // removes the unfinished file unless it was committed

    // False when the hidden file could not be created; error() says why.
    bool isOpen() const { return temporary != juce::File(); }
    const juce::String& error() const { return failure; }

    const juce::File& file() const { return temporary; }
    std::unique_ptr<juce::FileOutputStream> openStream() const;

    // Flushes the finished file to disk and renames it over the target.
    bool commit (juce::String& error);

private:
    juce::File target, temporary;
    juce::String failure;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};

// Writes a whole file through write(stream) and commits it; false with a one-line error otherwise.
bool writeWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error);
} // namespace kelvane::output
