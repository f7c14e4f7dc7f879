// The user preset file shared by every instance: changes applied to the file as it is now, under a
// lock other processes honour; unreadable files set aside whole, never written over; links kept.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "../tools/ToolRunner.h"
#include "FileGuards.h"
#include "PresetFixtures.h"
#include "presets/SharedPresetFile.h"

namespace
{
using kelvane::PresetChange;

struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::StringArray names() const { return tooltest::filesIn (folder); }

    juce::File folder = juce::File::createTempFile ("shared-presets");
};

KelvanePreset named (const juce::String& name, int speed = 0) { return { name, speed, 0, 1.0f, 0.0f, true }; }

PresetChange add (const KelvanePreset& preset) { return { PresetChange::Kind::add, preset, -1 }; }
PresetChange removeAt (const KelvanePreset& preset, int index) { return { PresetChange::Kind::remove, preset, index }; }

juce::String namesOf (const std::vector<KelvanePreset>& presets)
{
    juce::StringArray names;
    for (const auto& p : presets)
        names.add (p.name);
    return names.joinIntoString ("|");
}

juce::String namesIn (const juce::File& file)
{
    const auto presets = kelvane::readUserPresets (file);
    return presets ? namesOf (*presets) : "(unreadable)";
}

using presetfixtures::numbered;

// Holds the lock every instance takes, as another instance in the middle of a change would.
struct HeldLock
{
    explicit HeldLock (const juce::File& presetFile)
    {
        const auto lockFile = presetFile.getSiblingFile ("." + presetFile.getFileName() + ".lock");
        descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        held = descriptor >= 0 && ::flock (descriptor, LOCK_EX) == 0;
    }
    ~HeldLock() { release(); }

    // True when nobody holds the lock right now (it is taken and let go again at once).
    static bool tryOnce (const juce::File& presetFile)
    {
        const auto lockFile = presetFile.getSiblingFile ("." + presetFile.getFileName() + ".lock");
        const auto fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const bool free = fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close (fd);
        return free;
    }

    void release()
    {
        if (descriptor >= 0)
            ::close (descriptor);
        descriptor = -1;
    }

    int descriptor = -1;
    bool held = false;
};
} // namespace

TEST (SharedPresetFile, RemovingTakesTheEqualPresetNearestWhereItWasShown)
{
    const auto a = named ("A"), b = named ("B"), b2 = named ("B", 7);

    struct Row { const char* what; std::vector<KelvanePreset> list; PresetChange change; const char* after; };
    const Row rows[] = {
        { "where it was shown", { a, b, a }, removeAt (a, 2), "A|B" },
        { "moved up by one", { b, a }, removeAt (a, 2), "B" },
        { "a twin on each side: the earlier", { a, b, a }, removeAt (a, 1), "B|A" },
        { "same name, other values: not the same preset", { b2 }, removeAt (b, 0), "B" },
        { "gone already", { a }, removeAt (b, 0), "A" },
        { "add goes last", { a }, add (b), "A|B" },
    };

    for (const auto& row : rows)
    {
        auto list = row.list;
        kelvane::applyChanges (list, { row.change });
        EXPECT_EQ (namesOf (list), row.after) << row.what;
    }

    // Values that are not numbers still name the preset they are in.
    auto odd = named ("odd");
    odd.vent = std::numeric_limits<float>::quiet_NaN();
    std::vector<KelvanePreset> list { odd };
    kelvane::applyChanges (list, { removeAt (odd, 0) });
    EXPECT_TRUE (list.empty());
}

TEST (SharedPresetFile, EachChangeAppliesToTheFileAsItIsNow)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");

    auto seen = kelvane::changeUserPresets (file, { add (named ("FROM_A")) });
    EXPECT_TRUE (seen.notWritten.isEmpty()) << seen.notWritten;
    EXPECT_EQ (namesOf (seen.presets), "FROM_A");

    // Another instance writes in between; the next change keeps what it wrote.
    ASSERT_TRUE (kelvane::writeUserPresets (file, { named ("FROM_A"), named ("OTHER"), named ("FROM_B") }));
    seen = kelvane::changeUserPresets (file, { removeAt (named ("FROM_A"), 0), add (named ("AGAIN")) });
    EXPECT_EQ (namesOf (seen.presets), "OTHER|FROM_B|AGAIN");
    EXPECT_EQ (namesIn (file), "OTHER|FROM_B|AGAIN");

    // A removal of what is gone already writes nothing at all.
    const auto before = bytesOf (file);
    const auto modified = file.getLastModificationTime();
    juce::Thread::sleep (20);
    seen = kelvane::changeUserPresets (file, { removeAt (named ("FROM_A"), 0) });
    EXPECT_TRUE (seen.notWritten.isEmpty());
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (file.getLastModificationTime(), modified);

    EXPECT_EQ (scratch.names(), juce::StringArray ({ ".userPresets.xml.lock", "userPresets.xml" }))
        << "the lock file stays, no temporary file is left";
}

