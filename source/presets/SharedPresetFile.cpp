#include "presets/SharedPresetFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvane
{
namespace
{
juce::String systemError() { return juce::String (std::strerror (errno)); }

bool sameValue (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); }

// An exclusive lock on a small hidden file beside the preset file, held for the length of one
// read-change-write. Every instance takes it, in any process (flock locks belong to the open file,
// so two windows of one process exclude each other too). The lock file itself is never removed:
// removing it would let two instances lock two different files.
class PresetFileLock
{
public:
    explicit PresetFileLock (const juce::File& target)
    {
        const auto file = target.getSiblingFile ("." + target.getFileName() + ".lock");
        descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);

        if (descriptor < 0)
        {
            problem = "its lock file " + file.getFullPathName() + " cannot be opened (" + systemError() + ")";
            return;
        }

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) presetLockWaitMs;

        for (;;)
        {
            if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
                return;

            if (errno == EINTR)
                continue;

            if (errno != EWOULDBLOCK)
            {
                problem = "it cannot be locked (" + systemError() + ")";
                return;
            }

            if (juce::Time::getMillisecondCounter() >= deadline)
            {
                problem = "another Kelvane window kept it busy for more than " + juce::String (presetLockWaitMs / 1000)
                          + " seconds";
                return;
            }

            juce::Thread::sleep (5);
        }
    }

    // Closing the descriptor releases the lock.
    ~PresetFileLock()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    PresetFileLock (const PresetFileLock&) = delete;
    PresetFileLock& operator= (const PresetFileLock&) = delete;

    bool isHeld() const { return problem.isEmpty(); }

    juce::String problem;

private:
    int descriptor = -1;
};

// A name beside the file that says what happened and when, and that no file has yet.
juce::File asideName (const juce::File& target)
{
    const auto stem = target.getFileNameWithoutExtension() + ".unreadable-"
                      + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const auto extension = target.getFileExtension();
    auto candidate = target.getSiblingFile (stem + extension);

    for (int n = 2; candidate.exists() || candidate.isSymbolicLink(); ++n)
        candidate = target.getSiblingFile (stem + "-" + juce::String (n) + extension);

    return candidate;
}

// With the lock held: the file's presets into seen. An unreadable file is moved aside, whole;
// false when it is still in the way (it could not be moved), so that nothing may replace it.
bool readWithLockHeld (const juce::File& target, UserPresetsSeen& seen)
{
    auto contents = readUserPresetFile (target);

    if (contents.status != UserPresetFileContents::Status::unreadable)
    {
        seen.presets = std::move (contents.presets);
        return true;
    }

    seen.unreadable = contents.problem;
    const auto aside = asideName (target);

    // The rename moves whatever is there (a file, a folder, a pipe) without opening it.
    if (::rename (target.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
    {
        seen.unreadable << ", and it cannot be moved aside (" << systemError() << ")";
        return false;
    }

    seen.setAside = aside;
    return true;
}
} // namespace

bool samePreset (const KelvanePreset& a, const KelvanePreset& b)
{
    return a.name == b.name && a.speed == b.speed && a.mode == b.mode && sameValue (a.vent, b.vent)
           && sameValue (a.shape, b.shape) && a.enabled == b.enabled;
}

int findNearest (const std::vector<KelvanePreset>& presets, const KelvanePreset& preset, int index)
{
    int nearest = -1;

    for (int i = 0; i < (int) presets.size(); ++i)
        if (samePreset (presets[(size_t) i], preset) && (nearest < 0 || std::abs (i - index) < std::abs (nearest - index)))
            nearest = i;

    return nearest;
}

void applyChanges (std::vector<KelvanePreset>& presets, const std::vector<PresetChange>& changes)
{
    for (const auto& change : changes)
    {
        if (change.kind == PresetChange::Kind::add)
            presets.push_back (change.preset);
        else if (const auto at = findNearest (presets, change.preset, change.index); at >= 0)
            presets.erase (presets.begin() + at);
    }
}

UserPresetsSeen lookAtUserPresets (const juce::File& file)
{
    const auto target = followLinks (file);
    UserPresetsSeen seen;
    auto contents = readUserPresetFile (target);

    // Writers replace the file whole, so a readable file needs no lock to be read.
    if (contents.status != UserPresetFileContents::Status::unreadable)
    {
        seen.presets = std::move (contents.presets);
        return seen;
    }

    // Another instance may be moving it aside or replacing it right now: look again under the lock.
    const PresetFileLock lock (target);
    if (! lock.isHeld())
    {
        seen.unreadable = contents.problem;
        return seen;
    }

    readWithLockHeld (target, seen);
    return seen;
}

UserPresetsSeen changeUserPresets (const juce::File& file, const std::vector<PresetChange>& changes)
{
    const auto target = followLinks (file);
    UserPresetsSeen seen;

    if (! target.getParentDirectory().createDirectory())
    {
        seen.presets = readUserPresets (target).value_or (std::vector<KelvanePreset>());
        applyChanges (seen.presets, changes);
        seen.notWritten = "the folder " + target.getParentDirectory().getFullPathName() + " cannot be created";
        return seen;
    }

    const PresetFileLock lock (target);
    if (! lock.isHeld())
    {
        seen.presets = readUserPresets (target).value_or (std::vector<KelvanePreset>());
        applyChanges (seen.presets, changes);
        seen.notWritten = lock.problem;
        return seen;
    }

    const bool mayWrite = readWithLockHeld (target, seen);
    const auto before = seen.presets;
    applyChanges (seen.presets, changes);

    if (! mayWrite)
    {
        seen.notWritten = "it cannot be read and is left as it is";
        return seen;
    }

    // Nothing to write when what was to be removed is gone already.
    if (std::equal (before.begin(), before.end(), seen.presets.begin(), seen.presets.end(), samePreset))
        return seen;

    if (const auto written = writeUserPresets (target, seen.presets); written.failed())
        seen.notWritten = written.getErrorMessage();

    return seen;
}
} // namespace kelvane
