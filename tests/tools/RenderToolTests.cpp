// kelvane-render as a user runs it: host-equal output, one clear line for every argument error,
// and the response curve export.
#include "RenderFixture.h"

namespace
{
// Gives each test a folder holding in.wav, two channels of 6000 noise samples, and keeps the same
// samples in `input`. Tests can then put `input` through an in-process processor and compare the
// result with what the tool made of the file.
class RenderTool : public RenderFolder
{
protected:
    void SetUp() override
    {
        RenderFolder::SetUp();
        input = noiseBuffer (2, 6000, 11);
        // At 32 bits the samples pass through the file unrounded. The comparison with a host
        // expects a difference of exactly 0, so a lower depth here would break it.
        write ("in.wav", input, 44100.0, 32);
    }

    juce::AudioBuffer<float> input;
};

// The trim matters because addLines would turn a final newline into an extra empty line. Without
// that, size() is the header plus the points, and the last index is the last point.
juce::StringArray csvLines (const juce::File& f)
{
    juce::StringArray lines;
    lines.addLines (f.loadFileAsString().trim());
    return lines;
}

// Reads what follows the first comma, so "1000,-3.5" gives -3.5. A line without a comma gives 0.0.
double dbOf (const juce::String& line) { return line.fromFirstOccurrenceOf (",", false, false).getDoubleValue(); }
} // namespace

// Renders once with the tool and once through HostedProcessor with the same settings and block
// size, then requires the two results to be equal sample for sample.
TEST_F (RenderTool, RendersLikeAHostWould)
{
    // 0.456 lies between two steps of the vent parameter, so this run also shows that the tool
    // rounds as the parameter does: the message and the host below both use 0.46.
    const auto run = render ({ "in.wav", "out.wav", "--speed", "120", "--mode", "HIGH", "--vent", "0.456", "--duct", "0.3",
                               "--auto-gain", "--block", "100" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    // 6000 samples at 44100 Hz last 0.136 s, printed as 0.1. The match stops at "in " because the
    // elapsed time that follows differs from run to run.
    EXPECT_TRUE (run.out.startsWith ("wrote out.wav (32-bit float; HIGH 120, vent 0.46, duct 0.30, auto-gain; 0.1 s of audio in "))
        << run.out;
    EXPECT_TRUE (run.out.contains ("real time")) << run.out;

    const auto rendered = read ("out.wav");
    ASSERT_TRUE (rendered);
    EXPECT_EQ (rendered->rate, 44100.0);
    EXPECT_EQ (rendered->bits, 32);
    EXPECT_TRUE (rendered->isFloat);

    HostedProcessor host (2, 44100.0, 100);
    host.set ("speed", 120);
    // The host takes the mode as an index: HIGH is 2 here, and SPARK is 3 in the next test.
    host.set ("mode", 2);
    host.set ("vent", 0.46f); // the parameter's 0.01 step
    // The value given as --duct belongs to the parameter whose ID is "shape".
    host.set ("shape", 0.3f);
    host.processor.dangerAutoGain = true;
    auto expected = input;
    for (int start = 0; start < expected.getNumSamples(); start += 100)
    {
        // This buffer refers to the samples of `expected` from `start` on and owns none itself, so
        // processing a block changes `expected` in place.
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start,
                                        std::min (100, expected.getNumSamples() - start));
        host.process (block);
    }

    // No tolerance: any difference in settings, block boundaries or sample format shows up as a
    // nonzero value.
    EXPECT_EQ (largestDifference (rendered->audio, expected), 0.0);
}

TEST_F (RenderTool, BlockSizeAboveTheChunkStillMatchesTheHost)
{
    // Blocks larger than the tool's reading chunk must not be split differently from a host's.
    const auto long_ = noiseBuffer (1, 70000, 4);
    write ("long.wav", long_, 48000.0, 32);
    ASSERT_EQ (render ({ "long.wav", "a.wav", "--speed", "80", "--mode", "SPARK", "--block", "40000" }).exitCode, 0);

    HostedProcessor host (1, 48000.0, 40000);
    host.set ("speed", 80);
    host.set ("mode", 3);
    auto expected = long_;
    for (int start = 0; start < expected.getNumSamples(); start += 40000)
    {
        // 70000 samples make one block of 40000 and a last one of 30000. The std::min keeps that
        // last block from running past the end of the buffer.
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 1, start,
                                        std::min (40000, expected.getNumSamples() - start));
        host.process (block);
    }

    EXPECT_EQ (largestDifference (read ("a.wav")->audio, expected), 0.0);
}

