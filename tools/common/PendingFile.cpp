#include "PendingFile.h"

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
        failure = "cannot write " + target.getFullPathName() + ": the folder " + folder.getFullPathName()
                  + " does not exist";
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
    ::close (fd);
    temporary = juce::File (juce::String::fromUTF8 (pattern.c_str()));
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

std::unique_ptr<juce::FileOutputStream> PendingFile::openStream() const
{
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);
    return stream->openedOk() ? std::move (stream) : nullptr;
}

bool PendingFile::commit (juce::String& error)
{
    if (! isOpen())
        return error = failure, false;

    if (! syncToDisk (temporary, O_RDONLY))
        return error = "cannot write " + target.getFullPathName() + ": the data did not reach the disk", false;

    // rename replaces the target in one step: there is never a moment without a whole file.
    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return error = "cannot move the finished file to " + target.getFullPathName() + ": " + juce::String (std::strerror (errno)), false;

    committed = true;
    untrack();
    syncToDisk (target.getParentDirectory(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool writeWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error)
{
    PendingFile pending (target);

    if (! pending.isOpen())
        return error = pending.error(), false;

    {
        auto stream = pending.openStream();

        if (stream == nullptr || ! write (*stream))
            return error = "cannot write " + target.getFullPathName(), false;

        stream->flush();

        if (stream->getStatus().failed())
            return error = "cannot write " + target.getFullPathName() + ": " + stream->getStatus().getErrorMessage(), false;
    }

    return pending.commit (error);
}
} // namespace kelvane::output
