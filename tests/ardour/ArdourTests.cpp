// Kelvane in Ardour, a host not built on JUCE, as VST3 and as LV2: Ardour runs headless
// (ardour7-lua) on a dummy JACK server the test starts itself, with a private HOME. A session
// holds one stereo track: a noise generator (a Lua DSP script that plays a fixed, known signal
// while the transport rolls), then Kelvane. Ardour exports the master bus, which must have the
// spectrum of kelvane-render's output for the same signal at the same setting.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "../TestMain.h"
#include "../support/BandLevels.h"
#include "../support/HostProcesses.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace hosttest;

constexpr double rate = 48000.0;
constexpr int exportFrames = 3 * (int) rate;
constexpr int rampFrames = 4 * (int) rate;
constexpr int hostAttempts = 4;
constexpr int ardourTimeoutMs = 180000;
const juce::String serverName = "kelvane-ardour-" + juce::String (::getpid());
const juce::String sessionName = "kelvane";
const juce::String exportPreset = "0b7d6c52-7f3e-4c1e-9a43-5e2f8d1c9a20"; // tests/ardour/kelvane-test.preset
const juce::File testFiles (KELVANE_ARDOUR_TEST_FILES);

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
// Ardour's session files and where each keeps the plug-in's setting.

juce::File sessionFile (const juce::File& session) { return session.getChildFile (sessionName + ".ardour"); }

std::unique_ptr<juce::XmlElement> readSession (const juce::File& session)
{
    return juce::XmlDocument::parse (sessionFile (session));
}

void writeSession (const juce::File& session, const juce::XmlElement& xml)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 1 << 30; // long base-64 lines stay whole
    xml.writeTo (sessionFile (session), format);
}

juce::XmlElement* kelvaneProcessor (juce::XmlElement& session, const juce::String& type)
{
    std::function<juce::XmlElement* (juce::XmlElement&)> find = [&] (juce::XmlElement& e) -> juce::XmlElement* {
        if (e.hasTagName ("Processor") && e.getStringAttribute ("type") == type && e.getStringAttribute ("name") == "Kelvane")
            return &e;
        for (auto* child : e.getChildIterator())
            if (auto* found = find (*child))
                return found;
        return nullptr;
    };
    return find (session);
}

// The plug-in's own state as JUCE writes it: the XML of the parameters behind a magic number.
std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// Ardour keeps a VST3 plug-in's state as a VST3 preset stream in base 64: a header with the
// plug-in's class and where the chunk list starts, the component's state, then the list.
struct Vst3Chunk
{
    static constexpr int headerSize = 48, classIdOffset = 8, classIdSize = 32;

    static juce::MemoryBlock build (const juce::MemoryBlock& classId, const juce::MemoryBlock& state)
    {
        juce::MemoryOutputStream out;
        out.write ("VST3", 4);
        out.writeInt (1);
        out.write (classId.getData(), classId.getSize());
        out.writeInt64 ((juce::int64) (headerSize + state.getSize()));
        out.write (state.getData(), state.getSize());
        out.write ("List", 4);
        out.writeInt (1);
        out.write ("Comp", 4);
        out.writeInt64 (headerSize);
        out.writeInt64 ((juce::int64) state.getSize());
        return out.getMemoryBlock();
    }

    // The component's state inside a stream, empty when the stream is not one.
    static juce::MemoryBlock componentState (const juce::MemoryBlock& chunk)
    {
        if (chunk.getSize() < headerSize || std::memcmp (chunk.getData(), "VST3", 4) != 0)
            return {};
        juce::MemoryInputStream in (chunk, false);
        in.setPosition (headerSize - 8);
        const auto listAt = in.readInt64();
        if (listAt < headerSize || ! in.setPosition (listAt + 4)) // past "List"
            return {};
        for (auto count = in.readInt(); count > 0 && ! in.isExhausted(); --count)
        {
            char id[4] = {};
            in.read (id, 4);
            const auto offset = in.readInt64(), size = in.readInt64();
            if (std::memcmp (id, "Comp", 4) == 0 && offset >= 0 && size >= 0 && offset + size <= (juce::int64) chunk.getSize())
                return { static_cast<const char*> (chunk.getData()) + offset, (size_t) size };
        }
        return {};
    }
};

// One plug-in format as Ardour hosts it.
struct Format
{
    juce::String name, plugin;

