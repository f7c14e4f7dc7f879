// The built VST3 and LV2 bundles, loaded through JUCE's own hosting as a Linux host would load them.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "HostedPlugin.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
#include "../TestMain.h"

#include <cstdlib>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int length = blockSize * 12;

juce::AudioBuffer<float> testSignal()
{
    juce::Random random (21);
    juce::AudioBuffer<float> audio (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, 0.6f * std::sin (0.05f * (float) i * (float) (ch + 1)) + 0.2f * (random.nextFloat() - 0.5f));
    return audio;
}

struct Setting
{
    const char* name;
    juce::StringArray renderArgs;
    float speed, mode, vent, shape; // plain values, turned into the hosted parameters' normalised ones
};

const Setting settings[] = {
    { "danger", { "--speed", "120", "--mode", "HIGH", "--vent", "0.46", "--duct", "0.3" }, 120, 2, 0.46f, 0.3f },
    { "spark", { "--speed", "80", "--mode", "SPARK", "--duct", "0.1" }, 80, 3, 1.0f, 0.1f },
    { "med", { "--speed", "45", "--mode", "MED", "--vent", "0.8" }, 45, 1, 0.8f, 0.0f },
};

// The processor run directly, through kelvane-render, which links the same plug-in code.
juce::AudioBuffer<float> renderDirectly (const Setting& s, const juce::File& folder)
{
    const auto in = folder.getChildFile ("in.wav"), out = folder.getChildFile ("out.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (in.createOutputStream().release(), rate, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (testSignal(), 0, length);
    }

    juce::StringArray command { KELVANE_RENDER_PATH, in.getFullPathName(), out.getFullPathName(), "--block",
                                juce::String (blockSize) };
    command.addArray (s.renderArgs);
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (command));
    const auto output = process.readAllProcessOutput();
    EXPECT_EQ (process.getExitCode(), 0u) << output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
    juce::AudioBuffer<float> audio (2, length);
    if (reader != nullptr)
        reader->read (&audio, 0, length, 0, true, true);
    return audio;
}

// The test signal through a hosted plug-in from a fresh start, as the direct render has it: the
// engine resets on prepare.
juce::AudioBuffer<float> processFromFreshStart (juce::AudioPluginInstance& plugin)
{
    plugin.releaseResources();
    plugin.prepareToPlay (rate, blockSize);
    auto audio = testSignal();
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
        plugin.processBlock (block, midi);
    }
    return audio;
}

double worstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double worst = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            worst = std::max (worst, (double) std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

using hosted::findParameter;

void checkParameters (juce::AudioPluginInstance& plugin)
{
    struct Row { const char* name; const char* lowText; const char* highText; };
    const Row rows[] = { { "Fan Speed", "0", "166" }, { "Mode", "LOW", "SPARK" }, { "Theme", "Light", "Retro" },
                         { "Vent", "0", "1" },        { "Duct", "0", "1" },       { "On", "Off", "On" } };

    int found = 0;
    for (const auto& row : rows)
    {
        auto* p = findParameter (plugin, row.name);
        ASSERT_NE (p, nullptr) << row.name;
        ++found;
        EXPECT_TRUE (p->getText (0.0f, 100).startsWith (row.lowText)) << row.name << ": " << p->getText (0.0f, 100);
        EXPECT_TRUE (p->getText (1.0f, 100).startsWith (row.highText)) << row.name << ": " << p->getText (1.0f, 100);
    }

    EXPECT_LE (plugin.getParameters().size(), found + 1); // at most the wrapper's own bypass besides
}

void checkProcessing (juce::AudioPluginInstance& plugin, const juce::File& folder)
{
    ASSERT_TRUE (kelvane::host::prepareStereo (plugin, rate, blockSize));

    for (const auto& s : settings)
    {
        const auto expected = renderDirectly (s, folder);
        findParameter (plugin, "Fan Speed")->setValueNotifyingHost (s.speed / 166.0f);
        findParameter (plugin, "Mode")->setValueNotifyingHost (s.mode / 3.0f);
        findParameter (plugin, "Vent")->setValueNotifyingHost (s.vent);
        findParameter (plugin, "Duct")->setValueNotifyingHost (s.shape);
        findParameter (plugin, "On")->setValueNotifyingHost (1.0f);

        EXPECT_LT (worstDifference (processFromFreshStart (plugin), expected), 1.0e-6) << s.name;
    }

    plugin.releaseResources();
}

// The program lists a VST3 plug-in reports through its unit information, which is where hosts
// and the format's validator read program names (JUCE's own hosting shows none for a single
// program).
struct ProgramLists : juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override
    {
        Steinberg::Vst::IUnitInfo* units = nullptr;
        if (client.getIComponentPtr()->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
            || units == nullptr)
            return;

        for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
        {
            Steinberg::Vst::ProgramListInfo info {};
            if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
                continue;

            for (Steinberg::int32 program = 0; program < info.programCount; ++program)
            {
                Steinberg::Vst::String128 name {};
                if (units->getProgramName (info.id, program, name) == Steinberg::kResultOk)
                    names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
            }
        }
        units->release();
    }

    juce::StringArray names;
};

