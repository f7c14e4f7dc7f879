// kelvane-render's formats and batches: every container and depth written and read back, the
// output's format chosen by its extension, several inputs into one folder.
#include "RenderFixture.h"

#include <cmath>

namespace
{
using RenderFormats = RenderFolder;

// A signal that uses the whole scale without reaching it, and hits exact steps nowhere in particular.
juce::AudioBuffer<float> programme()
{
    auto audio = noiseBuffer (2, 5000, 17);
    audio.applyGain (2.2f); // peaks near 0.88
    return audio;
}
} // namespace

// Switched off, the unit passes audio untouched, so the output is the input in the new encoding.
TEST_F (RenderFormats, RoundTripsEveryContainerAndDepth)
{
    const auto source = programme();
    write ("source.wav", source, 96000.0, 32);

    struct Row { const char* output; juce::StringArray bits; int expectBits; bool isFloat; };
    const Row rows[] = {
        { "a.wav", {}, 32, true },
        { "b.wav", { "--bits", "32f" }, 32, true },
        { "c.wav", { "--bits", "24" }, 24, false },
        { "d.wav", { "--bits", "16" }, 16, false },
        { "e.aiff", {}, 24, false },
        { "f.aif", { "--bits", "16" }, 16, false },
        { "g.flac", {}, 24, false },
        { "h.flac", { "--bits", "16" }, 16, false },
    };

    for (const auto& row : rows)
    {
        juce::StringArray args { "source.wav", row.output, "--off" };
        args.addArray (row.bits);
        const auto run = render (args);
        ASSERT_EQ (run.exitCode, 0) << row.output << ": " << run.err;

        const auto written = read (row.output);
        ASSERT_TRUE (written) << row.output;
        EXPECT_EQ (written->rate, 96000.0) << row.output;
        EXPECT_EQ (written->bits, row.expectBits) << row.output;

        // Float is sample-exact; integers are rounded to the nearest step, so within half of one.
        const auto step = row.isFloat ? 0.0 : std::ldexp (1.0, 1 - row.expectBits);
        EXPECT_LE (largestDifference (written->audio, source), step / 2.0) << row.output;

        // Read back through the tool itself: the written file is an input it accepts unchanged.
        const auto back = juce::String ("back-") + row.output + ".wav";
        ASSERT_EQ (render ({ row.output, back, "--off" }).exitCode, 0) << row.output;
        EXPECT_EQ (largestDifference (read (back)->audio, written->audio), 0.0) << row.output;
    }
}

// Without --bits the output keeps the input's sample format as far as its container holds it,
// and the "wrote" line names it.
TEST_F (RenderFormats, TheOutputFollowsTheInputsSampleFormat)
{
    struct Row { const char* input; int inputBits; const char* output; juce::StringArray bits; int expectBits; bool isFloat; };
    const Row rows[] = {
        { "in16.wav", 16, "a.wav", {}, 16, false },
        { "in24.wav", 24, "b.wav", {}, 24, false },
        { "in8.wav", 8, "c.wav", {}, 16, false },
        { "in32f.wav", 32, "d.wav", {}, 32, true },
        { "in32f.wav", 32, "e.flac", {}, 24, false },
        { "in32f.wav", 32, "f.aiff", {}, 24, false },
        { "in16.flac", 16, "g.wav", {}, 16, false },
        { "in24.aiff", 24, "h.flac", {}, 24, false },
        { "in16.aiff", 16, "i.aif", {}, 16, false },
        { "in16.wav", 16, "j.wav", { "--bits", "32f" }, 32, true },
        { "in16.wav", 16, "k.flac", { "--bits", "24" }, 24, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.input) + " to " + row.output);
        auto source = programme();
        source.applyGain (0.5f);
        write (row.input, source, 44100.0, row.inputBits);

        juce::StringArray args { row.input, row.output, "--off" };
        args.addArray (row.bits);
        const auto run = render (args);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto written = read (row.output);
        ASSERT_TRUE (written);
        EXPECT_EQ (written->bits, row.expectBits);
        EXPECT_EQ (written->isFloat, row.isFloat);
        const auto named = row.isFloat ? juce::String ("32-bit float") : juce::String (row.expectBits) + "-bit";
        EXPECT_TRUE (run.out.startsWith (juce::String ("wrote ") + row.output + " (" + named + "; ")) << run.out;

        // Switched off, an input the output's format holds comes out sample for sample.
        if (row.expectBits >= row.inputBits)
        {
            EXPECT_EQ (largestDifference (written->audio, read (row.input)->audio), 0.0);
        }
    }
}

