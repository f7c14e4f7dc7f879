// The LV2 bundle in a host that is not built on JUCE: jalv on a dummy JACK server (no sound card),
// restoring the state blob kelvane-render saved, fed and recorded by JACK's own file player and
// recorder. Its output must have the spectrum of kelvane-render's at the same setting.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "../TestMain.h"
#include "../support/BandLevels.h"
#include "../support/HostProcesses.h"

#include <csignal>
#include <cstdlib>

namespace
{
using namespace hosttest;

constexpr double rate = 48000.0;
constexpr int signalSeconds = 3;
constexpr int recordSeconds = signalSeconds + 5;
const juce::String serverName = "kelvane-test-" + juce::String (::getpid());
const juce::String clientName = "kelvane";

// White noise at a moderate level between stretches of silence: the file player drops a little
// at the start and stops before its buffer has played out, so the silence is what it loses.
constexpr int paddingFrames = (int) rate / 2;
constexpr int noiseFrames = (int) rate * signalSeconds;

juce::AudioBuffer<float> testSignal()
{
    juce::Random random (77);
    juce::AudioBuffer<float> audio (2, noiseFrames + 3 * paddingFrames);
    audio.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noiseFrames; ++i)
            audio.setSample (ch, paddingFrames + i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return audio;
}

// Where the reference starts in the recording: the lag that best matches a stretch from the
// middle of the noise.
int lagOf (const juce::AudioBuffer<float>& recorded, const juce::AudioBuffer<float>& reference)
{
    constexpr int window = 2048;
    const auto probe = paddingFrames + noiseFrames / 2;
    const auto* ref = reference.getReadPointer (0, probe);
    double best = -1.0;
    int bestLag = 0;

    for (int lag = 0; lag + probe + window <= recorded.getNumSamples(); ++lag)
    {
        const auto* rec = recorded.getReadPointer (0, lag + probe);
        double dot = 0.0;
        for (int i = 0; i < window; ++i)
            dot += (double) rec[i] * ref[i];
        if (dot > best)
            best = dot, bestLag = lag;
    }
    return bestLag;
}

juce::AudioBuffer<float> noisePart (const juce::AudioBuffer<float>& audio, int offset)
{
    juce::AudioBuffer<float> part (audio.getNumChannels(), noiseFrames);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        part.copyFrom (ch, 0, audio, ch, offset + paddingFrames, noiseFrames);
    return part;
}

// The state as a host keeps it for an LV2 plug-in built with JUCE: the blob in JUCE's base-64
// form under the plug-in's state property.
void writeLv2State (const juce::File& folder, const juce::MemoryBlock& blob)
{
    folder.createDirectory();
    folder.getChildFile ("state.ttl").replaceWithText (
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
        "<>\n"
        "    a pset:Preset ;\n"
        "    lv2:appliesTo <" KELVANE_LV2_URI "> ;\n"
        "    state:state [\n"
        "        <" KELVANE_LV2_URI ":StateString> \"" + blob.toBase64Encoding() + "\"\n"
        "    ] .\n");
}

// One pass of in.wav through jalv on a private JACK server with the saved state, recorded into
// `recorded`. Fatal failures (a server, host or port that never appears) end the test.
void playThroughJalv (const juce::File& folder, juce::AudioBuffer<float>& recorded)
{
    const JackServer server (serverName, rate, folder);
    ASSERT_TRUE (server.isReady()) << server.log();

    Child host ({ "jalv", "-x", "-n", clientName, "-l", "state", KELVANE_LV2_URI }, folder, true);
    ASSERT_TRUE (waitUntil ([&] { return JackServer::ports (folder).joinIntoString (" ").contains (clientName + ":") || ! host.running(); })
                 && host.running())
        << host.log();

    juce::StringArray inputs, outputs;
    for (const auto& port : JackServer::ports (folder))
        if (port.startsWith (clientName + ":audio_in_"))
            inputs.add (port);
        else if (port.startsWith (clientName + ":audio_out_"))
            outputs.add (port);
    ASSERT_EQ (inputs.size(), 2) << JackServer::ports (folder).joinIntoString (", ");
    ASSERT_EQ (outputs.size(), 2) << JackServer::ports (folder).joinIntoString (", ");

    folder.getChildFile ("recorded.wav").deleteFile();
    Child recorder ({ "jack-record", "-n", "2", "-t", juce::String (recordSeconds), "-p", clientName + ":audio_out_%d",
                      "recorded.wav" },
                    folder);
    ASSERT_TRUE (waitUntil ([&] { return JackServer::ports (folder).joinIntoString (" ").contains ("jack-record") || ! recorder.running(); }))
        << recorder.log();

    // The player connects to the ports its variable names, numbering from 1.
    const auto inputPattern = clientName + ":audio_in_%d";
    setenv ("JACK_PLAY_CONNECT_TO", inputPattern.toRawUTF8(), 1);
    Child player ({ "jack-play", "in.wav" }, folder);

    EXPECT_TRUE (player.waitForExit (waitLimitMs)) << player.log();
    EXPECT_TRUE (recorder.waitForExit (waitLimitMs)) << recorder.log();
    host.stop();

    recorded = readWav (folder.getChildFile ("recorded.wav"));
    ASSERT_EQ (recorded.getNumChannels(), 2) << recorder.log();
}
} // namespace

