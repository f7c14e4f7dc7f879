#include "PendingFile.h"

#include "shared/FileKind.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::output
{
namespace
{
// What the signal handler may touch: a fixed buffer and a flag, no allocation, no locks.
char unfinishedPath[4096];
volatile std::sig_atomic_t haveUnfinished = 0;

constexpr int cleanedSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

void removeUnfinishedAndDie (int signalNumber)
{
    if (haveUnfinished != 0)
        ::unlink (unfinishedPath);

    // Die of the same signal, so the caller sees how the run ended.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

void track (const juce::File& file)
{
    haveUnfinished = 0;
    const auto path = file.getFullPathName().toStdString();
    std::snprintf (unfinishedPath, sizeof (unfinishedPath), "%s", path.c_str());
    haveUnfinished = path.size() < sizeof (unfinishedPath) ? 1 : 0;
}

void untrack() { haveUnfinished = 0; }

// Holds back the cleaned signals for as long as it lives.
struct SignalsHeld
{
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset (&set);
        for (auto s : cleanedSignals)
            sigaddset (&set, s);
        ::sigprocmask (SIG_BLOCK, &set, &previous);
    }

    ~SignalsHeld() { ::sigprocmask (SIG_SETMASK, &previous, nullptr); }

    sigset_t previous;
};

mode_t currentUmask()
{
    const auto mask = ::umask (0);
    ::umask (mask);
    return mask;
}

juce::String cannotWrite (const juce::File& target, const juce::String& why)
{
    return "cannot write " + target.getFullPathName() + ": " + why;
}

bool syncToDisk (const juce::File& file, int flags)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), flags);

    if (fd < 0)
        return false;

    const auto synced = ::fsync (fd) == 0;
    ::close (fd);
    return synced;
}
} // namespace

std::optional<juce::String> replaceProblem (const juce::File& target)
{
    struct stat info {};

    if (::lstat (target.getFullPathName().toRawUTF8(), &info) != 0 || S_ISLNK (info.st_mode))
        return {};

    return files::notRegularBecause (info.st_mode);
}

void removeUnfinishedOnInterrupt()
{
    struct sigaction action {};
    action.sa_handler = removeUnfinishedAndDie;
    sigemptyset (&action.sa_mask);

    for (auto s : cleanedSignals)
        sigaddset (&action.sa_mask, s);

    for (auto s : cleanedSignals)
        ::sigaction (s, &action, nullptr);
}

PendingFile::PendingFile (const juce::File& t) : target (t)
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
    {
        failure = cannotWrite (target, "the folder " + folder.getFullPathName() + " does not exist");
        return;
    }

    if (const auto problem = replaceProblem (target))
    {
        failure = cannotWrite (target, *problem);
        return;
    }

    // Hidden, unique and created exclusively, so it never replaces anything itself. The signals
    // wait until the file is known to the handler, so none can leave it behind unnoticed.
    auto pattern = folder.getChildFile ("." + target.getFileName() + ".partial-XXXXXX").getFullPathName().toStdString();
    const SignalsHeld held;
    const auto fd = ::mkstemp (pattern.data());

    if (fd < 0)
    {
        failure = "cannot write in " + folder.getFullPathName() + ": " + juce::String (std::strerror (errno));
        return;
    }

    // mkstemp makes the file private; the finished output gets the usual permissions.
    ::fchmod (fd, 0666 & ~currentUmask());
    temporary = juce::File (juce::String::fromUTF8 (pattern.c_str()));
    record = std::make_shared<WriteRecord> (fd);
    track (temporary);
}

PendingFile::~PendingFile()
{
    // Removed before it is forgotten, so a signal in between finds it gone rather than left behind.
    if (isOpen() && ! committed)
    {
        temporary.deleteFile();
        untrack();
    }
}

std::unique_ptr<juce::OutputStream> PendingFile::openStream() const
{
    return isOpen() ? std::make_unique<CheckedOutputStream> (record) : nullptr;
}

bool PendingFile::finishWriting (juce::String& error)
{
    if (! isOpen())
        return error = failure, false;

    if (! record->finish())
        return error = cannotWrite (target, record->failure()), false;

    return true;
}

bool PendingFile::commit (juce::String& error)
{
    if (! finishWriting (error))
        return false;

    // Checked again just before: a pipe or a device made there while the file was written stays.
    if (const auto problem = replaceProblem (target))
        return error = cannotWrite (target, *problem), false;

    // rename replaces the target in one step: there is never a moment without a whole file.
    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return error = "cannot move the finished file to " + target.getFullPathName() + ": " + juce::String (std::strerror (errno)), false;

    committed = true;
    untrack();
    syncToDisk (target.getParentDirectory(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool writeWholeThrough (const juce::File& target, const std::function<bool (std::unique_ptr<juce::OutputStream>)>& write,
                        juce::String& error)
{
    PendingFile pending (target);

    if (! pending.isOpen())
        return error = pending.error(), false;

    // The write's own verdict is not trusted alone: an image writer, for one, ignores what its
    // stream reports, and an audio writer puts its header back only when it is deleted. What the
    // stream recorded decides.
    const auto wrote = write (pending.openStream());

    if (! pending.finishWriting (error))
        return false;

    if (! wrote)
        return error = "cannot write " + target.getFullPathName(), false;

    return pending.commit (error);
}

bool writeWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error)
{
    return writeWholeThrough (target, [&write] (std::unique_ptr<juce::OutputStream> stream) { return write (*stream); }, error);
}
} // namespace kelvane::output
