// What the VST3 format's own validator asks of a plug-in, asked of the built bundle through
// JUCE's VST3 hosting and the component it hands out: programs and their names, parameters,
// buses and arrangements, state, processing at many rates and block sizes (empty blocks and
// parameter flushes included) and activation switched on and off again and again.
#include <gtest/gtest.h>

#include "HostedPlugin.h"

// Has to come before the JUCE header below. With it set, that header brings in only the SDK's
// declarations; without it, the SDK's source files come too, and their definitions would clash
// with those already built into JUCE's own module.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cmath>
#include <set>
#include <vector>

using namespace Steinberg;

namespace
{
// JUCE calls the visit method that matches the plug-in's format, so the pointer stays null for
// anything but VST3. It is borrowed from the hosted instance and must not outlive it.
struct ComponentOf : juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    Vst::IComponent* component = nullptr;
};

// Reads up to the terminating zero. The cast only changes the character type, since both sides
// hold UTF-16 units.
juce::String text (const Vst::String128 s) { return juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) s)); }

// googletest builds a new fixture for each test, so every test loads its own instance, and
// arrangements, state or activation changed by one test don't reach the next.
class Vst3Conformance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = hosted::load (hosted::Format::vst3, 44100.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;

        ComponentOf visitor;
        plugin->getExtensions (visitor);
        component = visitor.component;
        ASSERT_NE (component, nullptr);
        // Asks the component for its audio interface and holds a reference to it, unlike the
        // borrowed component pointer. The result is null if the interface isn't offered, hence the
        // check that follows.
        processor = FUnknownPtr<Vst::IAudioProcessor> (component);
        ASSERT_NE (processor.get(), nullptr);
    }

    // The component is driven here directly, so it must be left inactive for JUCE's own teardown.
    void TearDown() override
    {
        // googletest runs TearDown even when an assertion in SetUp has failed, so the processor
        // may still be null here. When it isn't, the component was checked before it.
        if (processor)
        {
            // Processing goes off before the component is deactivated, the reverse of the order in
            // which the tests switch them on. This also covers a test that a failed assertion left
            // halfway through, still active.
            processor->setProcessing (false);
            component->setActive (false);
        }
    }

    // Looks at bus 0 only, the one audio bus the tests expect in each direction. The call's result
    // code is dropped, so 0 comes back if nothing was written.
    Vst::SpeakerArrangement arrangement (Vst::BusDirection direction)
    {
        Vst::SpeakerArrangement result = 0;
        processor->getBusArrangement (direction, 0, result);
        return result;
    }

    // Declared first and so destroyed last: the processor's reference is released while the
    // plug-in instance still exists.
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Vst::IComponent* component = nullptr;
    FUnknownPtr<Vst::IAudioProcessor> processor { nullptr };
};

// Separate input and output buffers, as the validator hands them over.
struct ProcessBuffers
{
    // The output is copied from an input that is already built, which relies on their declaration
    // order. At least one sample is allocated per channel, so the channel pointers are real even
    // for a capacity of 0. The buses point into the pointer lists and those into the sample
    // vectors, so an object must be neither copied nor have its vectors resized.
    ProcessBuffers (int channels, int capacity)
        : input ((size_t) channels, std::vector<float> ((size_t) juce::jmax (1, capacity))), output (input)
    {
        for (auto& c : input)
            inputPointers.push_back (c.data());
        for (auto& c : output)
            outputPointers.push_back (c.data());
        inputBus.numChannels = outputBus.numChannels = channels;
        inputBus.channelBuffers32 = inputPointers.data();
        outputBus.channelBuffers32 = outputPointers.data();
    }

    // The sample count must not exceed the capacity given at construction. The signal is a sine of
    // 0.5 with noise within 0.1 either side, so it peaks near 0.6. With 0 samples the input is
    // left alone, but the buses are still handed over.
    tresult process (Vst::IAudioProcessor& p, int numSamples, juce::Random& random)
    {
        for (auto& c : input)
            for (int i = 0; i < numSamples; ++i)
                c[(size_t) i] = 0.5f * std::sin (0.03f * (float) i) + 0.2f * (random.nextFloat() - 0.5f);

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        return p.process (data);
    }

    bool outputFinite (int numSamples) const
    {
        for (const auto& c : output)
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (c[(size_t) i]))
                    return false;
        return true;
    }

    std::vector<std::vector<float>> input, output;
    std::vector<float*> inputPointers, outputPointers;
    Vst::AudioBusBuffers inputBus, outputBus;
};

// VST3 allows this only while the component is inactive, so callers run it before activating or
// after deactivating.
tresult setup (Vst::IAudioProcessor& p, double rate, int maxBlock)
{
    Vst::ProcessSetup s { Vst::kRealtime, Vst::kSample32, maxBlock, rate };
    return p.setupProcessing (s);
}

std::vector<char> savedState (Vst::IComponent& component)
{
    // The stream owns its bytes, so they are copied out before it goes. A failed save is recorded
    // without stopping the test, and the caller gets whatever was written.
    MemoryStream stream;
    EXPECT_EQ (component.getState (&stream), kResultOk);
    return { stream.getData(), stream.getData() + stream.getSize() };
}
} // namespace

