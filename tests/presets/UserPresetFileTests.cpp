// The user preset file: its exact bytes, the reading rules, safe replacement and name cleaning.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "FileGuards.h"
#include "presets/UserPresetFile.h"

namespace
{
// Written by hand from the format: declaration and a blank line, two-space indent, attributes in
// order, the second element wrapped once its attributes pass 60 characters (the next line indented
// to just past "<Preset", each attribute led by its own space), CR LF throughout.
// 0.47f widened to double prints as 0.4699999988079071.
const std::vector<KelvanePreset> twoPresets = {
    { "Warm", 45, 1, 0.5f, 0.25f, true },
    { "Ice & \"Fire\"", 120, 2, 0.47f, 1.0f, false },
};

const char* twoPresetsText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "\r\n"
                             "<UserPresets>\r\n"
                             "  <Preset name=\"Warm\" speed=\"45\" mode=\"1\" vent=\"0.5\" shape=\"0.25\" enabled=\"1\"/>\r\n"
                             "  <Preset name=\"Ice &amp; &quot;Fire&quot;\" speed=\"120\" mode=\"2\" vent=\"0.4699999988079071\"\r\n"
                             "          shape=\"1.0\" enabled=\"0\"/>\r\n"
                             "</UserPresets>\r\n";

const char* emptyListText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserPresets/>\r\n";

struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const char* name) const { return folder.getChildFile (name); }

    juce::File folder = juce::File::createTempFile ("presets");
};

void expectSame (const KelvanePreset& actual, const KelvanePreset& expected, const juce::String& what)
{
    EXPECT_EQ (actual.name, expected.name) << what;
    EXPECT_EQ (actual.speed, expected.speed) << what;
    EXPECT_EQ (actual.mode, expected.mode) << what;
    EXPECT_EQ (actual.vent, expected.vent) << what;
    EXPECT_EQ (actual.shape, expected.shape) << what;
    EXPECT_EQ (actual.enabled, expected.enabled) << what;
}

std::vector<KelvanePreset> read (const juce::String& text)
{
    auto presets = kelvane::userPresetsFromText (text);
    EXPECT_TRUE (presets.has_value()) << text;
    return presets.value_or (std::vector<KelvanePreset> {});
}
} // namespace

TEST (UserPresetFile, WritesTheExactBytes)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");

    ASSERT_TRUE (kelvane::writeUserPresets (file, twoPresets));
    EXPECT_EQ (bytesOf (file), bytesOf (twoPresetsText)) << file.loadFileAsString();

    ASSERT_TRUE (kelvane::writeUserPresets (file, {}));
    EXPECT_EQ (bytesOf (file), bytesOf (emptyListText)) << file.loadFileAsString();

    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file is left behind";
}

TEST (UserPresetFile, ReadsBackWhatItWrote)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");
    const std::vector<KelvanePreset> presets = {
        { "Caf\xc3\xa9 <late>", 166, 3, 0.01f, 0.99f, true },
        { "", 0, 0, 0.0f, 0.0f, false },
        { "Warm", 45, 1, 0.5f, 0.25f, true },
    };

    ASSERT_TRUE (kelvane::writeUserPresets (file, presets));
    const auto loaded = kelvane::readUserPresets (file);
    ASSERT_TRUE (loaded.has_value());
    ASSERT_EQ (loaded->size(), presets.size());
    for (size_t i = 0; i < presets.size(); ++i)
        expectSame ((*loaded)[i], presets[i], juce::String ((int) i));

    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml")) << "no byte-order mark";
}

