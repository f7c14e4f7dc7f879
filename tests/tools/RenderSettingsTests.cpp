// kelvane-render's settings as a user keeps them: a state blob a host stored, a preset by name,
// and the flags, all giving the same sound for the same setting.
#include "RenderFixture.h"

#include "presets/KelvanePreset.h"
#include "presets/UserPresetFile.h"

#include <sys/stat.h>

namespace
{
class RenderSettings : public RenderFolder
{
protected:
    void SetUp() override
    {
        RenderFolder::SetUp();
        write ("in.wav", noiseBuffer (2, 8000, 23), 48000.0);
    }

    static void writePresetFile (const char* text)
    {
        kelvane::userPresetsFile().getParentDirectory().createDirectory();
        kelvane::userPresetsFile().replaceWithText (text);
    }

    // A tool that waits on a pipe is killed after a while instead of hanging the suite.
    tooltest::Run renderWithin (const juce::StringArray& args) const
    {
        const auto [out, err] = tooltest::streamFiles();
        return tooltest::finishWithin (tooltest::start (KELVANE_RENDER_PATH, args, folder, out, err), out, err, 20000);
    }

    // A state exactly as the plug-in writes it, but with a vent that is not a number.
    static juce::MemoryBlock nanVentState()
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (R"(<PARAMS dangerAutoGain="0"><PARAM id="speed" value="40.0"/>)"
                                                                R"(<PARAM id="vent" value="nan"/></PARAMS>)"),
                                               blob);
        return blob;
    }

    juce::AudioBuffer<float> renderWith (const juce::String& output, const juce::StringArray& settings)
    {
        juce::StringArray args { "in.wav", output };
        args.addArray (settings);
        const auto run = render (args);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        const auto out = read (output);
        return out ? out->audio : juce::AudioBuffer<float>();
    }
};
} // namespace

TEST_F (RenderSettings, SavedStateRendersLikeItsFlags)
{
    const juce::StringArray flags { "--speed", "130", "--mode", "HIGH", "--vent", "0.7", "--duct", "0.25", "--auto-gain" };
    auto saving = flags;
    saving.addArray ({ "--save-state", "setting.bin" });
    const auto save = render (saving);
    ASSERT_EQ (save.exitCode, 0) << save.err;
    EXPECT_EQ (save.out, "wrote setting.bin (HIGH 130, vent 0.70, duct 0.25, auto-gain)\n");

    // The blob is the host's: magic number, the XML's length, the XML, a zero byte.
    const auto blob = tooltest::contentsOf (file ("setting.bin"));
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.getData()), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.begin() + 4), blob.getSize() - 9);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("dangerAutoGain"), "1");

    // The state alone, and the state with the flags on top, sound as the flags do.
    const auto byFlags = renderWith ("flags.wav", flags);
    EXPECT_EQ (largestDifference (renderWith ("state.wav", { "--state", "setting.bin" }), byFlags), 0.0);
    EXPECT_GT (largestDifference (renderWith ("dry.wav", { "--off" }), byFlags), 0.01) << "the setting is audible";

    // A flag after a state overrides it.
    auto slower = flags;
    slower.set (1, "100");
    EXPECT_EQ (largestDifference (renderWith ("over.wav", { "--state", "setting.bin", "--speed", "100" }),
                                  renderWith ("slower.wav", slower)),
               0.0);
}

