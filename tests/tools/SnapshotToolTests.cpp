// kelvane-snapshot as a user runs it: pictures for valid states, one clear line for bad input.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Run
{
    int exitCode;
    juce::String output;
};

Run runSnapshot (juce::StringArray args)
{
    args.insert (0, KELVANE_SNAPSHOT_PATH);
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (args));
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}
} // namespace

TEST (SnapshotTool, WritesThePictureAtEitherSize)
{
    const auto folder = juce::File::createTempFile ("kelvane-snapshot-test");
    folder.createDirectory();

    struct Row { juce::StringArray args; int width, height; };
    const Row rows[] = {
        { { "--speed", "60", "--theme", "dark" }, 560, 420 },
        { { "--size", "large", "--mode", "HIGH", "--speed", "150", "--panel-open", "--time", "2.5" }, 700, 525 },
    };

    for (const auto& row : rows)
    {
        const auto png = folder.getChildFile ("out.png");
        auto args = row.args;
        args.insert (0, png.getFullPathName());
        const auto run = runSnapshot (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto image = juce::ImageFileFormat::loadFrom (png);
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height);
    }

    folder.deleteRecursively();
}

TEST (SnapshotTool, BadInput)
{
    const auto folder = juce::File::createTempFile ("kelvane-snapshot-bad");
    folder.createDirectory();
    const auto keep = folder.getChildFile ("keep.png");
    keep.replaceWithText ("keep me");

    struct Row { const char* name; juce::StringArray args; const char* says; };
    const Row rows[] = {
        { "no output", {}, "expected one OUTPUT.png" },
        { "bad size", { keep.getFullPathName(), "--size", "huge" }, "--size" },
        { "bad theme", { keep.getFullPathName(), "--theme", "neon" }, "--theme" },
        { "bad speed", { keep.getFullPathName(), "--speed", "-1" }, "--speed" },
        { "bad time", { keep.getFullPathName(), "--time", "soon" }, "--time" },
        { "unknown option", { keep.getFullPathName(), "--sparkle" }, "unknown option" },
        { "output in a missing folder", { folder.getChildFile ("no/such/dir/x.png").getFullPathName() }, "cannot write" },
    };

    for (const auto& row : rows)
    {
        const auto run = runSnapshot (row.args);
        EXPECT_NE (run.exitCode, 0) << row.name;
        EXPECT_TRUE (run.output.contains ("kelvane-snapshot: ") && run.output.contains (row.says)) << row.name << ": " << run.output;
        EXPECT_EQ (keep.loadFileAsString(), "keep me") << row.name;
    }

    folder.deleteRecursively();
}
