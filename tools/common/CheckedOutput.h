#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Output that is checked all the way to the disk: every write, the final flush and the close.
namespace kelvane::output
{
// Everything that happened to one file written through its descriptor. It is kept apart from the
// stream because an audio writer owns and destroys its stream, rewriting the header on the way
// out; a failure there must still be seen by whoever decides to keep the file.
class WriteRecord
{
public:
    explicit WriteRecord (int descriptor) : fd (descriptor) {}
    ~WriteRecord();

    // All of the bytes at the offset, or false with the failure recorded.
    bool writeAt (juce::int64 offset, const void* data, size_t size);

    // Flushes the file to the disk, checks that it holds every byte written and closes it; false
    // when that or any earlier write failed. Only the first call does the work.
    bool finish();

    bool failed() const { return problem.isNotEmpty(); }
    const juce::String& failure() const { return problem; } // the first one, e.g. "No space left on device"

private:
    void note (const juce::String& what);
    void noteErrno();

    int fd;
    juce::int64 end = 0; // one past the furthest byte written
    juce::String problem;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (WriteRecord)
};

// A stream over a WriteRecord's descriptor with no buffer of its own: each write has reached the
// file, or failed and been recorded, before it returns.
class CheckedOutputStream : public juce::OutputStream
{
public:
    explicit CheckedOutputStream (std::shared_ptr<WriteRecord> r) : record (std::move (r)) {}

    void flush() override {} // nothing is held back; the record flushes to the disk when it finishes
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t size) override;
    bool writeRepeatedByte (juce::uint8 byte, size_t count) override;

private:
    std::shared_ptr<WriteRecord> record;
    juce::int64 position = 0;
};
} // namespace kelvane::output