// HQ's latency is taken out: every output sample lines up with its input sample, the output is as
// long as the input (across the render's chunks, at any block size), and HQ travels in the state.
TEST_F (RenderSettings, HighQualityLinesUpWithItsInputAndTravelsInTheState)
{
    const auto input = noiseBuffer (2, 40000, 29); // longer than one chunk at block size 37
    write ("long.wav", input, 48000.0);
    auto quiet = input;
    quiet.applyGain (0.01f);
    write ("quiet.wav", quiet, 48000.0);

    const auto renderOf = [this] (const juce::String& in, const juce::String& out, const juce::StringArray& settings)
    {
        juce::StringArray args { in, out };
        args.addArray (settings);
        const auto run = render (args);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        const auto written = read (out);
        return written ? written->audio : juce::AudioBuffer<float>();
    };

    // What only delays is the input itself, sample for sample.
    for (const auto& blockSize : { "512", "37" })
    {
        SCOPED_TRACE (juce::String ("blocks of ") + blockSize);
        const auto dry = renderOf ("long.wav", "dry.wav", { "--hq", "--speed", "120", "--mode", "HIGH", "--vent", "0", "--block", blockSize });
        ASSERT_EQ (dry.getNumSamples(), input.getNumSamples());
        EXPECT_EQ (largestDifference (dry, input), 0.0);
        EXPECT_EQ (largestDifference (renderOf ("long.wav", "off.wav", { "--hq", "--off", "--block", blockSize }), input), 0.0);

        // A quiet signal (the shapers all but linear) comes out as without HQ, not a sample later.
        const auto clean = renderOf ("quiet.wav", "clean.wav", { "--hq", "--speed", "50", "--mode", "HIGH", "--block", blockSize });
        const auto plain = renderOf ("quiet.wav", "plain.wav", { "--speed", "50", "--mode", "HIGH", "--block", blockSize });
        ASSERT_EQ (clean.getNumSamples(), input.getNumSamples());
        EXPECT_LT (largestDifference (clean, plain), 1.0e-5);
    }

    const auto save = render ({ "--hq", "--speed", "133", "--mode", "HIGH", "--save-state", "hq.bin" });
    ASSERT_EQ (save.exitCode, 0) << save.err;
    const auto blob = tooltest::contentsOf (file ("hq.bin"));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("highQuality"), "1");
    EXPECT_EQ (largestDifference (renderOf ("in.wav", "state.wav", { "--state", "hq.bin" }),
                                  renderOf ("in.wav", "flags.wav", { "--hq", "--speed", "133", "--mode", "HIGH" })),
               0.0);
}

TEST_F (RenderSettings, PresetsRenderLikeTheirValues)
{
    // The factory presets' values, written out by hand.
    struct Row { const char* name; juce::StringArray flags; };
    const Row rows[] = {
        { "SUBTLE AIR", { "--speed", "25", "--mode", "LOW", "--vent", "1", "--duct", "0" } },
        { "ice blast", { "--speed", "99", "--mode", "LOW", "--vent", "1", "--duct", "0.474" } },
        { "Stop Calling Me", { "--speed", "100", "--mode", "HIGH", "--vent", "1", "--duct", "0.5" } },
    };

    for (const auto& row : rows)
    {
        const auto byPreset = renderWith ("preset.wav", { "--preset", row.name });
        EXPECT_EQ (largestDifference (byPreset, renderWith ("flags.wav", row.flags)), 0.0) << row.name;
    }
}

TEST_F (RenderSettings, UserPresetsRenderByNameAfterTheFactoryOnes)
{
    // The tool runs in this program's private home, so it reads this file as the user's own.
    const auto presets = kelvane::userPresetsFile();
    ASSERT_TRUE (kelvane::writeUserPresets (presets, { { "My Breeze", 120, 1, 0.6f, 0.3f, true },
                                                       { "SUBTLE AIR", 5, 3, 0.2f, 1.0f, true },
                                                       { "Quiet", 40, 2, 1.0f, 0.0f, false } }));

    struct Row { const char* name; juce::StringArray flags; };
    const Row rows[] = {
        { "my breeze", { "--speed", "120", "--mode", "MED", "--vent", "0.6", "--duct", "0.3" } },
        { "Quiet", { "--speed", "40", "--mode", "HIGH", "--vent", "1", "--duct", "0", "--off" } },
        // The factory preset of the same name wins, as it comes first in the panel's menu.
        { "SUBTLE AIR", { "--speed", "25", "--mode", "LOW", "--vent", "1", "--duct", "0" } },
    };

    for (const auto& row : rows)
    {
        const auto byPreset = renderWith ("preset.wav", { "--preset", row.name });
        EXPECT_EQ (largestDifference (byPreset, renderWith ("flags.wav", row.flags)), 0.0) << row.name;
    }

    const auto run = render ({ "in.wav", "out.wav", "--preset", "Gone" });
    EXPECT_TRUE (run.err.contains ("(there are: SUBTLE AIR, ICE BLAST, STOP CALLING ME, My Breeze, SUBTLE AIR, Quiet)"))
        << run.err;

    // A presets file that is not XML is no preset at all, not an error of its own.
    presets.replaceWithText ("<UserPresets><Preset name=");
    EXPECT_EQ (render ({ "in.wav", "out.wav", "--preset", "my breeze" }).exitCode, 2);
    EXPECT_EQ (largestDifference (renderWith ("factory.wav", { "--preset", "ICE BLAST" }),
                                  renderWith ("flags.wav", { "--speed", "99", "--mode", "LOW", "--vent", "1", "--duct", "0.474" })),
               0.0);
    presets.deleteFile();
}