    bool isVst3() const { return name == "VST3"; }
    juce::String processorType() const { return name.toLowerCase(); }

    // Puts `blob` in as the plug-in's own state and removes every other copy of the setting the
    // session keeps, so only the plug-in's own state can restore it.
    ::testing::AssertionResult installOwnState (const juce::File& session, const juce::MemoryBlock& blob) const
    {
        auto xml = readSession (session);
        auto* processor = xml != nullptr ? kelvaneProcessor (*xml, processorType()) : nullptr;
        if (processor == nullptr)
            return ::testing::AssertionFailure() << "no " << name << " Kelvane in " << sessionFile (session).getFullPathName();

        if (isVst3())
        {
            auto* vst3 = processor->getChildByName ("vst3");
            auto* chunk = vst3 != nullptr ? vst3->getChildByName ("chunk") : nullptr;
            if (chunk == nullptr)
                return ::testing::AssertionFailure() << "no VST3 state chunk";
            juce::MemoryOutputStream old;
            juce::Base64::convertFromBase64 (old, chunk->getAllSubText().trim());
            const juce::MemoryBlock classId (static_cast<const char*> (old.getData()) + Vst3Chunk::classIdOffset,
                                             Vst3Chunk::classIdSize);
            const auto stream = Vst3Chunk::build (classId, blob);
            chunk->deleteAllTextElements();
            chunk->addTextElement (juce::Base64::toBase64 (stream.getData(), stream.getSize()));
            stripHostCopies (*processor);
        }
        else
        {
            const auto stateTtl = lv2StateFile (session, *processor);
            if (! stateTtl.existsAsFile())
                return ::testing::AssertionFailure() << "no LV2 state file " << stateTtl.getFullPathName();
            const auto text = stateTtl.loadFileAsString();
            const auto key = "<" KELVANE_LV2_URI ":StateString> \"";
            if (! text.contains (key))
                return ::testing::AssertionFailure() << "no state string in " << text;
            const auto before = text.upToFirstOccurrenceOf (key, true, false);
            const auto after = text.fromFirstOccurrenceOf (key, false, false).fromFirstOccurrenceOf ("\"", true, false);
            stateTtl.replaceWithText (before + blob.toBase64Encoding() + after);
        }

        writeSession (session, *xml);
        return ::testing::AssertionSuccess();
    }

    // The plug-in's own state as the session holds it.
    juce::MemoryBlock ownState (const juce::File& session) const
    {
        auto xml = readSession (session);
        auto* processor = xml != nullptr ? kelvaneProcessor (*xml, processorType()) : nullptr;
        if (processor == nullptr)
            return {};

        if (isVst3())
        {
            auto* vst3 = processor->getChildByName ("vst3");
            auto* chunk = vst3 != nullptr ? vst3->getChildByName ("chunk") : nullptr;
            if (chunk == nullptr)
                return {};
            juce::MemoryOutputStream decoded;
            juce::Base64::convertFromBase64 (decoded, chunk->getAllSubText().trim());
            return Vst3Chunk::componentState (decoded.getMemoryBlock());
        }

        const auto text = lv2StateFile (session, *processor).loadFileAsString();
        juce::MemoryBlock blob;
        blob.fromBase64Encoding (text.fromFirstOccurrenceOf ("<" KELVANE_LV2_URI ":StateString> \"", false, false)
                                     .upToFirstOccurrenceOf ("\"", false, false));
        return blob;
    }

    // Ardour also keeps a VST3 plug-in's parameters as port values and as controllables; an LV2
    // plug-in's parameters (patch properties) live only in its own state.
    ::testing::AssertionResult stripHostCopies (const juce::File& session) const
    {
        auto xml = readSession (session);
        auto* processor = xml != nullptr ? kelvaneProcessor (*xml, processorType()) : nullptr;
        if (processor == nullptr)
            return ::testing::AssertionFailure() << "no " << name << " Kelvane in the session";
        stripHostCopies (*processor);
        writeSession (session, *xml);
        return ::testing::AssertionSuccess();
    }

