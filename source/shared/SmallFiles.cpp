#include "shared/SmallFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::files
{
juce::File userDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("OstrelleKelvane");
}

namespace
{
bool isRegular (const struct stat& info) { return S_ISREG (info.st_mode); }

// Owns a file descriptor for the length of one read.
struct Descriptor
{
    explicit Descriptor (int d) : fd (d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int fd;
};
} // namespace

std::optional<BoundedRead> readRegularFile (const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    // Checked before opening, because opening some devices already does something.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0 || ! isRegular (info))
        return std::nullopt;

    // Non-blocking so that a FIFO swapped in after the check cannot stall the open; the check
    // is then repeated on what was actually opened.
    Descriptor descriptor (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (descriptor.fd < 0 || ::fstat (descriptor.fd, &info) != 0 || ! isRegular (info))
        return std::nullopt;

    // One byte past the limit tells a file that fits from one that does not.
    juce::MemoryBlock buffer (maxBytes + 1);
    size_t filled = 0;

    while (filled < buffer.getSize())
    {
        const auto got = ::read (descriptor.fd, static_cast<char*> (buffer.getData()) + filled, buffer.getSize() - filled);
        if (got == 0)
            break;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += (size_t) got;
    }

    BoundedRead result;
    result.complete = filled <= maxBytes;
    result.bytes = juce::MemoryBlock (buffer.getData(), juce::jmin (filled, maxBytes));
    return result;
}

juce::String textFromBytes (const void* data, size_t size)
{
    // The framework's decoder reads one byte past a block that holds nothing but a byte-order
    // mark; a terminating zero keeps that read inside a copy of our own.
    juce::MemoryBlock terminated (size + 1, true);
    terminated.copyFrom (data, 0, size);
    return juce::String::createStringFromData (terminated.getData(), (int) size);
}
} // namespace kelvane::files