TEST (SharedPresetFile, UnreadableFilesAreToldApartFromMissingOnes)
{
    using Status = kelvane::UserPresetFileContents::Status;
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");

    struct Row { const char* what; std::function<void()> make; Status status; const char* problem; };
    const Row rows[] = {
        { "no file", [] {}, Status::missing, "" },
        { "a good file", [&] { kelvane::writeUserPresets (file, numbered (3)); }, Status::read, "" },
        { "an empty file", [&] { file.create(); }, Status::unreadable, "it is empty" },
        { "a bare ampersand", [&] { file.replaceWithText (presetfixtures::withABareAmpersand()); }, Status::unreadable,
          "it is not well-formed XML" },
        { "one byte over the bound", [&] {
              juce::MemoryBlock big (kelvane::maxUserPresetFileBytes + 1, true);
              memset (big.getData(), ' ', big.getSize());
              file.replaceWithData (big.getData(), big.getSize());
          },
          Status::unreadable, "it is larger than 16 MB" },
        { "a folder", [&] { file.createDirectory(); }, Status::unreadable, "it is a folder, not a file" },
        { "a pipe", [&] { ::mkfifo (file.getFullPathName().toRawUTF8(), 0644); }, Status::unreadable,
          "it is a pipe, not a regular file" },
    };

    for (const auto& row : rows)
    {
        file.deleteRecursively();
        ::unlink (file.getFullPathName().toRawUTF8());
        row.make();
        const auto contents = kelvane::readUserPresetFile (file);
        EXPECT_EQ (contents.status, row.status) << row.what;
        EXPECT_TRUE (contents.problem.startsWith (row.problem)) << row.what << ": " << contents.problem;
    }
}

// The two faults of old: a file the reader cannot take reads as empty, and the next save writes
// one preset over 50 or 75,000.
TEST (SharedPresetFile, AnUnreadableFileIsSetAsideWholeAndNeverWrittenOver)
{
    const auto huge = presetfixtures::overTheBound();
    ASSERT_GT ((size_t) huge.getNumBytesAsUTF8(), kelvane::maxUserPresetFileBytes);

    struct Row { const char* what; juce::String text; const char* says; };
    const Row rows[] = {
        { "50 presets and a bare ampersand", presetfixtures::withABareAmpersand(), "it is not well-formed XML" },
        { "75,000 presets", huge, "it is larger than 16 MB" },
    };

    for (const auto& row : rows)
    {
        // Found when a window looks at it, and when a change comes first.
        for (const bool looksFirst : { true, false })
        {
            ScratchFolder scratch;
            const auto file = scratch.file ("userPresets.xml");
            file.replaceWithText (row.text);
            const auto original = bytesOf (file);
            const auto what = juce::String (row.what) + (looksFirst ? ", looked at" : ", changed");

            auto seen = looksFirst ? kelvane::lookAtUserPresets (file)
                                   : kelvane::changeUserPresets (file, { add (named ("NEW")) });
            EXPECT_TRUE (seen.unreadable.startsWith (row.says)) << what << ": " << seen.unreadable;
            ASSERT_TRUE (seen.setAside.has_value()) << what;
            EXPECT_TRUE (seen.setAside->getFileName().startsWith ("userPresets.unreadable-")) << seen.setAside->getFileName();
            EXPECT_EQ (seen.setAside->getFileExtension(), ".xml");
            EXPECT_EQ (seen.setAside->getParentDirectory(), scratch.folder);
            EXPECT_TRUE (bytesOf (*seen.setAside) == original) << what << ": kept byte for byte";

            if (looksFirst)
            {
                EXPECT_FALSE (file.exists()) << what << ": a new list starts";
                EXPECT_TRUE (seen.presets.empty());
                seen = kelvane::changeUserPresets (file, { add (named ("NEW")) });
                EXPECT_TRUE (seen.unreadable.isEmpty()) << what << ": it is said once";
            }

            EXPECT_TRUE (seen.notWritten.isEmpty()) << what << ": " << seen.notWritten;
            EXPECT_EQ (namesIn (file), "NEW") << what;

            juce::Array<juce::File> aside;
            scratch.folder.findChildFiles (aside, juce::File::findFiles, false, "userPresets.unreadable-*");
            ASSERT_EQ (aside.size(), 1) << what;
            EXPECT_TRUE (bytesOf (aside[0]) == original) << what;
        }
    }
}