    // The automation lane the session keeps for Fan Speed, null when there is none.
    juce::XmlElement* fanSpeedLane (juce::XmlElement& session) const
    {
        auto* processor = kelvaneProcessor (session, processorType());
        auto* automation = processor != nullptr ? processor->getChildByName ("Automation") : nullptr;
        if (automation == nullptr)
            return nullptr;
        const auto id = isVst3() ? juce::String ("parameter-0") : "property-" KELVANE_LV2_URI ":speed";
        for (auto* lane : automation->getChildWithTagNameIterator ("AutomationList"))
            if (lane->getStringAttribute ("automation-id") == id)
                return lane;
        return nullptr;
    }

private:
    void stripHostCopies (juce::XmlElement& processor) const
    {
        if (! isVst3())
            return;
        if (auto* vst3 = processor.getChildByName ("vst3"))
            vst3->deleteAllChildElementsWithTagName ("Port");
        for (auto* c = processor.getFirstChildElement(); c != nullptr;)
        {
            auto* next = c->getNextElement();
            if (c->hasTagName ("Controllable") && c->hasAttribute ("parameter"))
                processor.removeChildElement (c, true);
            c = next;
        }
    }

    static juce::File lv2StateFile (const juce::File& session, const juce::XmlElement& processor)
    {
        const auto* lv2 = processor.getChildByName ("lv2");
        const auto dir = lv2 != nullptr ? lv2->getStringAttribute ("state-dir") : juce::String();
        return session.getChildFile ("plugins").getChildFile (processor.getStringAttribute ("id")).getChildFile (dir).getChildFile ("state.ttl");
    }
};

void PrintTo (const Format& format, std::ostream* out) { *out << format.name; }

const Format vst3Format { "VST3", "Kelvane" };
const Format lv2Format { "LV2", KELVANE_LV2_URI };

//==============================================================================
// Runs ardour7-lua with the session script, one step per run, on the test's own JACK server.
class Ardour
{
public:
    explicit Ardour (const juce::File& folder) : workFolder (folder) { startServer(); }

    // A run that failed in the host itself is retried on a fresh server. Ardour 7.3 sends JACK
    // requests from several threads at once, which JACK's client library does not allow, so now
    // and then a request is garbled and the server drops Ardour, or Ardour cannot register its
    // ports at start-up; and now and then it crashes in its own code (its transport master
    // manager at start-up, its export channels at the end), with or without a plug-in. Each run
    // reports the stack of a crash (tests/ardour/CrashReport.c): a crash with a frame in one of
    // Kelvane's bundles, like a run that failed for any other reason, is the test's failure.
    ::testing::AssertionResult run (const juce::String& step, const juce::File& session, const Format& format,
                                    const juce::StringPairArray& extra = {})
    {
        // Every attempt starts from the session as it was before the first.
        const ScratchFolder before ("kelvane-ardour-session");
        if (step != "create")
            session.copyDirectoryTo (before.folder);

        juce::String log;
        for (int attempt = 1; attempt <= hostAttempts; ++attempt)
        {
            session.deleteRecursively();
            if (step != "create")
                before.folder.copyDirectoryTo (session);

            if (! server->isReady())
                return ::testing::AssertionFailure() << "the JACK server did not start:\n" << server->log();

            const auto exitCode = runOnce (step, session, format, extra, log);
            lastLog = log;
            const auto failure = hostFailure (log);
            if (exitCode == 0 && log.contains ("kelvane: done") && failure.isEmpty())
                return ::testing::AssertionSuccess();
            if (crashedInPlugin (log) || failure.isEmpty())
                return ::testing::AssertionFailure() << "ardour7-lua " << step << " (" << format.name << ") exited with " << exitCode
                                                     << ":\n" << log;

            std::cout << "Ardour's " << step << " run, attempt " << attempt << ": " << failure << "; again on a fresh server"
                      << std::endl;
            startServer();
        }
        return ::testing::AssertionFailure() << "Ardour failed in its own code " << hostAttempts << " times; last run:\n" << log;
    }

    const juce::String& output() const { return lastLog; }

private:
    static bool crashedInPlugin (const juce::String& log)
    {
        juce::StringArray lines;
        lines.addLines (log);
        return std::any_of (lines.begin(), lines.end(), [] (const juce::String& line) {
            return line.startsWith ("kelvane-crash-frame: ") && (line.contains ("/Kelvane.vst3/") || line.contains ("/Kelvane.lv2/"));
        });
    }

