// What every command-line tool does alike: -V/--version and -h/--help, exit 2 for a command line
// it cannot run and 1 for a failure while working, and kelvane-demo's folder kept as
// kelvane-render keeps an output folder.
#include "RenderFixture.h"

namespace
{
struct Tool
{
    const char* name;
    const char* path;
};

const Tool everyTool[] = {
    { "kelvane-render", KELVANE_RENDER_PATH },
    { "kelvane-snapshot", KELVANE_SNAPSHOT_PATH },
    { "kelvane-demo", KELVANE_DEMO_PATH },
    { "kelvane-spectrum", KELVANE_SPECTRUM_PATH },
};

using ToolConventions = RenderFolder;

const juce::StringArray demoFiles { "dry.wav", "ice-blast.wav", "stop-calling-me.wav", "subtle-air.wav" };
} // namespace

TEST_F (ToolConventions, EveryToolSaysItsVersionAndHelp)
{
    for (const auto& tool : everyTool)
    {
        for (const auto* option : { "-V", "--version" })
        {
            const auto run = tooltest::run (tool.path, { option }, folder);
            EXPECT_EQ (run.exitCode, 0) << tool.name << " " << option << ": " << run.err;
            EXPECT_EQ (run.out, juce::String (tool.name) + " " + KELVANE_VERSION + "\n") << option;
            EXPECT_TRUE (run.err.isEmpty()) << run.err;
        }

        for (const auto* option : { "-h", "--help" })
        {
            const auto run = tooltest::run (tool.path, { option }, folder);
            EXPECT_EQ (run.exitCode, 0) << tool.name << " " << option;
            EXPECT_TRUE (run.out.startsWith (juce::String ("Usage: ") + tool.name + " ")) << run.out;
            EXPECT_TRUE (run.out.contains ("-V, --version")) << tool.name;
        }
    }

    EXPECT_TRUE (tooltest::filesIn (folder).isEmpty()) << "asking writes nothing";
}

// Each usage form is a line of its own that help2man reads into the manual page's synopsis
// ("Usage:" then "  or:"); a form on a line of any other shape would run into the description.
TEST_F (ToolConventions, EveryUsageFormReachesTheSynopsis)
{
    for (const auto& tool : everyTool)
    {
        juce::StringArray lines;
        lines.addLines (tooltest::run (tool.path, { "--help" }, folder).out);
        ASSERT_TRUE (lines[0].startsWith (juce::String ("Usage: ") + tool.name + " ")) << lines[0];

        for (const auto& line : lines)
        {
            if (line.trimStart().startsWith (juce::String (tool.name) + " "))
            {
                EXPECT_TRUE (line.startsWith ("Usage: ") || line.startsWith ("  or:  ")) << tool.name << ": " << line;
            }
        }
    }
}

// The one line says why; the status says whose the fault is: 2 the command line's, 1 a file's.
TEST_F (ToolConventions, ExitStatusSaysWhoseTheFaultIs)
{
    file ("existing.png").replaceWithText ("keep me");

    struct Row { const char* name; const char* tool; juce::StringArray args; int exitCode; const char* says; };
    const Row rows[] = {
        { "render: unknown short option", KELVANE_RENDER_PATH, { "-q" }, 2, "kelvane-render: unknown option -q" },
        { "snapshot: unknown short option", KELVANE_SNAPSHOT_PATH, { "existing.png", "-q" }, 2, "kelvane-snapshot: unknown option -q" },
        { "demo: unknown short option", KELVANE_DEMO_PATH, { "-q" }, 2, "kelvane-demo: unknown option -q" },
        { "spectrum: unknown short option", KELVANE_SPECTRUM_PATH, { "existing.png", "-q" }, 2, "kelvane-spectrum: unknown option -q" },
        { "spectrum: bad rate", KELVANE_SPECTRUM_PATH, { "x.png", "--sine", "100", "--rate", "fast" }, 2, "--rate must be a number" },
        { "demo: two folders", KELVANE_DEMO_PATH, { "a", "b" }, 2, "expected at most one FOLDER" },
        { "demo: an empty folder name", KELVANE_DEMO_PATH, { "" }, 2, "FOLDER needs a folder name" },
        { "render: input missing", KELVANE_RENDER_PATH, { "none.wav", "out.wav" }, 1, "cannot read none.wav" },
        { "snapshot: missing folder", KELVANE_SNAPSHOT_PATH, { "none/x.png" }, 1, "cannot write" },
        { "demo: missing folder", KELVANE_DEMO_PATH, { "none" }, 1, "cannot write into none: the folder does not exist" },
        { "demo: a file, not a folder", KELVANE_DEMO_PATH, { "existing.png" }, 1, "cannot write into existing.png: it is not a folder" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        tooltest::expectRefusal (tooltest::run (row.tool, row.args, folder), row.exitCode, row.says);
        EXPECT_EQ (tooltest::filesIn (folder), juce::StringArray ({ "existing.png" }));
        EXPECT_EQ (file ("existing.png").loadFileAsString(), "keep me");
    }
}

// As kelvane-render: a folder that is not there is refused, not made, with the whole tree above it.
TEST_F (ToolConventions, DemoRefusesAMissingFolder)
{
    for (const auto* missing : { "renders", "deep/tree/renders" })
    {
        const auto run = tooltest::run (KELVANE_DEMO_PATH, { missing }, folder);
        tooltest::expectRefusal (run, 1, "the folder does not exist");
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        EXPECT_TRUE (tooltest::filesIn (folder).isEmpty()) << missing;
    }
}

// An existing file is replaced only when asked; refused, the run writes nothing at all, so a
// later file of the demo is kept too.
TEST_F (ToolConventions, DemoReplacesFilesOnlyWhenAsked)
{
    file ("renders").createDirectory();
    file ("renders/ice-blast.wav").replaceWithText ("mine");

    const auto refused = tooltest::run (KELVANE_DEMO_PATH, { "renders" }, folder);
    tooltest::expectRefusal (refused, 1, "renders/ice-blast.wav exists; -y (--overwrite) replaces it");
    EXPECT_EQ (tooltest::filesIn (file ("renders")), juce::StringArray ({ "ice-blast.wav" }));
    EXPECT_EQ (file ("renders/ice-blast.wav").loadFileAsString(), "mine");

    for (const auto* flag : { "-y", "--overwrite" })
    {
        const auto run = tooltest::run (KELVANE_DEMO_PATH, { flag, "renders" }, folder);
        EXPECT_EQ (run.exitCode, 0) << flag << ": " << run.err;
        EXPECT_EQ (tooltest::filesIn (file ("renders")), demoFiles) << flag;
        EXPECT_TRUE (read ("renders/ice-blast.wav")) << flag;
    }
}
