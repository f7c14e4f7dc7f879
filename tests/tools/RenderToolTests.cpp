// kelvane-render as a user runs it: good files, the response export, and every kind of bad input.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "../processor/ProcessorFixture.h"

namespace
{
struct Run
{
    int exitCode;
    juce::String output;
};

Run runRender (const juce::StringArray& args, const juce::File& cwd)
{
    // Run through a shell so the tool sees the test's folder as its working directory.
    juce::String command = "cd " + cwd.getFullPathName().quoted ('\'') + " && " + juce::String (KELVANE_RENDER_PATH).quoted ('\'');
    for (const auto& a : args)
        command << " " << a.quoted ('\'');
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (juce::StringArray { "/bin/sh", "-c", command }));
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits = 24)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("kelvane-render-test");
        folder.createDirectory();
        input = noiseBuffer (2, 6000, 11);
        writeWav (folder.getChildFile ("in.wav"), input, 44100.0, 32);
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
    juce::AudioBuffer<float> input;
};
} // namespace

TEST_F (RenderTool, RendersLikeAHostWould)
{
    const auto run = runRender ({ "in.wav", "out.wav", "--speed", "120", "--mode", "HIGH", "--vent", "0.456",
                                  "--duct", "0.3", "--auto-gain", "--block", "100" },
                                folder);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto reader = readWav (folder.getChildFile ("out.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    juce::AudioBuffer<float> rendered (2, (int) reader->lengthInSamples);
    reader->read (&rendered, 0, rendered.getNumSamples(), 0, true, true);

    HostedProcessor host (2, 44100.0, 100);
    host.set ("speed", 120);
    host.set ("mode", 2);
    host.set ("vent", 0.46f); // the parameter's 0.01 step
    host.set ("shape", 0.3f);
    host.processor.dangerAutoGain = true;
    auto expected = input;
    for (int start = 0; start < expected.getNumSamples(); start += 100)
    {
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start,
                                        std::min (100, expected.getNumSamples() - start));
        host.process (block);
    }

    ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (rendered.getSample (ch, i), expected.getSample (ch, i)) << ch << ":" << i;
}

TEST_F (RenderTool, OffAndMonoFiles)
{
    writeWav (folder.getChildFile ("mono.wav"), noiseBuffer (1, 3000, 5), 48000.0, 32);
    auto run = runRender ({ "mono.wav", "mono-out.wav", "--off", "--speed", "99" }, folder);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto reader = readWav (folder.getChildFile ("mono-out.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
}

TEST_F (RenderTool, BadInputGetsOneClearLineAndTouchesNothing)
{
    folder.getChildFile ("notes.txt").replaceWithText ("not audio");
    writeWav (folder.getChildFile ("six.wav"), noiseBuffer (3, 500), 48000.0);
    folder.getChildFile ("existing.wav").replaceWithText ("keep me");
    folder.getChildFile ("sub").createDirectory();

    struct Row { const char* name; juce::StringArray args; const char* says; };
    const Row rows[] = {
        { "missing input", { "nope.wav", "existing.wav" }, "no such file" },
        { "input is a folder", { "sub", "existing.wav" }, "no such file" },
        { "not audio", { "notes.txt", "existing.wav" }, "not an audio file" },
        { "three channels", { "six.wav", "existing.wav" }, "3 channels" },
        { "speed out of range", { "in.wav", "existing.wav", "--speed", "167" }, "--speed" },
        { "speed not a number", { "in.wav", "existing.wav", "--speed", "fast" }, "--speed" },
        { "speed with a fraction", { "in.wav", "existing.wav", "--speed", "12.5" }, "--speed" },
        { "vent out of range", { "in.wav", "existing.wav", "--vent", "1.5" }, "--vent" },
        { "duct not a number", { "in.wav", "existing.wav", "--duct", "0.3x" }, "--duct" },
        { "duct NaN", { "in.wav", "existing.wav", "--duct", "nan" }, "--duct" },
        { "unknown mode", { "in.wav", "existing.wav", "--mode", "TURBO" }, "--mode" },
        { "block of zero", { "in.wav", "existing.wav", "--block", "0" }, "--block" },
        { "missing value", { "in.wav", "existing.wav", "--block" }, "needs a value" },
        { "unknown option", { "in.wav", "existing.wav", "--loud" }, "unknown option" },
        { "no output", { "in.wav" }, "INPUT and OUTPUT" },
        { "output is input", { "in.wav", "in.wav" }, "must not be the INPUT" },
        { "output is input by another path", { "in.wav", "sub/../in.wav" }, "must not be the INPUT" },
        { "output is a folder", { "in.wav", "sub" }, "is a directory" },
    };

    auto contentsOf = [] (const juce::File& f) {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return data;
    };
    const auto inputBefore = contentsOf (folder.getChildFile ("in.wav"));

    for (const auto& row : rows)
    {
        const auto run = runRender (row.args, folder);
        EXPECT_NE (run.exitCode, 0) << row.name;
        EXPECT_TRUE (run.output.contains ("kelvane-render: ")) << row.name << ": " << run.output;
        EXPECT_TRUE (run.output.contains (row.says)) << row.name << ": " << run.output;
        EXPECT_EQ (folder.getChildFile ("existing.wav").loadFileAsString(), "keep me") << row.name;
        EXPECT_TRUE (contentsOf (folder.getChildFile ("in.wav")) == inputBefore) << row.name;
    }

    juce::Array<juce::File> leftovers;
    folder.findChildFiles (leftovers, juce::File::findFiles, false, "*");
    EXPECT_EQ (leftovers.size(), 4) << "no temporary or partial files stay behind";
}

TEST_F (RenderTool, ResponseExport)
{
    const auto run = runRender ({ "--response", "curve.csv", "--speed", "99", "--mode", "HIGH", "--rate", "44100" }, folder);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray lines;
    lines.addLines (folder.getChildFile ("curve.csv").loadFileAsString().trim());
    ASSERT_EQ (lines.size(), 257);
    EXPECT_EQ (lines[0], "frequency_hz,magnitude_db");
    EXPECT_NEAR (lines[1].upToFirstOccurrenceOf (",", false, false).getDoubleValue(), 20.0, 1e-3);
    EXPECT_NEAR (lines[256].upToFirstOccurrenceOf (",", false, false).getDoubleValue(), 20000.0, 1e-2);
    EXPECT_NEAR (lines[1].fromFirstOccurrenceOf (",", false, false).getDoubleValue(), 0.0, 0.05);

    // Vent 0 is dry: the curve is flat at 0 dB.
    const auto dry = runRender ({ "--response", "dry.csv", "--speed", "99", "--mode", "HIGH", "--vent", "0" }, folder);
    ASSERT_EQ (dry.exitCode, 0) << dry.output;
    juce::StringArray dryLines;
    dryLines.addLines (folder.getChildFile ("dry.csv").loadFileAsString().trim());
    for (int i = 1; i < dryLines.size(); ++i)
        EXPECT_EQ (dryLines[i].fromFirstOccurrenceOf (",", false, false).getDoubleValue(), 0.0);

    const auto mixed = runRender ({ "--response", "x.csv", "in.wav" }, folder);
    EXPECT_NE (mixed.exitCode, 0);
    EXPECT_FALSE (folder.getChildFile ("x.csv").exists());
}