// Runs each bad command line and checks the exit code, the single message and the folder's
// contents. Most rows name existing.wav as OUTPUT, so a tool that opened its output before
// checking its arguments would destroy the text in it.
TEST_F (RenderTool, ArgumentErrorsGetOneLineAndTouchNothing)
{
    file ("existing.wav").replaceWithText ("keep me");

    struct Row { const char* name; juce::StringArray args; const char* says; };
    // Several rows sit just outside a limit or look almost valid: 7999 and 768001 are one off the
    // allowed rates, and "0.3x" starts with a valid number. `says` is the part of the message that
    // ties the error to the right argument.
    const Row rows[] = {
        { "speed out of range", { "in.wav", "existing.wav", "--speed", "167" }, "--speed" },
        { "speed not a number", { "in.wav", "existing.wav", "--speed", "fast" }, "--speed" },
        { "speed with a fraction", { "in.wav", "existing.wav", "--speed", "12.5" }, "--speed" },
        { "vent out of range", { "in.wav", "existing.wav", "--vent", "1.5" }, "--vent" },
        { "duct not a number", { "in.wav", "existing.wav", "--duct", "0.3x" }, "--duct" },
        { "duct NaN", { "in.wav", "existing.wav", "--duct", "nan" }, "--duct" },
        { "unknown mode", { "in.wav", "existing.wav", "--mode", "TURBO" }, "--mode" },
        { "block of zero", { "in.wav", "existing.wav", "--block", "0" }, "--block" },
        { "bits of 20", { "in.wav", "existing.wav", "--bits", "20" }, "--bits must be 16, 24 or 32f" },
        { "rate below 8 kHz", { "--response", "c.csv", "--rate", "7999" }, "--rate" },
        { "rate above 768 kHz", { "--response", "c.csv", "--rate", "768001" }, "--rate" },
        { "response of another kind", { "--response", "curve.jpg" }, "--response writes .csv or .png" },
        { "response with audio", { "--response", "c.csv", "in.wav" }, "takes no INPUT" },
        { "missing value", { "in.wav", "existing.wav", "--block" }, "needs a value" },
        { "unknown option", { "in.wav", "existing.wav", "--loud" }, "unknown option" },
        { "unknown short option", { "in.wav", "existing.wav", "-q" }, "unknown option -q" },
        { "unknown preset", { "in.wav", "existing.wav", "--preset", "LOUDEST" }, "no preset named 'LOUDEST'" },
        { "output of another kind", { "in.wav", "out.mp3" }, "out.mp3: cannot write '.mp3' files" },
        { "presets listed with files", { "--list-presets", "in.wav", "out.wav" }, "--list-presets takes no INPUT" },
        { "presets listed with a curve", { "--response", "c.csv", "--list-presets" }, "--list-presets takes no INPUT" },
        { "no output", { "in.wav" }, "INPUT and OUTPUT" },
    };

    const auto inputBefore = tooltest::contentsOf (file ("in.wav"));

    for (const auto& row : rows)
    {
        const auto run = render (row.args);
        // 2 is the status for a command line that cannot be run, as opposed to 1 for a failure
        // while working.
        EXPECT_EQ (run.exitCode, 2) << row.name;
        EXPECT_TRUE (tooltest::isOneLine (run.err)) << row.name << ": " << run.err;
        EXPECT_TRUE (run.err.startsWith ("kelvane-render: ") && run.err.contains (row.says)) << row.name << ": " << run.err;
        EXPECT_EQ (file ("existing.wav").loadFileAsString(), "keep me") << row.name;
        EXPECT_TRUE (tooltest::contentsOf (file ("in.wav")) == inputBefore) << row.name;
    }

    // Checked once after all rows: had any of them left a c.csv, curve.jpg or out.mp3 behind, it
    // would be listed here.
    EXPECT_EQ (tooltest::filesIn (folder), juce::StringArray ({ "existing.wav", "in.wav" }));
}

TEST_F (RenderTool, HelpDescribesEveryOption)
{
    const auto run = render ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (run.err.isEmpty());
    // A new option has to be added to this list by hand to be covered.
    for (const auto* option : { "--speed", "--mode", "--vent", "--duct", "--off", "--auto-gain", "--block", "--bits",
                                "--preset", "--state", "--save-state", "--response", "--rate" })
        EXPECT_TRUE (run.out.contains (option)) << option;
}

TEST_F (RenderTool, ResponseCsv)
{
    const auto run = render ({ "--response", "curve.csv", "--speed", "99", "--mode", "HIGH", "--rate", "44100" });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto lines = csvLines (file ("curve.csv"));
    // One header line and 256 points. Half of 44100 is 22050 Hz, above the grid's 20 kHz end, so
    // no point is cut off.
    ASSERT_EQ (lines.size(), 257);
    EXPECT_EQ (lines[0], "frequency_hz,magnitude_db");
    EXPECT_NEAR (lines[1].upToFirstOccurrenceOf (",", false, false).getDoubleValue(), 20.0, 1e-3);
    EXPECT_NEAR (lines[256].upToFirstOccurrenceOf (",", false, false).getDoubleValue(), 20000.0, 1e-2);
    EXPECT_NEAR (dbOf (lines[1]), 0.0, 0.05);

    // Vent 0 is dry: the curve is flat at 0 dB.
    ASSERT_EQ (render ({ "--response", "dry.csv", "--speed", "99", "--mode", "HIGH", "--vent", "0" }).exitCode, 0);
    const auto dry = csvLines (file ("dry.csv"));
    for (int i = 1; i < dry.size(); ++i)
        EXPECT_EQ (dbOf (dry[i]), 0.0);
}