// Hosts find the program list through the root unit; every program on it needs a name.
TEST_F (Vst3Conformance, UnitsAndTheProgramList)
{
    FUnknownPtr<Vst::IUnitInfo> units (component);
    ASSERT_NE (units.get(), nullptr);
    ASSERT_GE (units->getUnitCount(), 1);

    Vst::UnitInfo root {};
    ASSERT_EQ (units->getUnitInfo (0, root), kResultOk);
    EXPECT_EQ (root.id, Vst::kRootUnitId);

    int programs = 0;
    for (int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Vst::ProgramListInfo info {};
        ASSERT_EQ (units->getProgramListInfo (list, info), kResultOk);
        EXPECT_FALSE (text (info.name).isEmpty());
        // The root unit names a single list, so a second list with another id would fail here.
        EXPECT_EQ (info.id, root.programListId);

        for (int32 i = 0; i < info.programCount; ++i, ++programs)
        {
            Vst::String128 name {};
            EXPECT_EQ (units->getProgramName (info.id, i, name), kResultOk);
            EXPECT_FALSE (text (name).trim().isEmpty()) << "program " << i << " of list " << list;
        }
    }
    // Counted across all lists, so this also fails when there is no list at all.
    EXPECT_EQ (programs, 1);
}

TEST_F (Vst3Conformance, ParametersWithTheirIdsStepsAndDefaults)
{
    // Steps a host may snap to: 4 modes, 3 themes, two switch positions. JUCE hands whole-number
    // and 0.01-step parameters to hosts as continuous ones (their grid is the plug-in's own).
    struct Row { const char* id; const char* title; int stepCount; float defaultValue; };
    // A step count is one less than the number of values: 4 modes make 3 steps. 0 marks a
    // continuous parameter. Rows are matched by position, so their order must follow the plug-in's
    // own.
    const Row rows[] = { { "speed", "Fan Speed", 0, 0.0f }, { "mode", "Mode", 3, 0.0f }, { "theme", "Theme", 2, 0.0f },
                         { "vent", "Vent", 0, 1.0f },          { "shape", "Duct", 0, 0.0f }, { "enabled", "On", 1, 1.0f } };

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 7); // ours, then the bypass that VST3 asks every effect for

    std::set<juce::String> ids;
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (ids.insert (p->getParameterID()).second) << "duplicate id " << p->getParameterID();
        EXPECT_TRUE (p->isAutomatable()) << p->getName (100);
        EXPECT_GE (p->getDefaultValue(), 0.0f);
        EXPECT_LE (p->getDefaultValue(), 1.0f);

        // The bypass at index 6 has no row. It gets the general checks above and its own after the
        // loop.
        if (i >= (int) std::size (rows))
            continue;

        const auto& row = rows[i];
        // Hosts keep automation by these ids: they are JUCE's hash of our string ids, sign bit clear.
        const auto expectedId = (uint32) juce::String (row.id).hashCode() & 0x7fffffffu;
        EXPECT_EQ (p->getParameterID(), juce::String (expectedId)) << row.id;
        EXPECT_EQ (p->getName (100), row.title);
        EXPECT_EQ (p->isDiscrete(), row.stepCount > 0) << row.id;
        if (row.stepCount > 0)
            EXPECT_EQ (p->getNumSteps(), row.stepCount + 1) << row.id;
        EXPECT_FLOAT_EQ (p->getDefaultValue(), row.defaultValue) << row.id;
    }

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameters[6]);
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
}

TEST_F (Vst3Conformance, BusesAndTheirArrangements)
{
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    struct Row { Vst::BusDirection direction; const char* name; };
    for (const auto& row : { Row { Vst::kInput, "Input" }, Row { Vst::kOutput, "Output" } })
    {
        Vst::BusInfo info {};
        ASSERT_EQ (component->getBusInfo (Vst::kAudio, row.direction, 0, info), kResultOk);
        EXPECT_EQ (text (info.name), row.name);
        EXPECT_EQ (info.channelCount, 2);
        EXPECT_EQ (info.busType, Vst::kMain);
        EXPECT_NE (info.flags & Vst::BusInfo::kDefaultActive, 0u);
        // Index 1 lies just past the single bus, so it has to be refused.
        EXPECT_NE (component->getBusInfo (Vst::kAudio, row.direction, 1, info), kResultOk);
        EXPECT_NE (component->activateBus (Vst::kAudio, row.direction, 3, true), kResultOk);
    }

    struct Request { const char* name; Vst::SpeakerArrangement in, out; bool accepted; };
    const Request requests[] = {
        { "mono", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono, true },
        { "stereo", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, true },
        { "mono to stereo", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kStereo, false },
        { "5.1", Vst::SpeakerArr::k51, Vst::SpeakerArr::k51, false },
    };

    // Requests run in order on one component, and each starts from what the last left. After
    // stereo is accepted, the two refused ones must both still read stereo.
    for (const auto& r : requests)
    {
        auto in = r.in, out = r.out;
        // Reading the input side is enough for both checks, because each accepted request sets
        // input and output alike.
        const auto before = arrangement (Vst::kInput);
        const auto result = processor->setBusArrangements (&in, 1, &out, 1);
        EXPECT_EQ (result == kResultTrue, r.accepted) << r.name;

        // A refused request leaves the arrangement as it was.
        EXPECT_EQ (arrangement (Vst::kInput), r.accepted ? r.in : before) << r.name;
        EXPECT_EQ (arrangement (Vst::kOutput), r.accepted ? r.out : before) << r.name;
    }
}