TEST (Jalv, RestoresTheSavedStateAndSoundsLikeTheRenderTool)
{
    const ScratchFolder scratch ("kelvane-jalv");
    const auto& folder = scratch.folder;

    // The reference, and the state blob of the same setting, from kelvane-render.
    const auto input = testSignal();
    writeWav (folder.getChildFile ("in.wav"), input, rate);
    const auto render = tooltest::run (KELVANE_RENDER_PATH,
                                       { "in.wav", "reference.wav", "--speed", "99", "--mode", "HIGH", "--duct", "0.3",
                                         "--vent", "0.9", "--block", "256", "--save-state", "setting.bin" },
                                       folder);
    ASSERT_EQ (render.exitCode, 0) << render.err;
    juce::MemoryBlock blob;
    folder.getChildFile ("setting.bin").loadFileAsData (blob);
    writeLv2State (folder.getChildFile ("state"), blob);

    setenv ("LV2_PATH", juce::File (KELVANE_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);

    const auto reference = readWav (folder.getChildFile ("reference.wav"));
    const auto directNoise = noisePart (reference, 0), dryNoise = noisePart (input, 0);

    // Thirds of an octave from 50 Hz to 16 kHz: the player's resampler rolls off above that.
    const auto edges = thirdOctaveEdges (50.0, 16000.0);
    const auto direct = bandLevelsDb (directNoise, edges, rate), dry = bandLevelsDb (dryNoise, edges, rate);

    // The dummy driver's clients run without real-time priority, so on a busy machine a cycle can
    // miss its deadline and the recording loses a period. A lost period moves a band by tenths of
    // a dB at most; a state that was not restored moves it by several dB on every pass. So a pass
    // with a dropout is played again, up to three passes in all.
    constexpr double tolerance = 0.3;
    constexpr int passes = 3;
    std::vector<double> hosted;
    double worst = 0.0;

    for (int pass = 1; pass <= passes; ++pass)
    {
        juce::AudioBuffer<float> recorded;
        playThroughJalv (folder, recorded);
        if (HasFatalFailure())
            return;
        ASSERT_GE (recorded.getNumSamples(), input.getNumSamples());

        const auto lag = lagOf (recorded, reference);
        ASSERT_LE (lag + input.getNumSamples(), recorded.getNumSamples()) << "the recording missed the end";
        hosted = bandLevelsDb (noisePart (recorded, lag), edges, rate);
        worst = largestDifference (hosted, direct);
        std::cout << "pass " << pass << ": largest band difference " << worst << " dB" << std::endl;
        if (worst <= tolerance)
            break;
    }

    double lift = 0.0;
    for (size_t b = 0; b < hosted.size(); ++b)
    {
        lift = std::max (lift, direct[b] - dry[b]);
        EXPECT_NEAR (hosted[b], direct[b], tolerance) << "band from " << edges[b] << " Hz";
    }

    // The setting is far from the defaults, so a state that was not restored cannot pass.
    EXPECT_GT (lift, 6.0);
    std::cout << "the setting lifts up to " << lift << " dB" << std::endl;
}

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    return kelvane::testing::runAllTestsInPrivateHome (argc, argv, kelvane::testing::juceUserDataFolder);
}