// A digital filter's response above half the rate only mirrors what lies below: both exports end
// at the last point of the panel's grid below half the rate.
TEST_F (RenderTool, ResponseStopsAtHalfTheRate)
{
    // The 256 points divide 20 Hz to 20 kHz, a factor of 1000, into 255 equal ratios of about
    // 1.0275.
    const auto gridStep = std::pow (1000.0, 1.0 / 255.0);

    for (const auto rate : { 8000.0, 22050.0, 32000.0, 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto nyquist = std::min (rate / 2.0, 20000.0 * gridStep); // the grid itself ends at 20 kHz
        ASSERT_EQ (render ({ "--response", "c.csv", "--speed", "99", "--mode", "HIGH", "--rate", juce::String (rate) }).exitCode, 0);
        const auto lines = csvLines (file ("c.csv"));
        const auto lastHz = lines[lines.size() - 1].upToFirstOccurrenceOf (",", false, false).getDoubleValue();
        EXPECT_LE (lastHz, rate / 2.0);
        // One more grid step from the last point must reach the limit, or a point is missing. At
        // 44100 and 96000 Hz the last point is 20 kHz and both sides would be equal, so the factor
        // 0.9999 lets the strict comparison pass.
        EXPECT_GT (lastHz * gridStep, nyquist * 0.9999) << "the last point below half the rate is there";

        // The PNG's curve (the accent's green) ends where half the rate lies on the panel's axis.
        ASSERT_EQ (render ({ "--response", "c.png", "--speed", "99", "--mode", "HIGH", "--rate", juce::String (rate) }).exitCode, 0);
        const auto image = juce::ImageFileFormat::loadFrom (file ("c.png"));
        // Maps a frequency to a pixel column: three decades over 464 units, inset by 8, at two
        // pixels per unit. 20 Hz lands on column 16 and 20 kHz on 944.
        const auto columnOf = [] (double hz) { return (int) (2.0 * (8.0 + 464.0 * std::log10 (hz / 20.0) / 3.0)); };
        // Looks down the whole column for a pixel with strong green and little red. The limit on
        // red keeps white or light grey pixels from counting as the curve.
        const auto hasCurve = [&image] (int column)
        {
            for (int y = 0; y < image.getHeight(); ++y)
                if (const auto p = image.getPixelAt (column, y); p.getGreen() > 150 && p.getRed() < 100)
                    return true;
            return false;
        };
        EXPECT_TRUE (hasCurve (columnOf (std::min (rate / 2.0, 20000.0) * 0.9)));
        // Only 8000, 22050 and 32000 Hz get this check. For the higher rates half the rate lies
        // beyond the axis, so there is no empty stretch to look at. The 4 extra pixels clear the
        // width of the line's end: at 32000 Hz, column 918 instead of 914.
        if (rate / 2.0 < 20000.0)
        {
            EXPECT_FALSE (hasCurve (columnOf (rate / 2.0) + 4));
        }
    }
}

TEST_F (RenderTool, ResponsePngIsThePanelsCurve)
{
    // The curve box is 480 x 270 drawn at twice the pixels, inset by 8: 0 dB sits a quarter of
    // the 254-high scale (-6 to +18 dB) above the bottom, at y = 8 + 254 * 18 / 24 = 198.5.
    ASSERT_EQ (render ({ "--response", "flat.png", "--vent", "0" }).exitCode, 0);
    const auto image = juce::ImageFileFormat::loadFrom (file ("flat.png"));
    ASSERT_EQ (image.getWidth(), 960);
    ASSERT_EQ (image.getHeight(), 540);

    // The light theme's accent (0xFF00CC33) is the brightest green in the column at 1 kHz.
    const int column = (int) (2.0 * (8.0 + 464.0 * std::log10 (1000.0 / 20.0) / 3.0)) + 5;
    int greenest = 0;
    float best = 0.0f;
    // The strict comparison keeps the topmost of equally green rows.
    for (int y = 0; y < image.getHeight(); ++y)
        if (const auto green = image.getPixelAt (column, y).getFloatGreen(); green > best)
            best = green, greenest = y;
    // 198.5 at two pixels per unit is row 397. With 508 pixels for 24 dB, the 3 allowed are about
    // 0.14 dB.
    EXPECT_NEAR (greenest, 397, 3);

    // Danger mode draws in the danger red.
    ASSERT_EQ (render ({ "--response", "danger.png", "--speed", "140", "--mode", "HIGH" }).exitCode, 0);
    const auto danger = juce::ImageFileFormat::loadFrom (file ("danger.png"));
    bool red = false;
    // Uses the same column as the flat curve but accepts red at any height, since only the colour
    // matters here.
    for (int y = 0; y < danger.getHeight() && ! red; ++y)
    {
        const auto p = danger.getPixelAt (column, y);
        red = p.getRed() > 200 && p.getGreen() < 80;
    }
    EXPECT_TRUE (red);
}
