// The processor around the engine: vent mix, on/off, oversize blocks, layouts, host position.
#include <gtest/gtest.h>

#include "ProcessorFixture.h"
#include "presets/KelvanePreset.h"

#include <limits>

namespace
{
// What the engine alone makes of the input with the given settings.
juce::AudioBuffer<float> engineOnly (const juce::AudioBuffer<float>& input, int speed, int mode, float shape,
                                     double rate = 48000.0, int blockSize = 512)
{
    KelvaneDSP dsp;
    dsp.prepare (rate, blockSize, input.getNumChannels());
    juce::AudioBuffer<float> out;
    out.makeCopyOf (input);
    dsp.process (juce::dsp::AudioBlock<float> (out), speed, mode, shape, false);
    return out;
}

void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const char* what)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << what << ", channel " << ch << ", sample " << i;
}

void setSound (HostedProcessor& host, int speed, int mode, float shape, float vent)
{
    host.set ("speed", (float) speed);
    host.set ("mode", (float) mode);
    host.set ("shape", shape);
    host.set ("vent", vent);
}

// vent x processed + (1 - vent) x input, channel by channel, to within single-precision rounding.
void expectMix (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& processed,
                const juce::AudioBuffer<float>& input, float vent, const std::string& what)
{
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (ch, i), vent * processed.getSample (ch, i) + (1.0f - vent) * input.getSample (ch, i), 1e-6f)
                << what << ", vent " << vent << ", channel " << ch << ", sample " << i;
}
} // namespace

TEST (ProcessorMix, VentEndsAndSteps)
{
    const auto input = noiseBuffer (2, 512);
    const auto processed = engineOnly (input, 80, 1, 0.3f);

    for (float vent : { 1.0f, 0.0f, 0.99f, 0.46f })
    {
        HostedProcessor host;
        setSound (host, 80, 1, 0.3f, vent);
        auto buffer = input;
        host.process (buffer);

        if (vent == 1.0f)
            expectIdentical (buffer, processed, "vent 1 is the engine");
        else if (vent == 0.0f)
            expectIdentical (buffer, input, "vent 0 is the input");
        else
            expectMix (buffer, processed, input, vent, "a normal block");
    }
}

// Whatever block a host sends (longer than prepared, more channels than prepared, after a prepare
// without a block size) gets the same mix as a block of the prepared shape. Vent 0 must give the
// input back exactly; other vents the mix of the engine's output and the input.
TEST (ProcessorMix, HoldsForBlocksBeyondThePreparedShape)
{
    struct Row { const char* name; int preparedChannels, preparedSize, channels, length; };
    const Row rows[] = {
        { "twice the prepared length", 2, 512, 2, 1024 },
        { "not a multiple of it", 2, 512, 2, 1300 },
        { "mono prepared, stereo block", 1, 512, 2, 512 },
        { "mono prepared, long stereo block", 1, 256, 2, 700 },
        { "a third channel", 2, 512, 3, 512 },
        { "prepared with block size 0", 2, 0, 2, 2000 },
    };

    for (const auto& row : rows)
        for (float vent : { 0.0f, 0.46f })
        {
            const auto input = noiseBuffer (row.channels, row.length);
            HostedProcessor host (row.preparedChannels, 48000.0, row.preparedSize);
            setSound (host, 70, 1, 0.2f, vent);
            auto buffer = input;
            host.process (buffer);

            if (vent == 0.0f)
                expectIdentical (buffer, input, row.name);
            else
                expectMix (buffer, engineOnly (input, 70, 1, 0.2f), input, vent, row.name);
        }
}

// Cut into pieces of the prepared size, a long block sounds exactly like those pieces sent one by one.
TEST (ProcessorMix, LongBlockIsThePreparedBlocksInARow)
{
    const auto input = noiseBuffer (2, 1300);
    HostedProcessor whole (2, 48000.0, 512), pieces (2, 48000.0, 512);
    for (auto* host : { &whole, &pieces })
        setSound (*host, 99, 3, 0.0f, 0.3f);

    auto once = input;
    whole.process (once);
    auto inPieces = input;
    for (int start = 0; start < 1300; start += 512)
    {
        juce::AudioBuffer<float> view (inPieces.getArrayOfWritePointers(), 2, start, std::min (512, 1300 - start));
        pieces.process (view);
    }
    expectIdentical (once, inPieces, "a long block");
}

