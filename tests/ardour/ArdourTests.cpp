// Kelvane in Ardour, a host not built on JUCE, as VST3 and as LV2: Ardour runs headless
// (ardour7-lua) on a dummy JACK server the test starts itself, with a private HOME. A session
// holds one stereo track: a noise generator (a Lua DSP script that plays a fixed, known signal
// while the transport rolls), then Kelvane. Ardour exports the master bus, which must have the
// spectrum of kelvane-render's output for the same signal at the same setting.
#include <gtest/gtest.h>

#include "../TestMain.h"
#include "../support/BandLevels.h"
#include "ArdourRunner.h"

namespace
{
using namespace ardourtest;

constexpr int exportFrames = 3 * (int) rate;
constexpr int rampFrames = 4 * (int) rate;

// The setting the tests restore: far from the defaults, so a state that was not restored fails.
const juce::StringArray setting { "--speed", "99", "--mode", "HIGH", "--duct", "0.3", "--vent", "0.9" };

// The test noise script's signal (tests/ardour/kelvane-test-noise.lua): a 32-bit hash of
// 2 * sample + channel, scaled to -0.25 .. 0.25, computed in double and stored as float.
uint32_t noiseHash (uint64_t i)
{
    auto h = (uint32_t) (i * 0x9E3779B1u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

juce::AudioBuffer<float> testNoise (int frames)
{
    juce::AudioBuffer<float> audio (2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, (float) (0.25 * (noiseHash (2 * (uint64_t) i + (uint64_t) ch) / 2147483648.0 - 1.0)));
    return audio;
}

//==============================================================================
juce::AudioBuffer<float> renderReference (const juce::File& folder, const juce::AudioBuffer<float>& input,
                                          const juce::StringArray& settings, const juce::String& name)
{
    writeWav (folder.getChildFile (name + "-in.wav"), input, rate);
    auto args = juce::StringArray { name + "-in.wav", name + ".wav", "--block", "256" };
    args.addArray (settings);
    const auto render = tooltest::run (KELVANE_RENDER_PATH, args, folder);
    EXPECT_EQ (render.exitCode, 0) << render.err;
    return readWav (folder.getChildFile (name + ".wav"));
}

juce::MemoryBlock savedSetting (const juce::File& folder, const juce::StringArray& settings)
{
    auto args = juce::StringArray { "--save-state", "setting.bin" };
    args.addArray (settings);
    const auto render = tooltest::run (KELVANE_RENDER_PATH, args, folder);
    EXPECT_EQ (render.exitCode, 0) << render.err;
    juce::MemoryBlock blob;
    folder.getChildFile ("setting.bin").loadFileAsData (blob);
    return blob;
}

// Every parameter, and the state's own properties, hold the same values in both states.
::testing::AssertionResult sameSetting (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual)
{
    const auto want = stateXml (expected), got = stateXml (actual);
    if (want == nullptr || got == nullptr)
        return ::testing::AssertionFailure() << "a state is not the plug-in's: " << actual.getSize() << " bytes";
    for (int i = 0; i < want->getNumAttributes(); ++i)
        if (got->getStringAttribute (want->getAttributeName (i)) != want->getAttributeValue (i))
            return ::testing::AssertionFailure() << want->getAttributeName (i) << " differs:\n" << got->toString();
    for (auto* param : want->getChildWithTagNameIterator ("PARAM"))
    {
        const auto* other = got->getChildByAttribute ("id", param->getStringAttribute ("id"));
        if (other == nullptr || std::abs (other->getDoubleAttribute ("value") - param->getDoubleAttribute ("value")) > 1.0e-6)
            return ::testing::AssertionFailure() << param->getStringAttribute ("id") << " differs:\n" << got->toString();
    }
    return ::testing::AssertionSuccess();
}

class ArdourHosting : public ::testing::TestWithParam<Format>
{
protected:
    const Format& format() const { return GetParam(); }
    juce::File session (const juce::String& name) const { return scratch.folder.getChildFile (name); }

    juce::StringPairArray exportTo (const juce::String& name, int frames) const
    {
        juce::StringPairArray env;
        env.set ("KELVANE_EXPORT_DIR", scratch.folder.getChildFile (name).getFullPathName());
        env.set ("KELVANE_EXPORT_SAMPLES", juce::String (frames));
        scratch.folder.getChildFile (name).createDirectory();
        return env;
    }

    juce::AudioBuffer<float> exported (const juce::String& name) const
    {
        return readWav (scratch.folder.getChildFile (name).getChildFile (sessionName + ".wav"));
    }

    // A new session with the setting that kelvane-render saved as the plug-in's only copy of it,
    // played and exported once by Ardour, which saved the session afterwards.
    ::testing::AssertionResult prepareSession (const juce::File& folder, const juce::MemoryBlock& blob)
    {
        if (auto created = ardour.run ("create", folder, format()); ! created)
            return created;
        if (auto installed = format().installOwnState (folder, blob); ! installed)
            return installed;
        return ardour.run ("export", folder, format(), exportTo ("first", exportFrames));
    }

    const ScratchFolder scratch { "kelvane-ardour" };
    Ardour ardour { scratch.folder };
};
} // namespace

TEST_P (ArdourHosting, RestoresTheRenderToolsStateAndSoundsLikeIt)
{
    const auto blob = savedSetting (scratch.folder, setting);
    ASSERT_TRUE (prepareSession (session ("session"), blob));
    std::cout << ardour.output().fromFirstOccurrenceOf ("kelvane: plug-in", true, false).upToFirstOccurrenceOf ("\n", false, false)
              << std::endl;

    const auto input = testNoise (exportFrames);
    const auto reference = renderReference (scratch.folder, input, setting, "reference");
    const auto hosted = exported ("first");
    ASSERT_EQ (hosted.getNumChannels(), 2);
    ASSERT_EQ (hosted.getNumSamples(), exportFrames);

    const auto edges = thirdOctaveEdges (50.0, 20000.0);
    const auto direct = bandLevelsDb (reference, edges, rate), inHost = bandLevelsDb (hosted, edges, rate),
               dry = bandLevelsDb (input, edges, rate);

    double lift = 0.0;
    for (size_t b = 0; b < direct.size(); ++b)
    {
        lift = std::max (lift, direct[b] - dry[b]);
        EXPECT_NEAR (inHost[b], direct[b], 0.1) << "band from " << edges[b] << " Hz";
    }
    std::cout << "largest band difference " << largestDifference (inHost, direct) << " dB; the setting lifts up to " << lift
              << " dB" << std::endl;
    EXPECT_GT (lift, 6.0) << "the setting is far from the defaults";
}

// The project round trip: the session Ardour saved re-opens with the same setting, held by the
// plug-in's own state alone.
TEST_P (ArdourHosting, ReopensTheSessionItSavedWithTheSameState)
{
    const auto blob = savedSetting (scratch.folder, setting);
    const auto folder = session ("session");
    ASSERT_TRUE (prepareSession (folder, blob));
    const auto first = exported ("first");

    EXPECT_TRUE (sameSetting (blob, format().ownState (folder)));
    ASSERT_TRUE (format().stripHostCopies (folder));
    ASSERT_TRUE (ardour.run ("export", folder, format(), exportTo ("again", exportFrames)));

    const auto again = exported ("again");
    ASSERT_EQ (again.getNumSamples(), exportFrames);
    const auto edges = thirdOctaveEdges (50.0, 20000.0);
    const auto difference = largestDifference (bandLevelsDb (again, edges, rate), bandLevelsDb (first, edges, rate));
    EXPECT_LT (difference, 0.05);
    std::cout << "re-opened session: largest band difference " << difference << " dB" << std::endl;
}

// A ramp drawn on the Fan Speed lane, from 0 to 99, is saved with the session and heard: the
// air band of the output rises with it, from what kelvane-render gives at speed 0 to what it
// gives at 99.
TEST_P (ArdourHosting, PlaysAnAutomationRampOnFanSpeed)
{
    const juce::StringArray base { "--mode", "HIGH", "--vent", "1", "--duct", "0" };
    auto atZero = base, atTop = base;
    atZero.addArray ({ "--speed", "0" });
    atTop.addArray ({ "--speed", "99" });

    const auto folder = session ("ramp");
    ASSERT_TRUE (ardour.run ("create", folder, format()));
    ASSERT_TRUE (format().installOwnState (folder, savedSetting (scratch.folder, atTop)));

    auto env = exportTo ("ramp", rampFrames);
    env.set ("KELVANE_RAMP_PARAMETER", "Fan Speed");
    env.set ("KELVANE_RAMP_TO", juce::String (99.0 / 166.0, 6));
    ASSERT_TRUE (ardour.run ("automate", folder, format(), env));
    std::cout << ardour.output().fromFirstOccurrenceOf ("kelvane: ramp", true, false).upToFirstOccurrenceOf ("\n", false, false)
              << std::endl;

    auto xml = readSession (folder);
    ASSERT_NE (xml, nullptr);
    const auto* lane = format().fanSpeedLane (*xml);
    ASSERT_NE (lane, nullptr) << "no Fan Speed lane in the saved session";
    EXPECT_EQ (lane->getStringAttribute ("state"), "Play");
    EXPECT_TRUE (lane->getChildByName ("events") != nullptr) << lane->toString();

    const auto input = testNoise (rampFrames);
    const auto hosted = exported ("ramp");
    ASSERT_EQ (hosted.getNumSamples(), rampFrames);
    const auto low = renderReference (scratch.folder, input, atZero, "speed0");
    const auto high = renderReference (scratch.folder, input, atTop, "speed99");

    // The air band: 8 to 16 kHz, in eight stretches of half a second.
    const std::vector<double> air { 8000.0, 16000.0 };
    constexpr int stretches = 8, stretch = rampFrames / stretches;
    std::vector<double> levels;
    for (int s = 0; s < stretches; ++s)
        levels.push_back (bandLevelsDb (hosted, air, rate, s * stretch, stretch)[0]);

    const auto lowLevel = bandLevelsDb (low, air, rate, 0, stretch)[0];
    const auto highLevel = bandLevelsDb (high, air, rate, rampFrames - stretch, stretch)[0];
    juce::String trace;
    for (auto l : levels)
        trace << juce::String (l - lowLevel, 2) << " ";
    std::cout << "air band against speed 0, per half second: " << trace << "dB; speed 99 is " << highLevel - lowLevel << " dB"
              << std::endl;

    ASSERT_GT (highLevel - lowLevel, 3.0) << "the ramp must be audible";
    for (int s = 1; s < stretches; ++s)
        EXPECT_GT (levels[(size_t) s], levels[(size_t) s - 1]) << "stretch " << s;
    // The first stretch covers speeds 0 to 12, the last 87 to 99.
    EXPECT_NEAR (levels.front(), lowLevel, 0.25 * (highLevel - lowLevel));
    EXPECT_NEAR (levels.back(), highLevel, 0.25 * (highLevel - lowLevel));
}

namespace
{
std::string formatName (const ::testing::TestParamInfo<Format>& test) { return test.param.name.toStdString(); }
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, ArdourHosting, ::testing::Values (vst3Format, lv2Format), formatName);

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    return kelvane::testing::runAllTestsInPrivateHome (argc, argv, kelvane::testing::juceUserDataFolder, prepareArdourHome);
}
