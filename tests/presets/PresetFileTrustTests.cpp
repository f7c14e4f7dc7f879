// What no file can make the presets code do: move a folder or a device aside, recurse until the
// stack runs out, drop what a later version wrote, or follow a link's ".." to the wrong folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "../tools/ToolRunner.h"
#include "FileGuards.h"
#include "PresetFixtures.h"
#include "presets/PresetFileEdits.h"
#include "presets/SharedPresetFile.h"
#include "shared/XmlOutline.h"

namespace
{
using kelvane::PresetChange;

struct Scratch
{
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }

    juce::File at (const juce::String& path) const { return folder.getChildFile (path); }

    void link (const char* target, const juce::String& path) const
    {
        EXPECT_EQ (::symlink (target, at (path).getFullPathName().toRawUTF8()), 0) << path;
    }

    juce::File folder = juce::File::createTempFile ("preset-trust");
};

KelvanePreset named (const juce::String& name) { return { name, 30, 1, 0.5f, 0.0f, true }; }
PresetChange add (const KelvanePreset& preset) { return { PresetChange::Kind::add, preset, -1 }; }
PresetChange removeAt (const KelvanePreset& preset, int index) { return { PresetChange::Kind::remove, preset, index }; }

std::string textOf (const juce::File& file)
{
    const auto block = bytesOf (file);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

void writeBytes (const juce::File& file, const std::string& bytes) { file.replaceWithData (bytes.data(), bytes.size()); }

// Every name under a folder, hidden ones and links included, each with what it is: the whole
// tree as a user sees it.
std::string treeOf (const juce::File& folder)
{
    namespace fs = std::filesystem;
    const fs::path root (folder.getFullPathName().toStdString());
    std::vector<std::string> lines;

    for (const auto& entry : fs::recursive_directory_iterator (root))
    {
        auto line = fs::relative (entry.path(), root).string();
        if (entry.is_symlink())
            line += " -> " + fs::read_symlink (entry.path()).string();
        else if (entry.is_regular_file())
            line += " = " + juce::File (entry.path().string()).loadFileAsString().toStdString();
        lines.push_back (line);
    }

    std::sort (lines.begin(), lines.end());
    std::string tree;
    for (const auto& line : lines)
        tree += line + "\n";
    return tree;
}
} // namespace