// The names --preset takes, from the shell: factory presets, then the user's, one a line, shown
// as the other messages show names; a user file that cannot be read still lists the factory ones.
TEST_F (RenderSettings, ListPresetsPrintsFactoryThenUserPresets)
{
    ASSERT_TRUE (kelvane::writeUserPresets (kelvane::userPresetsFile(), { { "My Breeze", 120, 1, 0.6f, 0.3f, true },
                                                                           { "\x1b[2JRED", 5, 0, 1.0f, 0.0f, true } }));
    const juce::String factory = "SUBTLE AIR\nICE BLAST\nSTOP CALLING ME\n";
    const auto before = tooltest::filesIn (folder);

    const auto listed = render ({ "--list-presets" });
    EXPECT_EQ (listed.exitCode, 0);
    EXPECT_EQ (listed.out, factory + "My Breeze\n\\x1B[2JRED\n");
    EXPECT_TRUE (listed.err.isEmpty()) << listed.err;

    writePresetFile ("<UserPresets><Preset name=");
    const auto unreadable = render ({ "--list-presets" });
    EXPECT_EQ (unreadable.exitCode, 0);
    EXPECT_EQ (unreadable.out, factory);
    EXPECT_TRUE (tooltest::isOneLine (unreadable.err) && unreadable.err.contains ("warning: ")
                 && unreadable.err.contains ("userPresets.xml cannot be read: "))
        << unreadable.err;

    EXPECT_EQ (tooltest::filesIn (folder), before);
    kelvane::userPresetsFile().deleteFile();
}

TEST_F (RenderSettings, BadSettingsAreRefusedBeforeAnythingIsWritten)
{
    file ("junk.bin").replaceWithText ("not a state");
    juce::MemoryBlock otherRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), otherRoot);
    file ("other.bin").replaceWithData (otherRoot.getData(), otherRoot.getSize());

    // A state the plug-in would ignore: every setting in it would be lost without a word.
    file ("nan.bin").replaceWithData (nanVentState().getData(), nanVentState().getSize());
    juce::MemoryBlock huge (1 << 21, true);
    file ("huge.bin").replaceWithData (huge.getData(), huge.getSize());
    ::mkfifo (file ("state.fifo").getFullPathName().toRawUTF8(), 0644);

    // A file that cannot be used fails the run (1); a name that matches nothing is an argument error (2).
    struct Row { juce::StringArray args; const char* says; int exitCode = 1; };
    const Row rows[] = {
        { { "in.wav", "out.wav", "--state", "junk.bin" }, "junk.bin is not a saved Kelvane state" },
        { { "in.wav", "out.wav", "--state", "nan.bin" }, "nan.bin is not a saved Kelvane state the plug-in would load" },
        { { "in.wav", "out.wav", "--state", "huge.bin" }, "huge.bin is not a saved Kelvane state: it is larger than any state" },
        { { "in.wav", "out.wav", "--state", "/dev/zero" }, "cannot read /dev/zero: it is a device, not a regular file" },
        { { "in.wav", "out.wav", "--state", "state.fifo" }, "cannot read state.fifo: it is a pipe, not a regular file" },
        { { "in.wav", "out.wav", "--state", "other.bin" }, "other.bin is not a saved Kelvane state" },
        { { "in.wav", "out.wav", "--state", "none.bin" }, "cannot read" },
        { { "in.wav", "out.wav", "--preset", "LOUD" }, "--preset: no preset named 'LOUD' (there are: SUBTLE AIR, ICE BLAST, STOP CALLING ME", 2 },
        { { "in.wav", "out.wav", "--state", "in.wav" }, "in.wav is not a saved Kelvane state" },
        { { "--save-state", "junk.bin", "--state", "junk.bin" }, "junk.bin is not a saved Kelvane state" },
    };

    const auto before = tooltest::filesIn (folder);

    for (const auto& row : rows)
    {
        const auto run = renderWithin (row.args);
        tooltest::expectRefusal (run, row.exitCode, row.says);
        EXPECT_EQ (tooltest::filesIn (folder), before) << row.says;
        EXPECT_EQ (file ("junk.bin").loadFileAsString(), "not a state");
    }

    // Saving over the state just read is writing over an input.
    render ({ "--preset", "ICE BLAST", "--save-state", "good.bin" });
    const auto run = render ({ "--state", "good.bin", "--save-state", "good.bin", "--speed", "3" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.err.contains ("an output must not be an INPUT file")) << run.err;
}

