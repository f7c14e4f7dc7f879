// The window preferences on disk: what each file's bytes mean, files that are no files, the
// bounded read, the one-byte write and the folder made on the first change.
#include <gtest/gtest.h>

#include "../panel/PanelFixture.h"
#include "editor/SettingsFiles.h"
#include "shared/SmallFiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::File folder() { return kelvane::files::userDataFolder(); }
juce::File scaleFile() { return folder().getChildFile ("scale.txt"); }
juce::File tooltipsFile() { return folder().getChildFile ("tooltips.txt"); }

void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    // Writing no bytes would delete the file instead of leaving it empty.
    ASSERT_TRUE (bytes.empty() ? file.create().wasOk() : file.replaceWithData (bytes.data(), bytes.size()));
}

// A fresh per-user folder for each case.
void clearFolder()
{
    folder().deleteRecursively();
    ASSERT_FALSE (folder().exists());
}

struct OpenedWith
{
    bool large, tooltips;
};

OpenedWith openEditor()
{
    HostedProcessor host;
    Kelvane2AudioProcessorEditor editor (host.processor);
    const auto large = editor.getWidth() == 700;
    EXPECT_EQ (editor.getHeight(), large ? 525 : 420) << "the window keeps its 4:3 shape";
    EXPECT_EQ (editor.getWidth(), large ? 700 : 560);
    return { large, editor.getPanel().tooltipsEnabled };
}
} // namespace

TEST (SettingsFiles, ReadingRulesForBothFiles)
{
    struct Row { const char* name; std::string bytes; bool on; };
    const Row rows[] = {
        { "one", "1", true },
        { "one, CR LF", "1\r\n", true },
        { "one, LF", "1\n", true },
        { "one, spaces and tabs", " \t1 \n\n", true },
        { "one between spaces", " 1 ", true },
        { "one, UTF-8 byte-order mark", "\xEF\xBB\xBF" "1", true },
        { "one, UTF-16 little-endian", std::string ("\xFF\xFE" "1\0", 4), true },
        { "only a UTF-8 byte-order mark", "\xEF\xBB\xBF", false }, // once read a byte past the file's
        { "zero", "0", false },
        { "empty", "", false },
        { "only white space", " \r\n", false },
        { "two", "2", false },
        { "true", "true", false },
        { "Large", "Large", false },
        { "ten", "10", false },
        { "one one", "1 1", false },
        { "one padded to the limit", "1" + std::string (kelvane::settings::maxFileBytes - 1, ' '), true },
        { "one padded past the limit", "1" + std::string (kelvane::settings::maxFileBytes, ' '), false },
    };

    for (const auto& row : rows)
    {
        clearFolder();
        writeBytes (scaleFile(), row.bytes);
        writeBytes (tooltipsFile(), row.bytes);
        const auto opened = openEditor();
        EXPECT_EQ (opened.large, row.on) << row.name;
        EXPECT_EQ (opened.tooltips, row.on) << row.name;
    }

    clearFolder();
    const auto opened = openEditor();
    EXPECT_FALSE (opened.large) << "no files: Small";
    EXPECT_FALSE (opened.tooltips) << "no files: tooltips off";
}

// Paths that name no regular file keep the default and never block the window: a FIFO would
// stall a plain open until some writer appears, a device would be read for ever.
TEST (SettingsFiles, OnlyRegularFilesAreRead)
{
    const auto regularOne = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("one.txt");
    writeBytes (regularOne, "1");

    struct Row { const char* name; std::function<void (const juce::File&)> make; bool on; };
    const Row rows[] = {
        { "FIFO", [] (const juce::File& f) { ASSERT_EQ (mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, false },
        { "directory", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory().wasOk()); }, false },
        { "link to a device", [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, true)); }, false },
        { "dangling link", [] (const juce::File& f) { ASSERT_TRUE (f.getSiblingFile ("gone").createSymbolicLink (f, true)); }, false },
        { "link to a regular file", [&] (const juce::File& f) { ASSERT_TRUE (regularOne.createSymbolicLink (f, true)); }, true },
    };

    for (const auto& row : rows)
    {
        clearFolder();
        folder().createDirectory();
        row.make (scaleFile());
        row.make (tooltipsFile());
        const auto opened = openEditor();
        EXPECT_EQ (opened.large, row.on) << row.name;
        EXPECT_EQ (opened.tooltips, row.on) << row.name;
    }
}

TEST (SettingsFiles, AFileThatCannotBeReadKeepsTheSettingOtherTextTurnsItOff)
{
    clearFolder();
    writeBytes (scaleFile(), "1");
    HostedProcessor host;
    Kelvane2AudioProcessorEditor editor (host.processor);
    ASSERT_EQ (editor.getWidth(), 700);

    scaleFile().deleteFile();
    ASSERT_EQ (mkfifo (scaleFile().getFullPathName().toRawUTF8(), 0600), 0);
    editor.loadScaleFromFile();
    editor.applyScale();
    EXPECT_EQ (editor.getWidth(), 700) << "a FIFO is no file: the setting stays";

    scaleFile().deleteFile();
    editor.loadScaleFromFile();
    editor.applyScale();
    EXPECT_EQ (editor.getWidth(), 700) << "a missing file: the setting stays";

    writeBytes (scaleFile(), "yes");
    editor.loadScaleFromFile();
    editor.applyScale();
    EXPECT_EQ (editor.getWidth(), 560) << "anything but 1: Small";
}