TEST_F (Vst3Conformance, SampleSizeLatencyAndTail)
{
    EXPECT_EQ (processor->canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_NE (processor->canProcessSampleSize (Vst::kSample64), kResultTrue);
    EXPECT_EQ (processor->getLatencySamples(), 0u);
    EXPECT_EQ (processor->getTailSamples(), Vst::kNoTail);
}

TEST_F (Vst3Conformance, StateSavedRestoredAndSavedAgainIsTheSame)
{
    const auto first = savedState (*component);
    ASSERT_FALSE (first.empty());

    MemoryStream stream;
    int32 written = 0;
    stream.write (const_cast<char*> (first.data()), (int32) first.size(), &written);
    // Writing leaves the position at the end, and restoring from there would find nothing to read.
    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ (component->setState (&stream), kResultOk);

    EXPECT_EQ (savedState (*component), first);
}

// The rates the validator sweeps and the ones hosts run, each with the block sizes it tries:
// empty blocks, a parameter flush without buffers, one sample, and everything up to the maximum.
TEST_F (Vst3Conformance, ProcessesAtEveryRateInMonoAndStereo)
{
    const double rates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 24000.0, 32000.0, 44100.0, 48000.0,
                             88200.0, 96000.0, 176400.0, 192000.0, 384000.0, 768000.0 };
    // A fixed seed draws the same sizes on every run. The sequence runs on through all rates and
    // both channel counts, so an added draw or rate shifts the sizes after it.
    juce::Random random (7);

    for (const auto channels : { 1, 2 })
    {
        auto set = channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
        ASSERT_EQ (processor->setBusArrangements (&set, 1, &set, 1), kResultTrue);

        for (const auto rate : rates)
        {
            // The range's upper end is excluded, so the exponent is 5 to 12 and the maximum block
            // a power of two from 32 to 4096.
            const auto maxBlock = 1 << random.nextInt ({ 5, 13 });
            SCOPED_TRACE (juce::String (channels) + " channels at " + juce::String (rate) + " Hz, blocks up to "
                          + juce::String (maxBlock));
            ASSERT_EQ (setup (*processor, rate, maxBlock), kResultOk);
            ASSERT_EQ (component->setActive (true), kResultOk);
            processor->setProcessing (true);

            ProcessBuffers buffers (channels, maxBlock);
            EXPECT_EQ (buffers.process (*processor, 0, random), kResultOk);

            // Left at its defaults, the data has no buses and null buffer pointers, unlike the
            // empty block above, which still brings its buffers.
            Vst::ProcessData flush;
            flush.numSamples = 0;
            EXPECT_EQ (processor->process (flush), kResultOk);

            // Every size stays within the maximum that was set up: for 32 they are 1, 32, a draw
            // from 1 to 32, 16 and 3.
            for (const auto size : { 1, maxBlock, 1 + random.nextInt (maxBlock), maxBlock / 2, 3 })
            {
                EXPECT_EQ (buffers.process (*processor, size, random), kResultOk);
                EXPECT_TRUE (buffers.outputFinite (size)) << size << " samples";
            }

            processor->setProcessing (false);
            ASSERT_EQ (component->setActive (false), kResultOk);
        }
    }
}

TEST_F (Vst3Conformance, ActivationSwitchedOnAndOffRepeatedly)
{
    juce::Random random (11);
    ProcessBuffers buffers (2, 512);
    ASSERT_EQ (setup (*processor, 48000.0, 512), kResultOk);

    // The rate changes after cycles 4, 9, 14, 19 and 24: even ones pick 44.1 kHz and odd ones 96
    // kHz, so cycles 5 to 9 run at 44.1 kHz and 10 to 14 at 96 kHz. The maximum stays 512, so the
    // buffers made above always fit.
    for (int cycle = 0; cycle < 25; ++cycle)
    {
        ASSERT_EQ (component->setActive (true), kResultOk) << cycle;
        // Two runs in one activation: processing must stop and start again without the component
        // being deactivated in between.
        for (int run = 0; run < 2; ++run)
        {
            processor->setProcessing (true);
            EXPECT_EQ (buffers.process (*processor, 1 + random.nextInt (512), random), kResultOk);
            processor->setProcessing (false);
        }
        ASSERT_EQ (component->setActive (false), kResultOk) << cycle;

        // Set up again between activations, as a host does when its rate changes.
        if (cycle % 5 == 4)
            ASSERT_EQ (setup (*processor, cycle % 2 ? 96000.0 : 44100.0, 512), kResultOk);
    }
}