// A preset whose vent or duct is not a number sets what the panel sets (a new preset's values),
// and no state the tool writes ever holds a value the plug-in would refuse.
TEST_F (RenderSettings, ValuesThatAreNotNumbersNeverReachAState)
{
    writePresetFile (R"(<UserPresets><Preset name="NANVENT" speed="40" mode="1" vent="nan" shape="nan" enabled="1"/></UserPresets>)");

    const auto save = render ({ "--preset", "NANVENT", "--save-state", "s.bin" });
    ASSERT_EQ (save.exitCode, 0) << save.err;
    const auto blob = tooltest::contentsOf (file ("s.bin"));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->toString().containsIgnoreCase ("nan")) << xml->toString();

    const juce::StringArray flags { "--speed", "40", "--mode", "MED", "--vent", "1", "--duct", "0" };
    const auto byFlags = renderWith ("flags.wav", flags);
    EXPECT_EQ (largestDifference (renderWith ("preset.wav", { "--preset", "nanvent" }), byFlags), 0.0);
    EXPECT_EQ (largestDifference (renderWith ("state.wav", { "--state", "s.bin" }), byFlags), 0.0);
    kelvane::userPresetsFile().deleteFile();
}

TEST_F (RenderSettings, EmptyNamesAreRefused)
{
    struct Row { juce::StringArray args; const char* says; };
    const Row rows[] = {
        { { "in.wav", "out.wav", "--preset", "" }, "--preset needs a preset name, not an empty text" },
        { { "in.wav", "out.wav", "--preset", "  " }, "--preset needs a preset name, not an empty text" },
        { { "in.wav", "out.wav", "--state", "" }, "--state needs a file name, not an empty text" },
        { { "--speed", "3", "--save-state", "" }, "--save-state needs a file name, not an empty text" },
    };

    for (const auto& row : rows)
    {
        const auto run = render (row.args);
        tooltest::expectRefusal (run, 2, row.says);
        EXPECT_FALSE (file ("out.wav").exists());
    }
}