// A block of NaN reaches the output through the dry share only; the next block is as if it had
// been silence.
TEST (ProcessorMix, WildBlockIsGoneByTheNextOne)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        HostedProcessor spoilt, silent;
        for (auto* host : { &spoilt, &silent })
            setSound (*host, mode == 2 ? 150 : 80, mode, 0.0f, 0.5f);

        juce::AudioBuffer<float> wild (2, 512), zeros (2, 512);
        wild.clear();
        zeros.clear();
        for (int i = 0; i < 512; ++i)
            wild.setSample (i % 2, i, i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 3.0e19f);
        spoilt.process (wild);
        silent.process (zeros);

        auto next = noiseBuffer (2, 512), reference = next;
        spoilt.process (next);
        silent.process (reference);
        expectIdentical (next, reference, "the block after");
    }
}

TEST (ProcessorSwitch, OffIsBitIdenticalInEveryModeAndStillTracksTheHost)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        HostedProcessor host;
        FakePlayHead playHead;
        playHead.bpm = 128.0;
        playHead.ppq = 42.5;
        host.processor.setPlayHead (&playHead);
        host.set ("mode", (float) mode);
        host.set ("speed", mode == 2 ? 140.0f : 99.0f);
        host.set ("shape", 0.7f);
        host.set ("enabled", 0.0f);

        const auto input = noiseBuffer (2, 512, mode);
        auto buffer = input;
        host.process (buffer);
        expectIdentical (buffer, input, "switched off");
        EXPECT_EQ (host.processor.hostBpm.load(), 128.0f);
        EXPECT_EQ (host.processor.hostPpqPosition.load(), 42.5);
        host.processor.setPlayHead (nullptr);
    }
}

TEST (ProcessorHost, PositionWithoutTempoKeepsTheOldTempo)
{
    HostedProcessor host;
    FakePlayHead playHead;
    host.processor.setPlayHead (&playHead);
    auto buffer = noiseBuffer (2, 64);

    playHead.ppq = 8.0;
    host.process (buffer);
    EXPECT_EQ (host.processor.hostBpm.load(), 0.0f);
    EXPECT_EQ (host.processor.hostPpqPosition.load(), 8.0);

    playHead.bpm = 90.0;
    host.process (buffer);
    playHead.bpm.reset();
    playHead.ppq = 9.0;
    host.process (buffer);
    EXPECT_EQ (host.processor.hostBpm.load(), 90.0f);
    EXPECT_EQ (host.processor.hostPpqPosition.load(), 9.0);
    host.processor.setPlayHead (nullptr);
}

TEST (ProcessorHost, SpeedAboveTheFanReachesTheEngineUnclamped)
{
    const auto input = noiseBuffer (2, 512);
    HostedProcessor host;
    host.set ("speed", 120);
    host.set ("mode", 0);
    auto buffer = input;
    host.process (buffer);
    expectIdentical (buffer, engineOnly (input, 120, 0, 0.0f), "speed 120 in LOW");
}

TEST (ProcessorLayouts, MonoAndStereoOnlyAndMatching)
{
    using Set = juce::AudioChannelSet;
    struct Row { Set in, out; bool accepted; };
    const Row rows[] = { { Set::mono(), Set::mono(), true },       { Set::stereo(), Set::stereo(), true },
                         { Set::mono(), Set::stereo(), false },    { Set::stereo(), Set::mono(), false },
                         { Set::create5point1(), Set::create5point1(), false },
                         { Set::createLCR(), Set::createLCR(), false }, { Set::disabled(), Set::disabled(), false } };

    Kelvane2AudioProcessor processor;
    for (const auto& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), row.accepted)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }
}