TEST_F (RenderFormats, IntegerOutputsLimitAndSayHowOften)
{
    juce::AudioBuffer<float> loud (1, 100);
    loud.clear();
    loud.setSample (0, 10, 1.5f);
    loud.setSample (0, 20, -2.0f);
    write ("loud.wav", loud, 48000.0, 32);

    const auto run = render ({ "loud.wav", "loud16.wav", "--off", "--bits", "16" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.contains ("loud16.wav: 2 samples beyond full scale were limited to it")) << run.err;
    const auto out = read ("loud16.wav");
    EXPECT_NEAR (out->audio.getSample (0, 10), 32767.0 / 32768.0, 1e-9);
    EXPECT_EQ (out->audio.getSample (0, 20), -1.0f);
}

TEST_F (RenderFormats, OutputsItCannotWriteAreRefused)
{
    write ("in.wav", programme(), 48000.0);

    struct Row { juce::StringArray args; const char* says; };
    const Row rows[] = {
        { { "in.wav", "out.mp3" }, "out.mp3: cannot write '.mp3' files; name the output .wav, .aiff or .flac" },
        { { "in.wav", "out" }, "out: has no extension; name the output .wav, .aiff or .flac" },
        { { "in.wav", "out.flac", "--bits", "32f" }, "out.flac: FLAC output stores 16 or 24 bits; 32-bit float needs a .wav output" },
        { { "in.wav", "out.aiff", "--bits", "32f" }, "AIFF output stores 16 or 24 bits" },
    };

    for (const auto& row : rows)
    {
        const auto run = render (row.args);
        tooltest::expectRefusal (run, 2, row.says);
        EXPECT_EQ (tooltest::filesIn (folder), juce::StringArray ({ "in.wav" }));
    }
}

TEST_F (RenderFormats, SeveralInputsIntoAFolder)
{
    write ("a.wav", noiseBuffer (2, 3000, 1), 44100.0);
    write ("b.flac", noiseBuffer (1, 2000, 2), 48000.0, 24);
    file ("out").createDirectory();

    const auto run = render ({ "a.wav", "b.flac", "out", "--speed", "50", "--mode", "MED" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("wrote out/a.wav (")) << run.out;
    EXPECT_TRUE (run.out.contains ("wrote out/b.flac (")) << run.out;
    EXPECT_TRUE (run.out.contains ("rendered 2 of 2 files (")) << run.out;
    EXPECT_FALSE (run.err.containsChar ('\r')) << "no progress bar when stderr is not a terminal";

    // Each equals the same input rendered on its own.
    for (const auto* name : { "a.wav", "b.flac" })
    {
        const auto single = juce::String ("single-") + name;
        ASSERT_EQ (render ({ name, single, "--speed", "50", "--mode", "MED" }).exitCode, 0);
        EXPECT_EQ (largestDifference (read ("out/" + juce::String (name))->audio, read (single)->audio), 0.0) << name;
    }

    // Two inputs of the same name would write one output twice.
    write ("sub/a.wav", noiseBuffer (1, 100), 48000.0);
    const auto clash = render ({ "a.wav", "sub/a.wav", "out" });
    EXPECT_EQ (clash.exitCode, 1);
    EXPECT_TRUE (clash.err.contains ("two outputs would both be written to out/a.wav")) << clash.err;
}

TEST_F (RenderFormats, ABadFileInABatchDoesNotStopTheOthers)
{
    write ("good.wav", noiseBuffer (1, 1000), 48000.0);
    file ("bad.wav").replaceWithText ("not audio");
    file ("out").createDirectory();

    const auto run = render ({ "bad.wav", "good.wav", "out" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (tooltest::isOneLine (run.err) && run.err.contains ("bad.wav: not a WAV, AIFF or FLAC file")) << run.err;
    EXPECT_TRUE (run.out.contains ("rendered 1 of 2 files")) << run.out;
    EXPECT_EQ (tooltest::filesIn (file ("out")), juce::StringArray ({ "good.wav" }));
}