class Hosting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("kelvane-hosting");
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }
    juce::File folder;
};
} // namespace

TEST_F (Hosting, Vst3Bundle)
{
    juce::String error;
    auto plugin = hosted::load (hosted::Format::vst3, rate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "Kelvane");
    checkParameters (*plugin);
    checkProcessing (*plugin, folder);
}

TEST_F (Hosting, Lv2Bundle)
{
    juce::String error;
    auto plugin = hosted::load (hosted::Format::lv2, rate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "Kelvane");
    checkParameters (*plugin);
    checkProcessing (*plugin, folder);
}

// HQ through each format, switched as a host restores a project: the format reports the latency
// (VST3 by restarting the component, LV2 on its latency port, written as it runs) and an impulse
// along the dry path comes out exactly that late; switched off again, no latency.
TEST_F (Hosting, HighQualityReportsItsTrueLatencyInBothFormats)
{
    for (const auto format : { hosted::Format::vst3, hosted::Format::lv2 })
    {
        SCOPED_TRACE (format == hosted::Format::vst3 ? "VST3" : "LV2");
        juce::String error;
        auto plugin = hosted::load (format, rate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_TRUE (kelvane::host::prepareStereo (*plugin, rate, blockSize));
        findParameter (*plugin, "Vent")->setValueNotifyingHost (0.0f);

        const auto impulseDelay = [&]
        {
            constexpr int at = 100;
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            for (int round = 0; round < 4; ++round)
            {
                block.clear();
                if (round == 3)
                    block.setSample (0, at, 1.0f);
                plugin->processBlock (block, midi);
            }
            for (int i = 0; i < blockSize; ++i)
                if (block.getSample (0, i) != 0.0f)
                    return i - at;
            return -1;
        };

        // A VST3 plug-in on Linux runs its own message thread when the host lends it no run loop:
        // its restart reaches JUCE's host from there, and the host applies it on its own.
        const auto reportedLatency = [&] (int expected)
        {
            for (int i = 0; i < 400 && plugin->getLatencySamples() != expected; ++i)
            {
                hosted::pumpMessages();
                juce::Thread::sleep (5);
            }
            return plugin->getLatencySamples();
        };

        for (const auto* on : { "1", "0" })
        {
            ASSERT_TRUE (kelvane::host::setKelvaneStateAttribute (*plugin, "highQuality", on));
            const auto measured = impulseDelay();
            EXPECT_EQ (reportedLatency (measured), measured) << "HQ " << on;
            EXPECT_EQ (measured > 0, juce::String (on) == "1") << measured;
        }

        plugin->releaseResources();
    }
}

TEST (HostingManifest, NamesTheHttpsUri)
{
    const auto manifest = juce::File (KELVANE_LV2_BUNDLE).getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("<" KELVANE_LV2_URI ">")) << manifest;
    EXPECT_FALSE (manifest.contains ("<Kelvane>"));
}

