/*
 * Opens a regular file once and serves any number of independent streams from that single
 * descriptor. InputFile::open checks the kind of file on the open descriptor rather than on the
 * path, and records the size that later bounds each stream. Every stream shares ownership of the
 * Descriptor, so it is closed when the last InputFile copy or stream is gone.
 */
#include "InputFile.h"

#include "FileIdentity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::render
{
// Closes fd exactly once; copying is deleted because a second owner would close the same number
// again.
struct InputFile::Descriptor
{
    explicit Descriptor (int d) : fd (d) {}
    ~Descriptor() { ::close (fd); }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    const int fd;
};

namespace
{
class DescriptorInputStream : public juce::InputStream
{
public:
    DescriptorInputStream (std::shared_ptr<const void> owner, int descriptor, juce::int64 size)
        : keepOpen (std::move (owner)), fd (descriptor), length (size)
    {
    }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = juce::jlimit ((juce::int64) 0, length, newPosition);
        return true;
    }

    int read (void* destination, int maxBytes) override
    {
        // Near the end the request shrinks: at position 100 of 130, a request for 64 bytes wants
        // 30. A negative maxBytes wants none.
        const auto wanted = (size_t) juce::jlimit ((juce::int64) 0, length - position, (juce::int64) maxBytes);
        size_t got = 0;

        while (got < wanted)
        {
            // pread takes its offset as an argument and leaves the descriptor's own offset alone,
            // so streams sharing fd do not move each other.
            const auto n = ::pread (fd, static_cast<char*> (destination) + got, wanted - got, (off_t) (position + (juce::int64) got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // an error or a file cut short since it was opened: the caller sees fewer bytes
            got += (size_t) n;
        }

        position += (juce::int64) got;
        return (int) got;
    }

private:
    std::shared_ptr<const void> keepOpen;
    int fd;
    juce::int64 length, position = 0;
};
} // namespace

std::optional<InputFile> InputFile::open (const juce::File& file, juce::String& error)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return error = errno == ENOENT || errno == ENOTDIR ? juce::String ("no such file") : juce::String (std::strerror (errno)),
               std::nullopt;

    // Owned before the checks below, so their early returns close fd.
    auto descriptor = std::make_shared<const Descriptor> (fd);
    struct stat info {};

    if (::fstat (fd, &info) != 0)
        return error = juce::String (std::strerror (errno)), std::nullopt;

    if (const auto problem = inputKindProblem (info.st_mode))
        return error = *problem, std::nullopt;

    // A regular file now: its reads may wait for the disk like any other.
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    return InputFile (std::move (descriptor), (juce::int64) info.st_size);
}

std::unique_ptr<juce::InputStream> InputFile::createStream() const
{
    return std::make_unique<DescriptorInputStream> (descriptor, descriptor->fd, length);
}
} // namespace kelvane::render
