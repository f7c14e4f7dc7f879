#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

#include "CheckedOutput.h"

// Output files that appear whole or not at all. Each is written to a hidden file beside its
// target and renamed over it in one step once complete, so a reader never sees half a file and an
// existing file is replaced only by a finished one. Every tool writes through here: a write, the
// flush to the disk or the close that fails (a full disk) keeps the file from being committed.
namespace kelvane::output
{
// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the file being written before the tool dies of
// the signal, so an interrupted run leaves nothing behind.
void removeUnfinishedOnInterrupt();

// Why what the path names now cannot be replaced by a file: a folder, a pipe or a device is left
// as it is. Nothing when there is nothing there, a regular file or a symbolic link (the link
// itself is replaced, as rename replaces it).
std::optional<juce::String> replaceProblem (const juce::File& target);

class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile(); // removes the unfinished file unless it was committed

    // False when the hidden file could not be created; error() says why.
    bool isOpen() const { return record != nullptr; }
    const juce::String& error() const { return failure; }

    const juce::File& file() const { return temporary; }

    // A stream into the hidden file. Whatever becomes of the stream, each failure through it is
    // kept here and refuses the commit.
    std::unique_ptr<juce::OutputStream> openStream() const;

    // Flushes the file to the disk, checks that all of it is there and closes it; false with a
    // one-line error naming the target otherwise. Done by commit if not called before.
    bool finishWriting (juce::String& error);

    // Finishes writing and renames the file over the target.
    bool commit (juce::String& error);

private:
    juce::File target, temporary;
    juce::String failure;
    std::shared_ptr<WriteRecord> record;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};

// Writes a whole file through write(stream) and commits it; false with a one-line error otherwise.
bool writeWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error);

// As writeWhole, for a writer that takes the stream over (an audio format writer owns and deletes
// its stream).
bool writeWholeThrough (const juce::File& target, const std::function<bool (std::unique_ptr<juce::OutputStream>)>& write,
                        juce::String& error);
} // namespace kelvane::output