// Names match in any case in every script, as the panel's users type them; names from the file
// reach the terminal with their control characters shown, never obeyed.
TEST_F (RenderSettings, PresetNamesInAnyCaseAndAnyScript)
{
    ASSERT_TRUE (kelvane::writeUserPresets (kelvane::userPresetsFile(),
                                            { { juce::String::fromUTF8 (u8"Ünïcødé"), 77, 2, 0.4f, 0.2f, true },
                                              { juce::String::fromUTF8 (u8"Σοφία"), 12, 3, 1.0f, 0.5f, true },
                                              { "\x1b[2J\x1b[31mRED", 5, 0, 1.0f, 0.0f, true } }));

    const auto byFlags = renderWith ("flags.wav", { "--speed", "77", "--mode", "HIGH", "--vent", "0.4", "--duct", "0.2" });
    for (const char* typed : { u8"üNÏCØDÉ", u8"ÜNÏCØDÉ", u8"ünïcødé" })
        EXPECT_EQ (largestDifference (renderWith ("preset.wav", { "--preset", juce::String::fromUTF8 (typed) }), byFlags), 0.0)
            << typed;

    // Greek too, an accented capital included.
    const auto greek = renderWith ("greek.wav", { "--preset", juce::String::fromUTF8 (u8"ΣΟΦΊΑ") });
    EXPECT_EQ (largestDifference (greek, renderWith ("greekflags.wav", { "--speed", "12", "--mode", "SPARK", "--duct", "0.5" })), 0.0);

    const auto run = render ({ "in.wav", "out.wav", "--preset", "\x1b]0;title\x07gone" });
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (tooltest::isOneLine (run.err)) << run.err;
    EXPECT_FALSE (run.err.containsChar (0x1b) || run.err.containsChar (0x07)) << "no control character reaches the terminal";
    EXPECT_TRUE (run.err.contains ("\\x1B[2J\\x1B[31mRED")) << run.err;
    EXPECT_TRUE (run.err.contains ("'\\x1B]0;title\\x07gone'")) << run.err;
    kelvane::userPresetsFile().deleteFile();
}

// Spaces around a stored name are no part of it: the name is found as it reads in the menu.
TEST_F (RenderSettings, AStoredNameWithSpacesAroundIsFound)
{
    ASSERT_TRUE (kelvane::writeUserPresets (kelvane::userPresetsFile(), { { "  Warm  ", 60, 1, 0.5f, 0.2f, true } }));
    const auto byFlags = renderWith ("flags.wav", { "--speed", "60", "--mode", "MED", "--vent", "0.5", "--duct", "0.2" });

    for (const char* typed : { "Warm", "  warm ", "WARM" })
        EXPECT_EQ (largestDifference (renderWith ("preset.wav", { "--preset", typed }), byFlags), 0.0) << typed;

    kelvane::userPresetsFile().deleteFile();
}

// The controls that turn text around are shown as code points, so a listed name reads as stored.
TEST_F (RenderSettings, BidirectionalControlsInNamesAreShownNotObeyed)
{
    const juce::juce_wchar controls[] = { 0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
                                          0x2066, 0x2067, 0x2068, 0x2069 };
    juce::String name ("a"), shown ("a");
    for (const auto c : controls)
    {
        name << juce::String::charToString (c);
        shown << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4).toUpperCase();
    }
    ASSERT_TRUE (kelvane::writeUserPresets (kelvane::userPresetsFile(), { { name + "gnp.wav", 60, 1, 0.5f, 0.2f, true } }));

    const auto run = render ({ "in.wav", "out.wav", "--preset", "x" + juce::String::charToString (0x202E) + "y" });
    tooltest::expectRefusal (run, 2, "no preset named");
    EXPECT_TRUE (run.err.contains (shown + "gnp.wav")) << run.err;
    EXPECT_TRUE (run.err.contains ("'x\\u202Ey'")) << run.err;
    for (const auto c : controls)
        EXPECT_FALSE (run.err.containsChar (c)) << juce::String::toHexString ((int) c);

    kelvane::userPresetsFile().deleteFile();
}

// A presets file nested 40,000 levels deep once crashed the tool on --preset; now it is a file that
// cannot be read, named in the one line that refuses the preset, and the factory presets still work.
TEST_F (RenderSettings, ADeeplyNestedPresetsFileIsUnreadableNotACrash)
{
    writePresetFile (("<UserPresets>" + juce::String::repeatedString ("<a>", 40000) + juce::String::repeatedString ("</a>", 40000)
                      + "</UserPresets>")
                         .toRawUTF8());

    const auto run = render ({ "in.wav", "out.wav", "--preset", "Mine" });
    tooltest::expectRefusal (run, 2, "no preset named 'Mine'");
    EXPECT_TRUE (run.err.contains ("cannot be read: its elements nest more than 256 levels deep")) << run.err;

    EXPECT_EQ (render ({ "in.wav", "factory.wav", "--preset", "ICE BLAST" }).exitCode, 0);
    kelvane::userPresetsFile().deleteFile();
}
