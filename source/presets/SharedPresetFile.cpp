#include "presets/SharedPresetFile.h"
#include "presets/PresetFileEdits.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kelvane
{
namespace
{
juce::String systemError() { return juce::String (std::strerror (errno)); }

bool sameValue (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); }

// Who holds the lock on an open file, as the kernel's table of locks tells: "the program NAME
// (process N)" when it can be found, which may be another Kelvane window's host or any program
// that locked the file.
juce::String holderOf (int descriptor)
{
    struct stat info {};
    if (::fstat (descriptor, &info) != 0)
        return "another program";

    const auto wanted = juce::String::toHexString ((int) major (info.st_dev)).paddedLeft ('0', 2) + ":"
                        + juce::String::toHexString ((int) minor (info.st_dev)).paddedLeft ('0', 2) + ":"
                        + juce::String ((juce::int64) info.st_ino);

    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/locks").loadFileAsString());

    for (const auto& line : lines)
    {
        // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF"; a waiting lock is marked "->".
        auto fields = juce::StringArray::fromTokens (line, " ", {});
        fields.removeEmptyStrings();
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != wanted)
            continue;

        const auto pid = fields[4].getIntValue();
        if (pid == (int) ::getpid())
            return "another Kelvane window of this program";
        if (pid <= 0)
            continue;

        const auto name = juce::File ("/proc/" + juce::String (pid) + "/comm").loadFileAsString().trim();
        return (name.isNotEmpty() ? "the program " + name : juce::String ("a program")) + " (process " + juce::String (pid) + ")";
    }

    return "another program";
}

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
                problem = holderOf (descriptor) + " kept it locked for more than " + juce::String (presetLockWaitMs / 1000)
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

// With the lock held: the file as it is now, its presets into seen. An unreadable regular file is
// moved aside, whole; anything else that is in the way (a folder or a device the path leads to,
// a file that cannot be moved) stays exactly as it is, and nothing may replace it: nothing then.
std::optional<UserPresetFileContents> readWithLockHeld (const juce::File& file, const juce::File& target,
                                                        UserPresetsSeen& seen)
{
    auto contents = readUserPresetFile (file);

    if (contents.status != UserPresetFileContents::Status::unreadable)
    {
        seen.presets = contents.presets;
        return contents;
    }

    seen.unreadable = contents.problem;
    if (! contents.isRegularFile)
        return std::nullopt;

    const auto aside = asideName (target);

    // The rename moves the file without opening it.
    if (::rename (target.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
    {
        seen.unreadable << ", and it cannot be moved aside (" << systemError() << ")";
        return std::nullopt;
    }

    seen.setAside = aside;
    return UserPresetFileContents {};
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

std::optional<std::string> applyChangesToText (const std::string& text, std::vector<KelvanePreset>& presets,
                                               const std::vector<PresetChange>& changes)
{
    std::optional<std::string> edited = text;
    auto expected = presets;

    for (const auto& change : changes)
    {
        if (change.kind == PresetChange::Kind::add)
        {
            edited = withPresetAdded (*edited, change.preset);
            expected.push_back (change.preset);
        }
        else if (const auto at = findNearest (expected, change.preset, change.index); at >= 0)
        {
            edited = withPresetRemoved (*edited, at);
            expected.erase (expected.begin() + at);
        }

        if (! edited)
            return std::nullopt;
    }

    // The framework's parser forgives some faults only when others follow them, so an edit can
    // make a damaged file unreadable: the result must read back as exactly the list intended.
    const auto check = readUserPresetBytes (edited->data(), edited->size());
    if (check.status != UserPresetFileContents::Status::read
        || ! std::equal (check.presets.begin(), check.presets.end(), expected.begin(), expected.end(), samePreset))
        return std::nullopt;

    presets = std::move (expected);
    return edited;
}

UserPresetsSeen lookAtUserPresets (const juce::File& file)
{
    const auto target = followLinks (file);
    UserPresetsSeen seen;
    auto contents = readUserPresetFile (file);

    // Writers replace the file whole, so a readable file needs no lock to be read; what is no
    // regular file is never moved, so it needs none either.
    if (contents.status != UserPresetFileContents::Status::unreadable || ! contents.isRegularFile)
    {
        seen.presets = std::move (contents.presets);
        seen.unreadable = contents.problem;
        return seen;
    }

    // Another instance may be moving it aside or replacing it right now: look again under the lock.
    const PresetFileLock lock (target);
    if (! lock.isHeld())
    {
        seen.unreadable = contents.problem;
        return seen;
    }

    readWithLockHeld (file, target, seen);
    return seen;
}

UserPresetsSeen changeUserPresets (const juce::File& file, const std::vector<PresetChange>& changes)
{
    const auto target = followLinks (file);
    UserPresetsSeen seen;

    // A folder or a device where the file should be is never locked, moved or replaced; looked at
    // without reading, since the file is read under the lock below.
    if (const auto problem = whyNoRegularFile (file))
    {
        applyChanges (seen.presets, changes);
        seen.unreadable = *problem;
        seen.notWritten = "it cannot be read and is left as it is";
        return seen;
    }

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

    const auto contents = readWithLockHeld (file, target, seen);
    const auto before = seen.presets;

    if (! contents)
    {
        applyChanges (seen.presets, changes);
        seen.notWritten = "it cannot be read and is left as it is";
        return seen;
    }

    // A file that was not there starts as the writer's empty list.
    const auto text = applyChangesToText (contents->status == UserPresetFileContents::Status::read
                                              ? contents->text
                                              : userPresetsToText ({}).toStdString(),
                                          seen.presets, changes);

    if (! text)
    {
        applyChanges (seen.presets, changes);
        seen.notWritten = "its layout cannot be followed, so it is left as it is";
    }
    // Nothing to write when what was to be removed is gone already.
    else if (std::equal (before.begin(), before.end(), seen.presets.begin(), seen.presets.end(), samePreset))
        return seen;
    else if (const auto written = writeUserPresetBytes (target, contents->byteOrderMark + *text); written.failed())
        seen.notWritten = written.getErrorMessage();

    return seen;
}
} // namespace kelvane
