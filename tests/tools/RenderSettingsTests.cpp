// kelvane-render's settings as a user keeps them: a state blob a host stored, a preset by name,
// and the flags, all giving the same sound for the same setting.
#include "RenderFixture.h"

#include "presets/KelvanePreset.h"
#include "presets/UserPresetFile.h"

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
    EXPECT_EQ (save.out, "wrote setting.bin\n");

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
    EXPECT_EQ (render ({ "in.wav", "out.wav", "--preset", "my breeze" }).exitCode, 1);
    EXPECT_EQ (largestDifference (renderWith ("factory.wav", { "--preset", "ICE BLAST" }),
                                  renderWith ("flags.wav", { "--speed", "99", "--mode", "LOW", "--vent", "1", "--duct", "0.474" })),
               0.0);
    presets.deleteFile();
}

TEST_F (RenderSettings, BadSettingsAreRefusedBeforeAnythingIsWritten)
{
    file ("junk.bin").replaceWithText ("not a state");
    juce::MemoryBlock otherRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), otherRoot);
    file ("other.bin").replaceWithData (otherRoot.getData(), otherRoot.getSize());

    struct Row { juce::StringArray args; const char* says; };
    const Row rows[] = {
        { { "in.wav", "out.wav", "--state", "junk.bin" }, "junk.bin is not a saved Kelvane state" },
        { { "in.wav", "out.wav", "--state", "other.bin" }, "other.bin is not a saved Kelvane state" },
        { { "in.wav", "out.wav", "--state", "none.bin" }, "cannot read" },
        { { "in.wav", "out.wav", "--preset", "LOUD" }, "--preset: no preset named 'LOUD' (there are: SUBTLE AIR, ICE BLAST, STOP CALLING ME" },
        { { "in.wav", "out.wav", "--state", "in.wav" }, "in.wav is not a saved Kelvane state" },
        { { "--save-state", "junk.bin", "--state", "junk.bin" }, "junk.bin is not a saved Kelvane state" },
    };

    const auto before = tooltest::filesIn (folder);

    for (const auto& row : rows)
    {
        const auto run = render (row.args);
        EXPECT_EQ (run.exitCode, 1) << row.says;
        EXPECT_TRUE (tooltest::isOneLine (run.err) && run.err.contains (row.says)) << run.err;
        EXPECT_EQ (tooltest::filesIn (folder), before) << row.says;
        EXPECT_EQ (file ("junk.bin").loadFileAsString(), "not a state");
    }

    // Saving over the state just read is writing over an input.
    render ({ "--preset", "ICE BLAST", "--save-state", "good.bin" });
    const auto run = render ({ "--state", "good.bin", "--save-state", "good.bin", "--speed", "3" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.err.contains ("an output must not be an INPUT file")) << run.err;
}
