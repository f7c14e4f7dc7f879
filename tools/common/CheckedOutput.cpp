/*
 * Carries writes from a stream, at the position it keeps, to a shared record that remembers the
 * first failure and how far the file should reach. Finishing syncs the file, compares that reach
 * with the size on disk and closes the descriptor; a write after that fails and is recorded too.
 */
#include "CheckedOutput.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvane::output
{
WriteRecord::~WriteRecord()
{
    if (fd >= 0)
        ::close (fd);
}

void WriteRecord::note (const juce::String& what)
{
    if (problem.isEmpty())
        problem = what;
}

void WriteRecord::noteErrno() { note (juce::String (std::strerror (errno))); }

bool WriteRecord::writeAt (juce::int64 offset, const void* data, size_t size)
{
    if (fd < 0)
        return note ("written to after it was closed"), false;

    const auto* bytes = static_cast<const char*> (data);

    // A full disk often shows first as a short write; only the next one reports why.
    for (size_t done = 0; done < size;)
    {
        const auto wrote = ::pwrite (fd, bytes + done, size - done, (off_t) (offset + (juce::int64) done));

        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return noteErrno(), false;
        // Without this, a write that takes nothing would leave done where it is and the loop could
        // run forever.
        if (wrote == 0)
            return note ("the disk took none of the data"), false;

        done += (size_t) wrote;
    }

    // A rewrite nearer the start does not shrink it: after 1000 bytes, 44 more written at offset 0
    // leave end at 1000.
    end = juce::jmax (end, offset + (juce::int64) size);
    return true;
}

bool WriteRecord::finish()
{
    if (finished)
        return ! failed();

    finished = true;
    struct stat info {};

    if (! failed() && ::fsync (fd) != 0)
        noteErrno();

    if (! failed() && ::fstat (fd, &info) != 0)
        noteErrno();
    else if (! failed() && (juce::int64) info.st_size != end)
        note ("the disk holds " + juce::String ((juce::int64) info.st_size) + " of its " + juce::String (end) + " bytes");

    // Some file systems report a failed write-back only here.
    if (::close (fd) != 0)
        noteErrno();

    // Keeps the destructor from closing the descriptor a second time, and lets writeAt recognise a
    // late write.
    fd = -1;
    return ! failed();
}

bool CheckedOutputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition < 0)
        return false;

    position = newPosition;
    return true;
}

bool CheckedOutputStream::write (const void* data, size_t size)
{
    if (! record->writeAt (position, data, size))
        return false;

    position += (juce::int64) size;
    return true;
}

bool CheckedOutputStream::writeRepeatedByte (juce::uint8 byte, size_t count)
{
    const std::vector<juce::uint8> bytes (count, byte);
    return write (bytes.data(), bytes.size());
}
} // namespace kelvane::output