    // How a run failed in the host's own code, empty when it did not.
    static juce::String hostFailure (const juce::String& log)
    {
        if (! log.contains ("kelvane: engine running"))
            return "Ardour's engine did not start on JACK";
        if (log.contains ("kelvane-crash: "))
            return "Ardour crashed in its own code";
        if (log.contains ("JACK HALTED"))
            return "the JACK server dropped Ardour";
        if (log.contains ("[ERROR]: JACK: ") || log.contains ("Failed to register port"))
            return "Ardour's requests to JACK failed";
        return {};
    }

    void startServer()
    {
        server.reset();
        server = std::make_unique<JackServer> (serverName, rate, workFolder);
    }

    int runOnce (const juce::String& step, const juce::File& session, const Format& format, const juce::StringPairArray& extra,
                 juce::String& log)
    {
        juce::StringPairArray env;
        env.set ("KELVANE_STEP", step);
        env.set ("KELVANE_SESSION_DIR", session.getFullPathName());
        env.set ("KELVANE_SESSION_NAME", sessionName);
        env.set ("KELVANE_FORMAT", format.name);
        env.set ("KELVANE_PLUGIN", format.plugin);
        env.set ("KELVANE_EXPORT_PRESET", exportPreset);
        env.addArray (extra);

        juce::StringArray command { "env", juce::String ("LD_PRELOAD=") + KELVANE_CRASH_REPORT };
        for (const auto& key : env.getAllKeys())
            command.add (key + "=" + env[key]);
        command.addArray ({ "ardour7-lua", testFiles.getChildFile ("kelvane-session.lua").getFullPathName() });

        Child ardour (command, workFolder);
        const auto ended = ardour.waitForExit (ardourTimeoutMs);
        ardour.stop();
        log = ardour.log() + (ended ? "" : "\n(killed after " + juce::String (ardourTimeoutMs / 1000) + " s)");
        return ended ? ardour.exitCode() : -1;
    }

    juce::File workFolder;
    std::unique_ptr<JackServer> server;
    juce::String lastLog;
};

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

//==============================================================================
namespace
{
// The private HOME Ardour runs in: both bundles where Ardour looks for them, the VST3 one indexed
// by Ardour's own scanner, the test noise script and the export preset.
void prepareArdourHome (const juce::File& home)
{
    const auto config = home.getChildFile (".config/ardour7");
    config.getChildFile ("scripts").createDirectory();
    config.getChildFile ("export").createDirectory();
    testFiles.getChildFile ("kelvane-test-noise.lua").copyFileTo (config.getChildFile ("scripts/kelvane-test-noise.lua"));
    for (const auto* name : { "kelvane-test.format", "kelvane-test.preset" })
        testFiles.getChildFile (name).copyFileTo (config.getChildFile ("export").getChildFile (name));

    const juce::File lv2 (KELVANE_LV2_BUNDLE), vst3 (KELVANE_VST3_BUNDLE);
    lv2.copyDirectoryTo (home.getChildFile (".lv2").getChildFile (lv2.getFileName()));
    const auto installedVst3 = home.getChildFile (".vst3").getChildFile (vst3.getFileName());
    vst3.copyDirectoryTo (installedVst3);
    // Ardour trusts its scanner's cache only when the module is older than the cache, to the
    // second; a copy made in the same second as the scan would be scanned again, which headless
    // Ardour never does. So the copy is dated a little earlier.
    juce::Array<juce::File> modules;
    installedVst3.findChildFiles (modules, juce::File::findFiles, true, "*.so");
    for (const auto& module : modules)
        module.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1));

    // Nothing of Ardour's may land outside the private HOME, and no window may open anywhere.
    for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME" })
        unsetenv (variable);
    setenv ("DISPLAY", "kelvane-no-display:0", 1);

    const auto scan = hosttest::runToEnd ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner", "-f",
                                            installedVst3.getFullPathName().quoted() },
                                          home);
    // The scanner exits with 0 whether or not the bundle loaded: its cache is what counts.
    juce::Array<juce::File> caches;
    home.getChildFile (".cache/ardour7/vst").findChildFiles (caches, juce::File::findFiles, false, "*.v3i");
    if (caches.isEmpty() || ! caches.getFirst().loadFileAsString().contains ("name=\"Kelvane\""))
        kelvane::testing::stopRun ("Ardour's VST3 scanner did not index Kelvane: " + scan.out + scan.err);
}
} // namespace

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    return kelvane::testing::runAllTestsInPrivateHome (argc, argv, kelvane::testing::juceUserDataFolder, prepareArdourHome);
}
