#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// An input held open from the moment it is checked. The header checks and the audio reader all
// read through this one descriptor, so a file swapped in under the same name later (a pipe that
// would keep the run waiting) is never what is read.
namespace kelvane::render
{
class InputFile
{
public:
    // Opens without waiting, so a pipe cannot stall the open, and refuses anything but a regular
    // file (error says why); reads then wait for the disk as usual.
    static std::optional<InputFile> open (const juce::File& file, juce::String& error);

    // A stream with a position of its own; any number may read the file side by side. Its length
    // is the file's when it was opened.
    std::unique_ptr<juce::InputStream> createStream() const;

private:
    struct Descriptor;

    InputFile (std::shared_ptr<const Descriptor> d, juce::int64 size) : descriptor (std::move (d)), length (size) {}

    std::shared_ptr<const Descriptor> descriptor;
    juce::int64 length = 0;
};
} // namespace kelvane::render