TEST (SharedPresetFile, SettingAsideNeverWritesOverAnEarlierOne)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");

    for (const char* text : { "first &", "second &", "third &" })
    {
        file.replaceWithText (text);
        EXPECT_TRUE (kelvane::lookAtUserPresets (file).setAside.has_value()) << text;
    }

    // Within one second the names take a number; each file is kept.
    juce::StringArray kept;
    for (const auto& name : scratch.names())
        if (name.startsWith ("userPresets.unreadable-"))
            kept.add (scratch.file (name).loadFileAsString());
    kept.sort (false);
    EXPECT_EQ (kept.joinIntoString ("|"), "first &|second &|third &");
}

TEST (SharedPresetFile, AnUnreadableFileThatCannotBeMovedIsLeftAsItIs)
{
    ScratchFolder scratch;
    // The name leaves no room for the set-aside suffix within the system's 255 bytes, so even
    // root cannot move it.
    const auto file = scratch.file (juce::String::repeatedString ("p", 240) + ".xml");
    ASSERT_TRUE (writeInPlace (file, presetfixtures::withABareAmpersand()));
    const auto original = bytesOf (file);

    const auto looked = kelvane::lookAtUserPresets (file);
    EXPECT_TRUE (looked.unreadable.contains ("it cannot be moved aside")) << looked.unreadable;
    EXPECT_FALSE (looked.setAside.has_value());

    const auto changed = kelvane::changeUserPresets (file, { add (named ("NEW")) });
    EXPECT_FALSE (changed.notWritten.isEmpty());
    EXPECT_EQ (namesOf (changed.presets), "NEW") << "the window still shows its change";
    EXPECT_TRUE (bytesOf (file) == original) << "never replaced";
}

TEST (SharedPresetFile, AChangeWaitsForTheLockAndGivesUpOnlyAfterAWhile)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");
    ASSERT_TRUE (kelvane::writeUserPresets (file, { named ("OLD") }));

    {
        // Held throughout: the change is not written, and says why.
        HeldLock other (file);
        ASSERT_TRUE (other.held);
        const auto seen = kelvane::changeUserPresets (file, { add (named ("BLOCKED")) });
        EXPECT_TRUE (seen.notWritten.contains ("another Kelvane window of this program kept it locked")) << seen.notWritten;
        EXPECT_EQ (namesOf (seen.presets), "OLD|BLOCKED");
        EXPECT_EQ (namesIn (file), "OLD");
    }

    // Held for a moment: the change waits for it, then goes in.
    auto other = std::make_unique<HeldLock> (file);
    ASSERT_TRUE (other->held);
    std::thread releaser ([&other] {
        juce::Thread::sleep (200);
        other->release();
    });
    const auto seen = kelvane::changeUserPresets (file, { add (named ("WAITED")) });
    releaser.join();
    EXPECT_TRUE (seen.notWritten.isEmpty()) << seen.notWritten;
    EXPECT_EQ (namesIn (file), "OLD|WAITED");
}

TEST (SharedPresetFile, TwoProcessesKeepEachOthersPresets)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");
    constexpr int each = 150;

    // Two programs, each adding its presets one read-change-write at a time, at the same moment.
    std::vector<pid_t> writers;
    std::vector<std::pair<juce::File, juce::File>> logs;
    for (const char* tag : { "A", "B" })
    {
        logs.push_back (tooltest::streamFiles());
        writers.push_back (tooltest::start (KELVANE_PRESET_WRITER_PATH,
                                            { file.getFullPathName(), tag, juce::String (each) }, scratch.folder,
                                            logs.back().first, logs.back().second));
    }

    for (size_t i = 0; i < writers.size(); ++i)
    {
        const auto run = tooltest::finish (writers[i], logs[i].first, logs[i].second);
        EXPECT_EQ (run.exitCode, 0) << run.err;
    }

    const auto presets = kelvane::readUserPresets (file);
    ASSERT_TRUE (presets.has_value());
    EXPECT_EQ ((int) presets->size(), 2 * each) << "no change was lost";

    // Each program's presets are all there, in the order it added them.
    for (const juce::String tag : { "A", "B" })
    {
        int next = 0;
        for (const auto& preset : *presets)
        {
            if (preset.name.startsWith (tag + "-"))
            {
                EXPECT_EQ (preset.name, tag + "-" + juce::String (next++));
            }
        }
        EXPECT_EQ (next, each) << tag;
    }
}