// A link in place of the presets file that leads to a folder or a device: the link, the folder and
// everything in it stay exactly as they are, nothing is written, and the reason names what it is.
TEST (PresetFileTrust, ALinkToAFolderOrADeviceIsNeverMovedOrReplaced)
{
    struct Row
    {
        const char* what;
        const char* linkTarget;
        const char* says;
    } const rows[] = {
        { "a folder of projects", "../Projects", "it is a link to a folder" },
        { "a link to a link to the folder", "../via", "it is a link to a folder" },
        { "the null device", "/dev/null", "it is a link to a device" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        Scratch scratch;
        scratch.at ("Projects/song").createDirectory();
        scratch.at ("Projects/song/take1.wav").replaceWithText ("audio");
        scratch.at ("config").createDirectory();
        scratch.link ("Projects", "via");
        scratch.link (row.linkTarget, "config/userPresets.xml");
        const auto file = scratch.at ("config/userPresets.xml");
        const auto before = treeOf (scratch.folder);

        const auto looked = kelvane::lookAtUserPresets (file);
        EXPECT_TRUE (looked.unreadable.startsWith (row.says)) << looked.unreadable;
        EXPECT_FALSE (looked.setAside.has_value());

        const auto changed = kelvane::changeUserPresets (file, { add (named ("NEW")) });
        EXPECT_FALSE (changed.setAside.has_value());
        EXPECT_FALSE (changed.notWritten.isEmpty()) << "the user is told no preset can be saved";
        EXPECT_EQ (changed.presets.size(), 1u) << "the window keeps its change";

        EXPECT_EQ (treeOf (scratch.folder), before) << "nothing renamed, created or replaced";
    }
}

TEST (PresetFileTrust, NestingBeyondTheBoundIsUnreadableNotACrash)
{
    Scratch scratch;
    const auto file = scratch.at ("userPresets.xml");

    struct Row
    {
        int depth; // below the root
        bool readable;
    } const rows[] = { { kelvane::xml::maxDepth - 1, true }, { kelvane::xml::maxDepth, false }, { 40000, false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.depth);
        file.replaceWithText (presetfixtures::nested (row.depth));
        const auto contents = kelvane::readUserPresetFile (file);

        if (row.readable)
        {
            ASSERT_EQ (contents.status, kelvane::UserPresetFileContents::Status::read) << contents.problem;
            EXPECT_EQ (contents.presets.size(), 1u);
            continue;
        }

        EXPECT_EQ (contents.status, kelvane::UserPresetFileContents::Status::unreadable);
        EXPECT_EQ (contents.problem, "its elements nest more than 256 levels deep");
        EXPECT_FALSE (kelvane::userPresetsFromText (presetfixtures::nested (row.depth)).has_value());

        // Handled as any unreadable file: set aside whole, a new list in its place.
        const auto original = textOf (file);
        const auto seen = kelvane::changeUserPresets (file, { add (named ("NEW")) });
        ASSERT_TRUE (seen.setAside.has_value());
        EXPECT_EQ (textOf (*seen.setAside), original);
        EXPECT_EQ (kelvane::readUserPresets (file)->size(), 1u);
        seen.setAside->deleteFile();
    }
}

// A processing instruction with text after it, inside the root, sends the framework's parser round
// the same few bytes forever (a fuzzer's find): such a file is unreadable, not a window that hangs.
TEST (PresetFileTrust, AnInstructionBeforeTextIsUnreadableNotAHang)
{
    Scratch scratch;
    const auto file = scratch.at ("userPresets.xml");
    file.replaceWithText ("<UserPresets><Preset name=\"A\"/><?later version?>\n  text</UserPresets>");

    const auto contents = kelvane::readUserPresetFile (file);
    EXPECT_EQ (contents.status, kelvane::UserPresetFileContents::Status::unreadable);
    EXPECT_EQ (contents.problem, "it is not well-formed XML");
}

// A save edits the file where its change lies; every other byte stays, even those this version
// reads differently from the version that wrote them.
TEST (PresetFileTrust, ASaveKeepsEveryByteItDoesNotChange)
{
    Scratch scratch;
    const auto file = scratch.at ("userPresets.xml");
    const std::string original = presetfixtures::fromALaterVersion();
    writeBytes (file, original);

    const auto read = kelvane::readUserPresets (file);
    ASSERT_TRUE (read.has_value());
    ASSERT_EQ (read->size(), 2u) << "the root's own presets; the folder's is not one of them";
    EXPECT_EQ ((*read)[1].vent, 0.0f) << "a decimal comma reads as 0 here, but is kept as written";

    // Added: one line before the root's end tag, in the file's own line endings.
    const KelvanePreset added { "Air", 99, 2, 0.75f, 0.5f, true };
    const std::string addedLine = "  <Preset name=\"Air\" speed=\"99\" mode=\"2\" vent=\"0.75\" shape=\"0.5\" enabled=\"1\"/>\n";
    auto expected = original;
    expected.insert (expected.rfind ("</UserPresets>"), addedLine);

    EXPECT_TRUE (kelvane::changeUserPresets (file, { add (added) }).notWritten.isEmpty());
    EXPECT_EQ (textOf (file), expected);

    // Removed: the two lines of the wrapped first preset and nothing else.
    const auto warmStart = expected.find ("  <Preset name=\"Warm\"");
    const auto warmEnd = expected.find ("mic\"/>\n") + 7;
    expected.erase (warmStart, warmEnd - warmStart);

    EXPECT_TRUE (kelvane::changeUserPresets (file, { removeAt ((*read)[0], 0) }).notWritten.isEmpty());
    EXPECT_EQ (textOf (file), expected);

    // And the preset with the comma survives its neighbour's removal, byte for byte.
    EXPECT_NE (textOf (file).find ("vent=\"0,8\""), std::string::npos);
}

// The same edit, whatever shape the file is in: each row is a file before, and after one preset
// named "N" (written as the writer writes it) is added.
TEST (PresetFileTrust, AnAddedPresetFitsEveryShapeOfFile)
{
    const std::string line = "<Preset name=\"N\" speed=\"30\" mode=\"1\" vent=\"0.5\" shape=\"0.0\" enabled=\"1\"/>";
    const std::string bom = "\xEF\xBB\xBF";

    struct Row
    {
        const char* what;
        std::string before, after;
    } const rows[] = {
        { "an empty root, as written", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserPresets/>\r\n",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserPresets>\r\n  " + line + "\r\n</UserPresets>\r\n" },
        { "an empty root with an attribute", "<UserPresets version=\"2\" />\n",
          "<UserPresets version=\"2\" >\n  " + line + "\n</UserPresets>\n" },
        { "all on one line", "<UserPresets><Preset name=\"A\"/></UserPresets>",
          "<UserPresets><Preset name=\"A\"/>\r\n  " + line + "\r\n</UserPresets>" },
        { "another root name, indented end tag", "<Presets>\n  <Preset name=\"A\"/>\n  </Presets>\n",
          "<Presets>\n  <Preset name=\"A\"/>\n  " + line + "\n  </Presets>\n" },
        { "a byte-order mark", bom + "<UserPresets>\r\n</UserPresets>", bom + "<UserPresets>\r\n  " + line + "\r\n</UserPresets>" },
        { "text after the root", "<UserPresets/>\n<!-- end -->\n", "<UserPresets>\n  " + line + "\n</UserPresets>\n<!-- end -->\n" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        Scratch scratch;
        const auto file = scratch.at ("userPresets.xml");
        writeBytes (file, row.before);

        const auto seen = kelvane::changeUserPresets (file, { add (named ("N")) });
        EXPECT_TRUE (seen.notWritten.isEmpty()) << seen.notWritten;
        EXPECT_EQ (textOf (file), row.after);
    }
}

TEST (PresetFileTrust, TheOutlineSeesWhatTheParserSees)
{
    using kelvane::xml::Problem;

    struct Row
    {
        const char* what;
        const char* text;
        Problem problem;
        int presets; // the root's Preset elements, when outlined
    } const rows[] = {
        { "markup in the prolog", "<?xml version=\"1.0\"?><!-- a --><?pi x?>\n<R><Preset/></R>", Problem::none, 1 },
        { "tags inside character data and comments", "<R><![CDATA[<Preset/>]]><!-- <Preset/> --><Preset/></R>", Problem::none, 1 },
        { "tag characters inside attribute values", "<R><Preset a=\"/>\" b='>'/><Preset/></R>", Problem::none, 2 },
        { "references in values and text", "<R><Preset a=\"&amp;&#60;&#x3C;\"/>&lt;&quot;</R>", Problem::none, 1 },
        { "a gap after the opening bracket", "<R>< Preset/></R>", Problem::none, 1 },
        // Where the framework's parser is lenient in ways that mislead it, the outline is strict.
        { "an end tag of another name", "<R><Preset></Other></R>", Problem::notWellFormed, 0 },
        { "a '<' in an attribute value", "<R><Preset a='<'/></R>", Problem::notWellFormed, 0 },
        { "an unknown entity (it would swallow the end tag: a fuzzer's find)", "<R>d=&0\"\n</R;<?x?>P</R>", Problem::notWellFormed, 0 },
        { "a reference to no character", "<R><Preset a=\"&#0;\"/></R>", Problem::notWellFormed, 0 },
        { "a name beyond ASCII (the parser's reading depends on the locale: a fuzzer's find)",
          "<R><Preset \xC3\xA7ode=\"0\"/></R>", Problem::notWellFormed, 0 },
        { "nested presets are not the root's", "<R><Folder><Preset/></Folder></R>", Problem::none, 0 },
        { "a document type", "<!DOCTYPE R [<!ENTITY e \"<Preset/>\">]><R>&e;</R>", Problem::documentType, 0 },
        { "an unclosed root", "<R><Preset/>", Problem::notWellFormed, 0 },
        { "an end tag before any start tag (a fuzzer's find)", "<?xml?>\r</\nR><Preset/>", Problem::notWellFormed, 0 },
        { "an unclosed comment", "<R><!-- </R>", Problem::notWellFormed, 0 },
        { "a processing instruction in an element (the parser would never return)", "<R><?pi?>x</R>", Problem::notWellFormed, 0 },
        { "an unquoted value", "<R><Preset name=x/></R>", Problem::notWellFormed, 0 },
        { "no root", "just text", Problem::notWellFormed, 0 },
        { "nothing", "", Problem::notWellFormed, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto result = kelvane::xml::outline (row.text);
        EXPECT_EQ (result.problem, row.problem);
        EXPECT_EQ (result.outline.has_value(), row.problem == Problem::none);

        if (row.problem == Problem::none)
        {
            EXPECT_EQ (kelvane::countPresetElements (row.text), row.presets);
            const auto parsed = kelvane::userPresetsFromText (row.text);
            ASSERT_TRUE (parsed.has_value());
            EXPECT_EQ ((int) parsed->size(), row.presets);
        }
    }
}

// A folder of settings that is a link, and a presets file in it that is a relative link going up
// with "..": the file is found, and written, where the kernel finds it.
TEST (PresetFileTrust, ALinkWithDotDotIsFollowedAsTheKernelFollowsIt)
{
    Scratch scratch;
    scratch.at ("sync/dotfiles").createDirectory();
    scratch.at ("sync/kelvane").createDirectory();
    scratch.at ("home/.config").createDirectory();
    scratch.link ("../../sync/kelvane", "home/.config/OstrelleKelvane");
    scratch.link ("../dotfiles/presets.xml", "sync/kelvane/userPresets.xml");

    const auto file = scratch.at ("home/.config/OstrelleKelvane/userPresets.xml");
    EXPECT_TRUE (kelvane::changeUserPresets (file, { add (named ("LINKED")) }).notWritten.isEmpty());

    EXPECT_EQ (kelvane::readUserPresets (scratch.at ("sync/dotfiles/presets.xml"))->size(), 1u);
    EXPECT_FALSE (scratch.at ("home/.config/dotfiles").exists()) << "where the text of the path would lead";
    EXPECT_TRUE (scratch.at ("sync/kelvane/userPresets.xml").isSymbolicLink());
}