TEST (SettingsFiles, AHugeFileIsReadOnlyAsFarAsTheLimit)
{
    clearFolder();
    writeBytes (scaleFile(), "1");

    // 300 MB that take no room on disk: the first byte is 1, the rest is a hole of zeros.
    constexpr off_t hugeBytes = 300LL * 1024 * 1024;
    ASSERT_EQ (truncate (scaleFile().getFullPathName().toRawUTF8(), hugeBytes), 0);

    const auto read = kelvane::files::readRegularFile (scaleFile(), kelvane::settings::maxFileBytes);
    ASSERT_TRUE (read.has_value());
    EXPECT_FALSE (read->complete);
    EXPECT_EQ (read->bytes.getSize(), kelvane::settings::maxFileBytes);
    EXPECT_EQ (static_cast<const char*> (read->bytes.getData())[0], '1');
    EXPECT_FALSE (openEditor().large);
}

TEST (SettingsFiles, BoundedReadOfSmallFiles)
{
    clearFolder();
    const auto file = folder().getChildFile ("bytes.bin");

    struct Row { size_t fileBytes, limit, expectedBytes; bool complete; };
    const Row rows[] = { { 0, 8, 0, true }, { 7, 8, 7, true }, { 8, 8, 8, true }, { 9, 8, 8, false }, { 5, 0, 0, false } };

    for (const auto& row : rows)
    {
        writeBytes (file, std::string (row.fileBytes, 'x'));
        const auto read = kelvane::files::readRegularFile (file, row.limit);
        ASSERT_TRUE (read.has_value());
        EXPECT_EQ (read->bytes.getSize(), row.expectedBytes) << row.fileBytes << " of " << row.limit;
        EXPECT_EQ (read->complete, row.complete) << row.fileBytes << " of " << row.limit;
    }

    EXPECT_FALSE (kelvane::files::readRegularFile (folder().getChildFile ("missing"), 8).has_value());
    EXPECT_FALSE (kelvane::files::readRegularFile (juce::File(), 8).has_value());
}

TEST (SettingsFiles, EachChangeWritesExactlyOneByte)
{
    clearFolder();
    folder().getParentDirectory().deleteRecursively(); // not even the per-user data folder exists yet

    HostedProcessor host;
    Kelvane2AudioProcessorEditor editor (host.processor);
    EXPECT_FALSE (folder().exists()) << "nothing is written when the window opens";

    auto& ui = editor.getPanel();
    struct Step { std::function<void()> change; juce::File file; char expected; };
    const Step steps[] = {
        { [&] { ui.onScaleChange (1); }, scaleFile(), '1' },
        { [&] { ui.onScaleChange (0); }, scaleFile(), '0' },
        { [&] { ui.onScaleChange (5); }, scaleFile(), '1' },
        { [&] { ui.onTooltipsChange (true); }, tooltipsFile(), '1' },
        { [&] { ui.onTooltipsChange (false); }, tooltipsFile(), '0' },
    };

    for (const auto& step : steps)
    {
        step.change();
        juce::MemoryBlock bytes;
        ASSERT_TRUE (step.file.loadFileAsData (bytes)) << step.file.getFullPathName();
        ASSERT_EQ (bytes.getSize(), 1u);
        EXPECT_EQ (static_cast<const char*> (bytes.getData())[0], step.expected);
    }

    // A longer file is replaced whole, and nothing but the two files is left behind.
    writeBytes (scaleFile(), "1\r\n   \r\n");
    ui.onScaleChange (0);
    EXPECT_EQ (scaleFile().getSize(), 1);
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 2);
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << "no temporary file left";
}

TEST (SettingsFiles, WritesNeverBlockOrFailLoudly)
{
    // A FIFO in place of the file is replaced, not opened.
    clearFolder();
    folder().createDirectory();
    ASSERT_EQ (mkfifo (scaleFile().getFullPathName().toRawUTF8(), 0600), 0);
    {
        HostedProcessor host;
        Kelvane2AudioProcessorEditor editor (host.processor);
        editor.getPanel().onScaleChange (1);
        EXPECT_EQ (editor.getWidth(), 700);
        EXPECT_TRUE (scaleFile().existsAsFile());
        EXPECT_EQ (scaleFile().loadFileAsString(), "1");
    }

    // A plain file where the folder should be: nothing can be written, the window keeps the setting.
    clearFolder();
    writeBytes (folder(), "not a folder");
    {
        HostedProcessor host;
        Kelvane2AudioProcessorEditor editor (host.processor);
        editor.getPanel().onScaleChange (1);
        editor.getPanel().onTooltipsChange (true);
        EXPECT_EQ (editor.getWidth(), 700);
        EXPECT_EQ (folder().loadFileAsString(), "not a folder");
    }
    folder().deleteFile();
}