TEST (SharedPresetFile, ALinkedFileIsWrittenThroughTheLink)
{
    ScratchFolder scratch;
    const auto dotfiles = scratch.file ("dotfiles");
    const auto settings = scratch.file ("settings");
    dotfiles.createDirectory();
    settings.createDirectory();
    const auto target = dotfiles.getChildFile ("kelvane-presets.xml");
    const auto link = settings.getChildFile ("userPresets.xml");
    ASSERT_TRUE (kelvane::writeUserPresets (target, { named ("OLD") }));
    ::chmod (target.getFullPathName().toRawUTF8(), 0600);
    // A relative link, as dotfile managers make them.
    ASSERT_EQ (::symlink ("../dotfiles/kelvane-presets.xml", link.getFullPathName().toRawUTF8()), 0);

    const auto seen = kelvane::changeUserPresets (link, { add (named ("NEW")) });
    EXPECT_TRUE (seen.notWritten.isEmpty()) << seen.notWritten;

    EXPECT_TRUE (link.isSymbolicLink()) << "the link stays a link";
    EXPECT_EQ (link.getLinkedTarget(), target);
    EXPECT_EQ (namesIn (target), "OLD|NEW");
    EXPECT_EQ (namesIn (link), "OLD|NEW");

    struct stat info {};
    ::stat (target.getFullPathName().toRawUTF8(), &info);
    EXPECT_EQ (info.st_mode & 0777, 0600u) << "a private file stays private";

    // The lock and the temporary file live beside the target, nothing beside the link.
    EXPECT_EQ (tooltest::filesIn (settings), juce::StringArray ({ "userPresets.xml" }));
    EXPECT_EQ (tooltest::filesIn (dotfiles), juce::StringArray ({ ".kelvane-presets.xml.lock", "kelvane-presets.xml" }));

    // A link that leads to no file yet: the first save creates the target.
    target.deleteFile();
    EXPECT_TRUE (kelvane::changeUserPresets (link, { add (named ("FIRST")) }).notWritten.isEmpty());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (namesIn (target), "FIRST");

    // An unreadable target is set aside beside the target; the link stays and leads to the new list.
    target.replaceWithText ("<UserPresets>&</UserPresets>");
    const auto aside = kelvane::changeUserPresets (link, { add (named ("AFTER")) });
    ASSERT_TRUE (aside.setAside.has_value());
    EXPECT_EQ (aside.setAside->getParentDirectory(), dotfiles);
    EXPECT_EQ (aside.setAside->loadFileAsString(), "<UserPresets>&</UserPresets>");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (namesIn (link), "AFTER");
}

// A lock held by some other program is named as that program, not taken for a Kelvane window.
TEST (SharedPresetFile, ALockHeldByAnotherProgramNamesIt)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");
    ASSERT_TRUE (kelvane::writeUserPresets (file, { named ("OLD") }));
    const auto lockFile = scratch.file (".userPresets.xml.lock");

    const auto [out, err] = tooltest::streamFiles();
    const auto holder = tooltest::start ("/usr/bin/flock", { lockFile.getFullPathName(), "/bin/sleep", "20" },
                                         scratch.folder, out, err);

    // Until the other program holds it.
    for (int tries = 0; tries < 500 && HeldLock::tryOnce (file); ++tries)
        juce::Thread::sleep (10);

    const auto seen = kelvane::changeUserPresets (file, { add (named ("BLOCKED")) });
    ::kill (holder, SIGTERM);
    tooltest::finish (holder, out, err);

    EXPECT_TRUE (seen.notWritten.startsWith ("the program flock (process " + juce::String (holder) + ") kept it locked"))
        << seen.notWritten;
    EXPECT_EQ (namesIn (file), "OLD");
}

// A file that is there but cannot be opened says why, in the system's words.
TEST (SharedPresetFile, AFileThatCannotBeOpenedSaysWhy)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");
    ASSERT_TRUE (kelvane::writeUserPresets (file, { named ("PRIVATE") }));
    ::chmod (file.getFullPathName().toRawUTF8(), 0);
    ::chmod (scratch.folder.getFullPathName().toRawUTF8(), 0777);

    // Root reads any file: the writer then runs as nobody, as a user other than the file's owner.
    const juce::StringArray writerArgs { file.getFullPathName(), "X", "1" };
    const auto asRoot = ::geteuid() == 0;
    auto args = asRoot ? juce::StringArray { "--reuid=65534", "--regid=65534", "--clear-groups", KELVANE_PRESET_WRITER_PATH }
                       : juce::StringArray();
    args.addArray (writerArgs);
    const auto run = tooltest::run (asRoot ? "/usr/bin/setpriv" : KELVANE_PRESET_WRITER_PATH, args, scratch.folder);

    EXPECT_TRUE (run.err.contains ("it cannot be opened (Permission denied)")) << run.err;
}