TEST (ProcessorBasics, ParametersInHostOrderWithTheirRangesAndDefaults)
{
    Kelvane2AudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 6);

    struct Row { const char* id; const char* name; float min, max, def, interval; };
    const Row rows[] = { { "speed", "Fan Speed", 0, 166, 0, 1 }, { "mode", "Mode", 0, 3, 0, 1 },
                         { "theme", "Theme", 0, 2, 0, 1 },         { "vent", "Vent", 0, 1, 1, 0.01f },
                         { "shape", "Duct", 0, 1, 0, 0.01f },      { "enabled", "On", 0, 1, 1, 1 } };

    for (int i = 0; i < 6; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), rows[i].id);
        EXPECT_EQ (p->getName (100), rows[i].name);
        EXPECT_EQ (p->getNormalisableRange().start, rows[i].min);
        EXPECT_EQ (p->getNormalisableRange().end, rows[i].max);
        EXPECT_EQ (p->convertFrom0to1 (p->getDefaultValue()), rows[i].def);
        EXPECT_EQ (p->getNormalisableRange().interval, rows[i].interval) << rows[i].id;
    }

    EXPECT_EQ (processor.getName(), "Kelvane");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi() || processor.producesMidi() || processor.isMidiEffect());

    HostedProcessor host;
    host.set ("vent", 0.456f);
    EXPECT_FLOAT_EQ (host.get ("vent"), 0.46f);
    host.set ("shape", 0.474f);
    EXPECT_FLOAT_EQ (host.get ("shape"), 0.47f);
}

TEST (ProcessorBasics, ReprepareOnlyAfterAPrepareAndItResetsTheEngine)
{
    Kelvane2AudioProcessor fresh;
    fresh.requestReprepare(); // nothing to redo yet
    EXPECT_FALSE (fresh.isSuspended());

    const auto input = noiseBuffer (2, 512);
    HostedProcessor host;
    host.set ("speed", 99);
    auto first = input;
    host.process (first);
    host.processor.requestReprepare();
    EXPECT_FALSE (host.processor.isSuspended());
    auto second = input;
    host.process (second);
    expectIdentical (first, second, "a reprepare starts from silence again");
}

// A net under everything: every factory setting and every regime over noise keeps a sane level.
TEST (ProcessorSweep, EveryPresetAndRegimeKeepsTheLevelSane)
{
    struct Setting { const char* name; int speed, mode; float vent, shape; bool autoGain; };
    std::vector<Setting> settings;
    for (const auto& p : kelvane::makeFactoryPresets())
        settings.push_back ({ "factory preset", p.speed, p.mode, p.vent, p.shape, false });
    for (int mode = 0; mode < 4; ++mode)
        for (int speed : { 0, 33, 66, 99 })
            settings.push_back ({ "regime", speed, mode, 1.0f, 0.5f, false });
    for (int speed : { 100, 133, 166 })
        for (float shape : { 0.0f, 0.3f, 1.0f })
            settings.push_back ({ "danger", speed, 2, 1.0f, shape, speed == 133 });

    const auto input = noiseBuffer (2, 48000, 9);
    const auto inputRms = input.getRMSLevel (0, 0, input.getNumSamples());

    for (const auto& s : settings)
    {
        HostedProcessor host;
        host.set ("speed", (float) s.speed);
        host.set ("mode", (float) s.mode);
        host.set ("vent", s.vent);
        host.set ("shape", s.shape);
        host.processor.dangerAutoGain = s.autoGain;

        auto audio = input;
        for (int start = 0; start < audio.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start,
                                            std::min (512, audio.getNumSamples() - start));
            host.process (block);
        }

        const auto ratioDb = juce::Decibels::gainToDecibels (audio.getRMSLevel (0, 0, audio.getNumSamples()) / inputRms);
        const auto peak = audio.getMagnitude (0, audio.getNumSamples());
        EXPECT_TRUE (std::isfinite (ratioDb) && std::isfinite (peak)) << s.name;
        EXPECT_GT (ratioDb, -12.0f) << s.name << " " << s.speed << "/" << s.mode << "/" << s.shape;
        EXPECT_LT (ratioDb, 18.0f) << s.name << " " << s.speed << "/" << s.mode << "/" << s.shape;
        EXPECT_LT (peak, 4.0f) << s.name << " " << s.speed << "/" << s.mode << "/" << s.shape;
    }
}

// A host can set the vent or the duct to a value that is not a number; the sound is then the
// default's (vent 1, duct 0), bit for bit, never NaN or a cast the language leaves undefined.
TEST (ProcessorHost, AValueThatIsNotANumberSoundsAsTheDefault)
{
    for (const char* id : { "vent", "shape" })
    {
        HostedProcessor wild, reference;
        for (auto* host : { &wild, &reference })
        {
            host->set ("speed", 80.0f);
            host->set ("mode", 2.0f);
        }
        wild.processor.apvts.getParameter (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        auto out = noiseBuffer (2, 512), expected = out;
        wild.process (out);
        reference.process (expected);
        expectIdentical (out, expected, id);
    }
}
