// kelvane-snapshot as a user runs it: pictures for valid states, one clear line for bad input.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// What one run left behind. `output` holds standard output and standard error together, as
// juce::ChildProcess captures both by default.
struct Run
{
    int exitCode;
    juce::String output;
};

// Starts the tool with the given arguments and waits for it to end. `args` is a copy, so putting
// the program's path in front leaves the caller's list unchanged.
Run runSnapshot (juce::StringArray args)
{
    args.insert (0, KELVANE_SNAPSHOT_PATH);
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (args));
    // Reading comes before waiting: a child that filled the pipe while nobody read it could not
    // finish. The wait that follows makes sure the process has ended before its exit code is asked
    // for.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}
} // namespace

TEST (SnapshotTool, WritesThePictureAtEitherSize)
{
    // createTempFile only picks an unused name; the next line makes it a folder.
    const auto folder = juce::File::createTempFile ("kelvane-snapshot-test");
    folder.createDirectory();

    struct Row { juce::StringArray args; int width, height; };
    // The normal window is 560 x 420 and the large one 700 x 525, and --scale multiplies either:
    // 560 * 2 = 1120.
    const Row rows[] = {
        { { "--speed", "60", "--theme", "dark" }, 560, 420 },
        { { "--size", "large", "--mode", "HIGH", "--speed", "150", "--panel-open", "--time", "2.5" }, 700, 525 },
        // A desktop at 200 % and at 125 %: 875 x 656.25 rounds to whole pixels.
        { { "--scale", "2" }, 1120, 840 },
        { { "--scale", "1.25", "--size", "large" }, 875, 656 },
    };

    for (const auto& row : rows)
    {
        // Every row writes to the same out.png. All four expected sizes differ, so a picture left
        // over from the row before would fail the checks.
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

// The desktop icon: the unit alone, its casing's rounded corners cut out of the page around it.
TEST (SnapshotTool, PaintsTheUnitAloneAsASquareIcon)
{
    const auto folder = juce::File::createTempFile ("kelvane-snapshot-icon");
    folder.createDirectory();

    for (const int size : { 16, 48, 256 })
    {
        const auto png = folder.getChildFile ("icon.png");
        const auto run = runSnapshot ({ png.getFullPathName(), "--icon", juce::String (size), "--theme", "dark" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto icon = juce::ImageFileFormat::loadFrom (png);
        // The size has to be right before going on, because the pixel positions below are computed
        // from it.
        ASSERT_EQ (icon.getWidth(), size);
        ASSERT_EQ (icon.getHeight(), size);

        // The unit is wider than tall: the square is clear above and below it.
        for (const auto corner : { juce::Point<int> (0, 0), { size - 1, 0 }, { 0, size - 1 }, { size - 1, size - 1 } })
            EXPECT_EQ (icon.getPixelAt (corner.x, corner.y).getAlpha(), 0) << size << " px at " << corner.toString();
        EXPECT_EQ (icon.getPixelAt (size / 2, size / 2).getAlpha(), 255) << size << " px: the unit";

        // Where the unit's box starts, its casing is rounded: the page there is cut away, not painted.
        int top = 0;
        // Walks down the middle column to the first pixel that is not fully clear, which is the
        // unit's top edge. The bound on `top` ends the walk if the column is empty.
        while (top < size && icon.getPixelAt (size / 2, top).getAlpha() == 0)
            ++top;
        // The division is whole, so at least 2, 5 and 26 clear rows are needed at 16, 48 and 256
        // pixels.
        EXPECT_GT (top, size / 10) << size << " px";
        if (size >= 128) // at smaller sizes the rounding is under a pixel
        {
            // One pixel in from the left and one row below the top edge: a casing with square
            // corners would have painted this pixel.
            EXPECT_EQ (icon.getPixelAt (1, top + 1).getAlpha(), 0) << size << " px: the casing's rounded corner";
        }
    }

    folder.deleteRecursively();
}

// Runs each bad command line against keep.png, which holds plain text instead of a picture, so any
// write to it shows when it is read back.
TEST (SnapshotTool, BadInput)
{
    const auto folder = juce::File::createTempFile ("kelvane-snapshot-bad");
    folder.createDirectory();
    const auto keep = folder.getChildFile ("keep.png");
    keep.replaceWithText ("keep me");

    struct Row { const char* name; juce::StringArray args; const char* says; };
    // `says` is the part of the message each row must produce. The first row passes no arguments
    // at all, and the last is a valid command line that fails only when the picture is written.
    const Row rows[] = {
        { "no output", {}, "expected one OUTPUT.png" },
        { "bad size", { keep.getFullPathName(), "--size", "huge" }, "--size" },
        { "bad theme", { keep.getFullPathName(), "--theme", "neon" }, "--theme" },
        { "bad speed", { keep.getFullPathName(), "--speed", "-1" }, "--speed" },
        { "bad time", { keep.getFullPathName(), "--time", "soon" }, "--time" },
        { "icon too small", { keep.getFullPathName(), "--icon", "4" }, "--icon" },
        { "icon too large", { keep.getFullPathName(), "--icon", "4096" }, "--icon" },
        { "icon not whole", { keep.getFullPathName(), "--icon", "48.5" }, "--icon" },
        { "scale below 1", { keep.getFullPathName(), "--scale", "0.5" }, "--scale must be a number from 1 to 4" },
        { "scale above 4", { keep.getFullPathName(), "--scale", "5" }, "--scale" },
        { "scale not a number", { keep.getFullPathName(), "--scale", "retina" }, "--scale" },
        { "scale with an icon", { keep.getFullPathName(), "--scale", "2", "--icon", "64" }, "--scale and --icon cannot be used together" },
        { "unknown option", { keep.getFullPathName(), "--sparkle" }, "unknown option" },
        { "output in a missing folder", { folder.getChildFile ("no/such/dir/x.png").getFullPathName() }, "cannot write" },
    };

    for (const auto& row : rows)
    {
        const auto run = runSnapshot (row.args);
        // Just nonzero, because the rows mix bad arguments, which exit with 2, and a failed write,
        // which exits with 1.
        EXPECT_NE (run.exitCode, 0) << row.name;
        EXPECT_TRUE (run.output.contains ("kelvane-snapshot: ") && run.output.contains (row.says)) << row.name << ": " << run.output;
        EXPECT_EQ (keep.loadFileAsString(), "keep me") << row.name;
    }

    folder.deleteRecursively();
}