TEST (HostingManifest, TheSingleProgramHasAName)
{
    juce::String error;
    auto plugin = hosted::load (hosted::Format::vst3, rate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    ProgramLists lists;
    plugin->getExtensions (lists);
    EXPECT_EQ (lists.names.joinIntoString ("|"), "Default");

    // The LV2 bundle lists the same program as its one preset.
    const auto manifest = juce::File (KELVANE_LV2_BUNDLE).getChildFile ("manifest.ttl").loadFileAsString();
    const auto preset = manifest.fromFirstOccurrenceOf ("a pset:Preset", false, false);
    EXPECT_TRUE (preset.upToFirstOccurrenceOf (" .", false, false).contains ("rdfs:label \"Default\"")) << manifest;
    EXPECT_FALSE (manifest.contains ("rdfs:label \"\""));
}

// The choices an LV2 host offers, as the built description states them: each carries the value
// the plug-in reads for that choice (its index on the plain range).
TEST (HostingManifest, ScalePointsCarryThePlainValues)
{
    const auto description = juce::File (KELVANE_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();

    const auto pointsOf = [&] (const juce::String& symbol) {
        const auto block = description.fromFirstOccurrenceOf ("plug:" + symbol + "\n", false, false)
                               .upToFirstOccurrenceOf ("] .", false, false)
                               .fromFirstOccurrenceOf ("lv2:scalePoint", false, false);
        juce::StringArray points;
        for (auto rest = block.fromFirstOccurrenceOf ("rdfs:label \"", false, false); rest.isNotEmpty();
             rest = rest.fromFirstOccurrenceOf ("rdfs:label \"", false, false))
        {
            const auto label = rest.upToFirstOccurrenceOf ("\"", false, false);
            const auto value = rest.fromFirstOccurrenceOf ("rdf:value ", false, false).upToFirstOccurrenceOf (" ", false, false);
            points.add (label + "=" + value);
        }
        return points.joinIntoString (",");
    };

    EXPECT_EQ (pointsOf ("mode"), "LOW=0,MED=1,HIGH=2,SPARK=3");
    EXPECT_EQ (pointsOf ("theme"), "Light=0,Dark=1,Retro=2");
    EXPECT_EQ (pointsOf ("enabled"), "Off=0,On=1");

    // No empty mailbox, which hosts would show as the path of this file.
    EXPECT_FALSE (description.contains ("foaf:mbox <>")) << description;
}

// A host's generic control picks a choice by its label and sends that choice's value.
TEST_F (Hosting, Lv2ChoicesByLabelReachThePlugInAsThatChoice)
{
    juce::String error;
    auto plugin = hosted::load (hosted::Format::lv2, rate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    struct Row { const char* parameter; const char* label; float normalised; };
    const Row rows[] = { { "Mode", "LOW", 0.0f },       { "Mode", "MED", 1.0f / 3.0f }, { "Mode", "HIGH", 2.0f / 3.0f },
                         { "Mode", "SPARK", 1.0f },     { "Theme", "Light", 0.0f },     { "Theme", "Dark", 0.5f },
                         { "Theme", "Retro", 1.0f },    { "On", "Off", 0.0f },          { "On", "On", 1.0f } };

    for (const auto& row : rows)
    {
        auto* p = findParameter (*plugin, row.parameter);
        ASSERT_NE (p, nullptr) << row.parameter;
        EXPECT_NEAR (p->getValueForText (row.label), row.normalised, 1.0e-6) << row.parameter << " " << row.label;
    }

    // And the audio is that of the chosen mode, as the processor run directly makes it.
    ASSERT_TRUE (kelvane::host::prepareStereo (*plugin, rate, blockSize));
    for (const char* mode : { "MED", "HIGH", "SPARK", "LOW" })
    {
        const Setting setting { mode, { "--speed", "70", "--mode", mode }, 70, 0, 1.0f, 0.0f };
        const auto expected = renderDirectly (setting, folder);

        findParameter (*plugin, "Fan Speed")->setValueNotifyingHost (70.0f / 166.0f);
        auto* modeParameter = findParameter (*plugin, "Mode");
        modeParameter->setValueNotifyingHost (modeParameter->getValueForText (mode));
        EXPECT_LT (worstDifference (processFromFreshStart (*plugin), expected), 1.0e-6) << mode;
    }
    plugin->releaseResources();
}

// LV2 hosting looks only in the standard folders: give the run a home of its own holding the
// freshly built bundle, so the test never depends on (or changes) what the user installed.
int main (int argc, char** argv)
{
    return kelvane::testing::runAllTestsInPrivateHome (argc, argv, kelvane::testing::juceUserDataFolder,
                                                       [] (const juce::File& home)
                                                       {
                                                           home.getChildFile (".lv2").createDirectory();
                                                           juce::File (KELVANE_LV2_BUNDLE)
                                                               .copyDirectoryTo (home.getChildFile (".lv2/Kelvane.lv2"));
                                                       });
}
