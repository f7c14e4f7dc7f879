// Every file a tool writes, from every tool: a disk that fills while it is written, an output path
// that is a pipe or a device, a path that goes up out of a linked folder. Whatever goes wrong ends
// in one line and exit 1, and leaves nothing behind.
#include "RenderFixture.h"
#include "SmallDisk.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{
// One output of one tool; "{dir}" in the arguments stands for the folder it is written into.
struct ToolOutput
{
    const char* name;
    const char* tool;
    juce::StringArray args;
    const char* file; // what appears in that folder
};

const ToolOutput everyOutput[] = {
    { "render WAV", KELVANE_RENDER_PATH, { "in.wav", "{dir}/out.wav", "--speed", "40" }, "out.wav" },
    { "render FLAC", KELVANE_RENDER_PATH, { "in.wav", "{dir}/out.flac", "--speed", "40" }, "out.flac" },
    { "render AIFF", KELVANE_RENDER_PATH, { "in.wav", "{dir}/out.aiff", "--speed", "40" }, "out.aiff" },
    { "render into a folder", KELVANE_RENDER_PATH, { "in.wav", "{dir}" }, "in.wav" },
    { "response PNG", KELVANE_RENDER_PATH, { "--response", "{dir}/c.png" }, "c.png" },
    { "response CSV", KELVANE_RENDER_PATH, { "--response", "{dir}/c.csv" }, "c.csv" },
    { "saved state", KELVANE_RENDER_PATH, { "--speed", "3", "--save-state", "{dir}/s.bin" }, "s.bin" },
    { "snapshot", KELVANE_SNAPSHOT_PATH, { "{dir}/s.png" }, "s.png" },
    { "snapshot icon", KELVANE_SNAPSHOT_PATH, { "{dir}/i.png", "--icon", "256" }, "i.png" },
    { "spectrum", KELVANE_SPECTRUM_PATH, { "{dir}/sp.png", "--sine", "1000" }, "sp.png" },
    { "demo", KELVANE_DEMO_PATH, { "--overwrite", "{dir}" }, "dry.wav" },
};

juce::StringArray inFolder (juce::StringArray args, const juce::String& dir)
{
    for (auto& a : args)
        a = a.replace ("{dir}", dir);
    return args;
}

class ToolOutputs : public RenderFolder
{
protected:
    void SetUp() override
    {
        RenderFolder::SetUp();
        // Small enough that a whole output waits in a stream's buffer until its final flush.
        write ("in.wav", noiseBuffer (1, 3000, 7), 48000.0);
    }

    // Killed if it waits, so that a tool blocked on a pipe fails instead of hanging the suite.
    tooltest::Run runTool (const ToolOutput& t, const juce::String& dir) const
    {
        const auto [out, err] = tooltest::streamFiles();
        return tooltest::finishWithin (tooltest::start (t.tool, inFolder (t.args, dir), folder, out, err), out, err, 60000);
    }

    // The run failed with one line that says so, reported nothing written and left the inputs alone.
    void expectFailedCleanly (const tooltest::Run& run, const char* says, const juce::MemoryBlock& inputBefore) const
    {
        EXPECT_EQ (run.signal, 0) << "it must not wait";
        tooltest::expectRefusal (run, 1, says);
        EXPECT_FALSE (run.out.contains ("wrote")) << run.out;
        EXPECT_TRUE (tooltest::contentsOf (file ("in.wav")) == inputBefore);
    }
};
} // namespace

// The disk has room for all of the file but its last page, so only the final flush, or the header
// that a writer puts back when it is closed, finds it full.
TEST_F (ToolOutputs, ADiskThatFillsFailsTheRunAndLeavesNothing)
{
    const auto inputBefore = tooltest::contentsOf (file ("in.wav"));

    for (const auto& t : everyOutput)
    {
        SCOPED_TRACE (t.name);
        file ("roomy").createDirectory();
        ASSERT_EQ (runTool (t, "roomy").exitCode, 0);
        const auto bytes = file ("roomy").getChildFile (t.file).getSize();
        ASSERT_GT (bytes, 0);

        // An earlier output takes a page of its own, the filler another.
        const auto pagesLeft = (size_t) (bytes - 1) / SmallDisk::pageBytes;
        const SmallDisk disk (file ("disk"), pagesLeft + 2);
        if (! disk.isMounted())
            GTEST_SKIP() << disk.why();
        const auto previous = file ("disk").getChildFile (t.file);
        ASSERT_TRUE (previous.replaceWithText ("the previous output"));
        ASSERT_TRUE (disk.fill ("filler", 1));

        expectFailedCleanly (runTool (t, "disk"), "No space left on device", inputBefore);
        juce::StringArray expected { t.file, "filler" };
        expected.sort (false);
        EXPECT_EQ (tooltest::filesIn (file ("disk")), expected) << "no partial or hidden file";
        EXPECT_EQ (previous.loadFileAsString(), "the previous output");
    }
}

