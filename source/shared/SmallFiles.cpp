#include "shared/SmallFiles.h"

#include <cerrno>
#include <climits>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>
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

namespace
{
// As many links as the kernel follows in one lookup before it reports a loop.
constexpr int maxLinksFollowed = 40;

void pushComponentsInFront (std::deque<std::string>& pending, const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;

    while (start <= path.size())
    {
        const auto end = std::min (path.find ('/', start), path.size());
        if (end > start)
            parts.push_back (path.substr (start, end - start));
        start = end + 1;
    }

    pending.insert (pending.begin(), parts.begin(), parts.end());
}

std::string parentOf (const std::string& folder)
{
    const auto slash = folder.find_last_of ('/');
    return slash == 0 || slash == std::string::npos ? std::string ("/") : folder.substr (0, slash);
}

std::string childOf (const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::optional<std::string> currentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd (buffer, sizeof (buffer)) != nullptr ? std::optional<std::string> (buffer) : std::nullopt;
}

std::optional<std::string> linkText (const std::string& path)
{
    char buffer[PATH_MAX];
    const auto length = ::readlink (path.c_str(), buffer, sizeof (buffer));
    return length > 0 && (size_t) length < sizeof (buffer) ? std::optional<std::string> (std::string (buffer, (size_t) length))
                                                           : std::nullopt;
}
} // namespace

juce::File resolvePath (const juce::String& path, FinalLink finalLink)
{
    const auto written = path.toStdString();
    const auto asWritten = [&path] { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };

    if (written.empty())
        return {};

    std::string resolved = "/";
    if (written.front() != '/')
    {
        const auto here = currentFolder();
        if (! here)
            return asWritten();
        resolved = *here;
    }

    std::deque<std::string> pending;
    pushComponentsInFront (pending, written);
    int linksFollowed = 0;

    while (! pending.empty())
    {
        const auto name = pending.front();
        pending.pop_front();

        if (name == ".")
            continue;

        // The folder reached so far holds no links any more, so its parent is its text's parent.
        if (name == "..")
        {
            resolved = parentOf (resolved);
            continue;
        }

        const auto candidate = childOf (resolved, name);
        struct stat info {};
        const bool isLink = ::lstat (candidate.c_str(), &info) == 0 && S_ISLNK (info.st_mode);
        const bool followIt = isLink && (! pending.empty() || finalLink == FinalLink::follow);

        if (! followIt)
        {
            resolved = candidate;
            continue;
        }

        const auto target = linkText (candidate);
        if (! target || ++linksFollowed > maxLinksFollowed)
            return asWritten();

        if (target->front() == '/')
            resolved = "/";

        pushComponentsInFront (pending, *target);
    }

    return juce::File (juce::String::fromUTF8 (resolved.c_str()));
}

std::optional<BoundedRead> readRegularFile (const juce::File& file, size_t maxBytes)
{
    int ignored = 0;
    return readRegularFile (file, maxBytes, ignored);
}

std::optional<BoundedRead> readRegularFile (const juce::File& file, size_t maxBytes, int& errorNumber)
{
    const auto failed = [&errorNumber] (int why) {
        errorNumber = why;
        return std::nullopt;
    };

    const auto path = file.getFullPathName();
    struct stat info {};

    // Checked before opening, because opening some devices already does something.
    if (path.isEmpty())
        return failed (ENOENT);
    if (::stat (path.toRawUTF8(), &info) != 0)
        return failed (errno);
    if (! isRegular (info))
        return failed (EINVAL);

    // Non-blocking so that a FIFO swapped in after the check cannot stall the open; the check
    // is then repeated on what was actually opened.
    Descriptor descriptor (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (descriptor.fd < 0 || ::fstat (descriptor.fd, &info) != 0)
        return failed (errno);
    if (! isRegular (info))
        return failed (EINVAL);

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
            return failed (errno);
        }
        filled += (size_t) got;
    }

    BoundedRead result;
    result.complete = filled <= maxBytes;
    result.bytes = juce::MemoryBlock (buffer.getData(), juce::jmin (filled, maxBytes));
    return result;
}

bool FileStamp::operator== (const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedSeconds == other.modifiedSeconds
           && modifiedNanoseconds == other.modifiedNanoseconds;
}

std::optional<FileStamp> stampOf (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;

    return FileStamp { info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec };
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