TEST (UserPresetFile, ReadingRules)
{
    struct Row { const char* what; const char* xml; KelvanePreset expected; };
    const Row rows[] = {
        { "every attribute", R"(<UserPresets><Preset name="A" speed="12" mode="2" vent="0.3" shape="0.7" enabled="1"/></UserPresets>)",
          { "A", 12, 2, 0.3f, 0.7f, true } },
        { "nothing but the tag", "<UserPresets><Preset/></UserPresets>", { "", 0, 0, 0.0f, 0.0f, false } },
        { "enabled is yes after a space", R"(<U><Preset enabled=" yes"/></U>)", { "", 0, 0, 0.0f, 0.0f, true } },
        { "enabled is True", R"(<U><Preset enabled="True"/></U>)", { "", 0, 0, 0.0f, 0.0f, true } },
        { "enabled is no", R"(<U><Preset enabled="no"/></U>)", { "", 0, 0, 0.0f, 0.0f, false } },
        { "enabled is 0", R"(<U><Preset enabled="0"/></U>)", { "", 0, 0, 0.0f, 0.0f, false } },
        { "other decimal forms", R"(<U><Preset vent="5e-1" shape=".25"/></U>)", { "", 0, 0, 0.5f, 0.25f, false } },
        { "out of range kept", R"(<U><Preset speed="500" mode="9" vent="2.5" shape="-1"/></U>)", { "", 500, 9, 2.5f, -1.0f, false } },
        // Numbers past what the framework's reader can hold (fuzzers' finds): read as the
        // framework means them, without its overflow.
        { "exponents of eleven digits", R"(<U><Preset vent="1e99999999999" shape="1e-99999999999"/></U>)",
          { "", 0, 0, std::numeric_limits<float>::infinity(), 0.0f, false } },
        { "the lowest int", R"(<U><Preset speed="-2147483648"/></U>)", { "", std::numeric_limits<int>::min(), 0, 0.0f, 0.0f, false } },
        { "eleven digits wrap as the framework's sum does", R"(<U><Preset speed="99999999999"/></U>)",
          { "", 1215752191, 0, 0.0f, 0.0f, false } },
    };

    for (const auto& row : rows)
    {
        const auto presets = read (row.xml);
        ASSERT_EQ (presets.size(), 1u) << row.what;
        expectSame (presets[0], row.expected, row.what);
    }
}

TEST (UserPresetFile, ReadsOnlyPresetChildrenOfAnyRoot)
{
    const auto presets = read (R"(<Whatever version="2">
                                    <Preset name="first"/>
                                    <preset name="lower case"/>
                                    <Other name="other"/>
                                    <Preset name="first"/>
                                    <Preset name="second"><Preset name="nested"/></Preset>
                                  </Whatever>)");
    ASSERT_EQ (presets.size(), 3u);
    EXPECT_EQ (presets[0].name, "first");
    EXPECT_EQ (presets[1].name, "first") << "repeated names are kept";
    EXPECT_EQ (presets[2].name, "second");

    EXPECT_TRUE (read ("<UserPresets/>").empty());
}

TEST (UserPresetFile, MissingOrNonXmlFilesGiveNothing)
{
    ScratchFolder scratch;
    EXPECT_FALSE (kelvane::readUserPresets (scratch.file ("missing.xml")).has_value());

    // The lone byte-order mark was once read a byte past the file's end.
    for (const char* content : { "", "not xml at all", "<UserPresets><Preset name=\"cut off\"", "\xEF\xBB\xBF" })
    {
        const auto file = scratch.file ("broken.xml");
        file.deleteFile();
        ASSERT_TRUE (*content == 0 ? file.create().wasOk() : file.replaceWithData (content, std::strlen (content)));
        EXPECT_FALSE (kelvane::readUserPresets (file).has_value()) << content;
    }
}

TEST (UserPresetFile, AFailedWriteLeavesTheOldFileWhole)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("userPresets.xml");
    ASSERT_TRUE (kelvane::writeUserPresets (file, { twoPresets[0] }));
    const auto before = bytesOf (file);

    {
        // Room for the old file's size but not for the new, longer list.
        ScopedFileSizeLimit full ((rlim_t) before.getSize() + 10);
        EXPECT_FALSE (kelvane::writeUserPresets (file, twoPresets));
    }

    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "the half-written temporary file is removed";

    // A folder that cannot be created: a plain file sits where it should be.
    const auto blocker = scratch.file ("blocked");
    blocker.replaceWithText ("x");
    EXPECT_FALSE (kelvane::writeUserPresets (blocker.getChildFile ("userPresets.xml"), twoPresets));
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

TEST (UserPresetFile, NameCleaning)
{
    struct Row { const char* typed; const char* stored; };
    const Row rows[] = {
        { "  Warm  ", "Warm" },
        { "     ", "" },
        { "\t\x01\x02\x7f\n", "" },
        { "\x1b[1;31mRed\x1b[0m", "Red" },
        { "Line\x1b[2K wiped", "Line wiped" },
        { "Open\x1b[31", "Open" },             // a sequence without its end runs to the end
        { "Lone\x1b" "Escape", "LoneEscape" },    // an escape that starts no sequence goes alone
        { "Tab\there", "Tabhere" },
        { "C1\xc2\x85" "control", "C1control" }, // U+0085 is a C1 control
        { "Caf\xc3\xa9 \xe2\x80\x94 ok", "Caf\xc3\xa9 \xe2\x80\x94 ok" },
        { "\x1b[0m  Spaces inside stay  \x1b[0m", "Spaces inside stay" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (kelvane::cleanPresetName (juce::String::fromUTF8 (row.typed)), juce::String::fromUTF8 (row.stored))
            << juce::String (row.typed).replace ("\x1b", "<ESC>");
}