// A pipe or a device where the output goes is left as it is, not replaced by a file.
TEST_F (ToolOutputs, APipeOrADeviceInPlaceOfTheOutputIsLeftAsItIs)
{
    const auto inputBefore = tooltest::contentsOf (file ("in.wav"));
    const auto dir = file ("special");

    struct Kind { const char* says; mode_t type; };
    const Kind kinds[] = { { "it is a pipe, not a regular file", S_IFIFO }, { "it is a device, not a regular file", S_IFCHR } };

    for (const auto& kind : kinds)
        for (const auto& t : everyOutput)
        {
            SCOPED_TRACE (juce::String (t.name) + ": " + kind.says);
            dir.createDirectory();
            const auto path = dir.getChildFile (t.file).getFullPathName();
            const auto nullDevice = makedev (1, 3);
            if (::mknod (path.toRawUTF8(), kind.type | 0666, kind.type == S_IFCHR ? nullDevice : 0) != 0)
                GTEST_SKIP() << "cannot make a " << (kind.type == S_IFIFO ? "pipe" : "device") << " here";

            expectFailedCleanly (runTool (t, "special"), kind.says, inputBefore);
            struct stat info {};
            EXPECT_TRUE (::lstat (path.toRawUTF8(), &info) == 0 && (info.st_mode & S_IFMT) == kind.type);
            EXPECT_EQ (tooltest::filesIn (dir), juce::StringArray ({ t.file }));
            dir.deleteRecursively();
        }
}

// "link/../x" names the x beside the folder the link points to, as the shell and the kernel take
// it, for every path a tool is given: inputs, the state, outputs and output folders.
TEST_F (ToolOutputs, DotDotAfterALinkedFolderLeadsWhereTheKernelGoes)
{
    file ("real/deep").createDirectory();
    file ("real/out").createDirectory();
    file ("real/demo").createDirectory();
    ASSERT_EQ (::symlink ("real/deep", file ("link").getFullPathName().toRawUTF8()), 0);
    write ("real/a.wav", noiseBuffer (1, 800, 21), 48000.0);
    write ("a.wav", noiseBuffer (1, 800, 22), 48000.0);
    ASSERT_EQ (tooltest::run (KELVANE_RENDER_PATH, { "--speed", "9", "--save-state", "real/s.bin" }, folder).exitCode, 0);

    struct Row { const char* name; const char* tool; juce::StringArray args; const char* appears; };
    const Row rows[] = {
        { "input", KELVANE_RENDER_PATH, { "link/../a.wav", "from-real.wav", "--off" }, "from-real.wav" },
        { "state", KELVANE_RENDER_PATH, { "in.wav", "stated.wav", "--state", "link/../s.bin" }, "stated.wav" },
        { "output", KELVANE_RENDER_PATH, { "in.wav", "link/../o.wav" }, "real/o.wav" },
        { "output folder", KELVANE_RENDER_PATH, { "in.wav", "link/../out" }, "real/out/in.wav" },
        { "saved state", KELVANE_RENDER_PATH, { "--speed", "3", "--save-state", "link/../saved.bin" }, "real/saved.bin" },
        { "response", KELVANE_RENDER_PATH, { "--response", "link/../c.csv" }, "real/c.csv" },
        { "snapshot", KELVANE_SNAPSHOT_PATH, { "link/../s.png" }, "real/s.png" },
        { "spectrum", KELVANE_SPECTRUM_PATH, { "link/../sp.png", "--sine", "1000" }, "real/sp.png" },
        { "demo folder", KELVANE_DEMO_PATH, { "link/../demo" }, "real/demo/dry.wav" },
    };

    for (const auto& row : rows)
    {
        const auto run = tooltest::run (row.tool, row.args, folder);
        EXPECT_EQ (run.exitCode, 0) << row.name << ": " << run.err;
        EXPECT_TRUE (file (row.appears).existsAsFile()) << row.name;
    }

    EXPECT_FALSE (file ("o.wav").exists() || file ("saved.bin").exists() || file ("c.csv").exists() || file ("s.png").exists()
                  || file ("sp.png").exists() || file ("demo").exists() || file ("out").exists());

    // Switched off, the output is the input that was read: the one beside the linked folder.
    EXPECT_EQ (largestDifference (read ("from-real.wav")->audio, read ("real/a.wav")->audio), 0.0);
}

// An output named by a link replaces the link with the new file and leaves the file it pointed to alone.
TEST_F (ToolOutputs, AnOutputNamedByALinkReplacesTheLink)
{
    file ("elsewhere.wav").replaceWithText ("not written over");
    ASSERT_EQ (::symlink ("elsewhere.wav", file ("alias.wav").getFullPathName().toRawUTF8()), 0);

    ASSERT_EQ (render ({ "in.wav", "alias.wav" }).exitCode, 0);
    EXPECT_FALSE (file ("alias.wav").isSymbolicLink());
    EXPECT_TRUE (read ("alias.wav"));
    EXPECT_EQ (file ("elsewhere.wav").loadFileAsString(), "not written over");
}

// Names a user gives reach the terminal with their control characters shown, never obeyed.
TEST_F (ToolOutputs, ControlCharactersInNamesAreShownNotObeyed)
{
    const juce::String clear ("\x1b[2J"), shown ("\\x1B[2J");
    file (clear).createDirectory();

    struct Row { const char* name; const char* tool; juce::StringArray args; };
    const Row rows[] = {
        { "snapshot written", KELVANE_SNAPSHOT_PATH, { clear + "/s.png" } },
        { "snapshot refused", KELVANE_SNAPSHOT_PATH, { "s" + clear + ".jpg" } },
        { "snapshot cannot write", KELVANE_SNAPSHOT_PATH, { "none" + clear + "/s.png" } },
        { "demo written", KELVANE_DEMO_PATH, { clear } },
        { "demo refused", KELVANE_DEMO_PATH, { "-" + clear } },
        { "spectrum written", KELVANE_SPECTRUM_PATH, { "sp" + clear + ".png", "--sine", "100" } },
    };

    for (const auto& row : rows)
    {
        const auto run = tooltest::run (row.tool, row.args, folder);
        const auto said = run.out + run.err;
        EXPECT_FALSE (said.containsChar (0x1b)) << row.name;
        EXPECT_TRUE (said.contains (shown)) << row.name << ": " << said;
    }
}
