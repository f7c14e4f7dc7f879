// A host at its roughest, through JUCE's own hosting on both bundles: random automation on every
// block, block sizes from 1 to 4096, rates from 8 to 768 kHz, state saved and restored (high
// quality switched with it) and the editor opened and closed while the audio thread runs. The output stays finite, the plug-in's
// processing never touches the heap, and a restored state saves back byte for byte.
// Seeded: a failure names its seed, and KELVANE_TORTURE_SEED=<n> replays it.
#include <gtest/gtest.h>

#include "HostedPlugin.h"
#include "realtime/AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
constexpr int largestBlock = 4096;
constexpr int roundsPerFormat = 16;
constexpr int blocksPerRound = 64;  // at least, while the message thread's disturbances go on
constexpr int disturbancesPerRound = 12;
constexpr int roundTripsPerRound = 3;
constexpr int keptStates = 12;
constexpr int waitLimitMs = 60000; // only a hang comes near it

// The audio thread's heap traffic is counted beneath the plug-in's own processing only: JUCE
// 7.0.5's wrappers allocate around it (the VST3 one copies each input bus's channel map on every
// block, the LV2 one regrows its buffer whenever a block is longer than the one before).
constexpr auto processBlockSymbol = "_ZN22Kelvane2AudioProcessor12processBlockERN4juce11AudioBufferIfEERNS0_10MidiBufferE";

constexpr double lowestRate = 8000.0, highestRate = 768000.0;
const double commonRates[] = { 8000.0,  11025.0,  16000.0,  22050.0,  24000.0,  32000.0,  44100.0,  48000.0,
                               88200.0, 96000.0,  176400.0, 192000.0, 352800.0, 384000.0, 705600.0, 768000.0 };
const int preparedSizes[] = { 1, 32, 64, 256, 512, 1024, 4096 };

template <typename Condition>
bool waitFor (Condition condition)
{
    for (int waited = 0; ! condition(); ++waited)
    {
        if (waited > waitLimitMs)
            return false;
        hosted::pumpMessages();
        juce::Thread::sleep (1);
    }
    return true;
}

// The host's audio thread: fresh input and (when automating) new values for every parameter
// on every block, under the plug-in's callback lock as JUCE's players take it.
class AudioThread
{
public:
    struct Settings
    {
        juce::int64 seed;
        int preparedSize;
        bool automate;
        bool beyondPrepared; // blocks longer than the prepared maximum
    };

    AudioThread (juce::AudioPluginInstance& pluginToRun, Settings s)
        : plugin (pluginToRun), settings (s), random (s.seed), parameters (pluginToRun.getParameters()),
          storage (2, largestBlock), thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopRequested = true;
        if (thread.joinable())
            thread.join();
    }

    int blocksProcessed() const { return processed; }

    // Called once the thread has stopped.
    void expectClean() const
    {
        EXPECT_EQ (allocations, 0) << firstAllocation;
        EXPECT_EQ (nonFiniteBlocks, 0) << firstNonFinite;
    }

private:
    void run()
    {
        while (! stopRequested)
        {
            processOneBlock();
            ++processed;
        }
    }

    void processOneBlock()
    {
        const auto numSamples = nextBlockSize();
        fillInput (numSamples);
        if (settings.automate)
            automateParameters();

        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, 0, numSamples);
        alloccount::arm();
        {
            const juce::ScopedLock lock (plugin.getCallbackLock());
            plugin.processBlock (block, midi);
        }
        const auto counted = alloccount::disarm();

        noteAllocations (counted, numSamples);
        noteNonFinite (block);
    }

    int nextBlockSize()
    {
        const auto prepared = settings.preparedSize;
        const auto longest = settings.beyondPrepared ? largestBlock : prepared;

        switch (random.nextInt (4))
        {
            case 0: return 1 + random.nextInt (juce::jmin (64, longest));
            case 1: return 1 + random.nextInt (prepared);
            case 2: return juce::jmin (longest, prepared + 1 + random.nextInt (largestBlock));
            default: return random.nextBool() ? prepared : longest;
        }
    }

    void fillInput (int numSamples)
    {
        const float levels[] = { 0.0f, 1.0e-4f, 0.3f, 1.0f, 4.0f };
        const auto level = levels[random.nextInt (juce::numElementsInArray (levels))];

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                storage.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
    }

    // Mostly anywhere in the range, sometimes right at its ends, where discrete values flip.
    void automateParameters()
    {
        for (auto* p : parameters)
        {
            if (random.nextInt (3) == 0)
                continue;
            const auto pick = random.nextInt (8);
            p->setValue (pick == 0 ? 0.0f : pick == 1 ? 1.0f : random.nextFloat());
        }
    }

    void noteAllocations (long counted, int numSamples)
    {
        if (counted == 0)
            return;

        if (allocations == 0)
            firstAllocation = describe (numSamples) + ": " + juce::String (counted) + " heap calls";
        allocations += counted;
    }

    void noteNonFinite (const juce::AudioBuffer<float>& block)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (ch, i)))
                {
                    if (nonFiniteBlocks++ == 0)
                        firstNonFinite = describe (block.getNumSamples()) + ", channel " + juce::String (ch)
                                         + " sample " + juce::String (i) + " is " + juce::String (block.getSample (ch, i))
                                         + parameterValues();
                    return;
                }
    }

    juce::String describe (int numSamples) const
    {
        return "block " + juce::String (processed) + " of " + juce::String (numSamples) + " samples, prepared for "
               + juce::String (settings.preparedSize);
    }

    // Normalised values only: asking a hosted parameter for its text may wait for the message thread.
    juce::String parameterValues() const
    {
        juce::String text;
        for (auto* p : parameters)
            text << "; " << p->getName (20) << " " << p->getValue();
        return text;
    }

    juce::AudioPluginInstance& plugin;
    const Settings settings;
    juce::Random random;
    const juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::AudioBuffer<float> storage;
    juce::MidiBuffer midi;
    long allocations = 0;
    int nonFiniteBlocks = 0;
    juce::String firstAllocation, firstNonFinite;
    std::atomic<bool> stopRequested { false };
    std::atomic<int> processed { 0 };
    std::thread thread; // last: starts once everything above exists
};

juce::int64 tortureSeed (hosted::Format format)
{
    if (const auto* text = std::getenv ("KELVANE_TORTURE_SEED"))
        return juce::String (text).getLargeIntValue();
    return format == hosted::Format::vst3 ? 0x5eed3 : 0x5eed2;
}

// The message thread's side: prepares, state traffic and the window, while audio runs.
class Torture
{
public:
    Torture (juce::AudioPluginInstance& pluginToTorture, hosted::Format f, juce::int64 seed)
        : plugin (pluginToTorture), format (f), plan (seed), random (seed + 1)
    {
    }

    ~Torture() { closeEditor(); }

    // The disturbances are drawn from the seed, so every run of a seed opens the window as often.
    bool openedTheWindow() const { return ! canOpenWindows || windowsOpened > 0; }

    void runRound()
    {
        const auto rate = plan.nextInt (4) == 0 ? lowestRate + plan.nextDouble() * (highestRate - lowestRate)
                                                : commonRates[plan.nextInt (juce::numElementsInArray (commonRates))];
        preparedSize = preparedSizes[plan.nextInt (juce::numElementsInArray (preparedSizes))];
        SCOPED_TRACE (juce::String (rate, 1) + " Hz, prepared for " + juce::String (preparedSize));

        plugin.releaseResources();
        ASSERT_TRUE (kelvane::host::prepareStereo (plugin, rate, preparedSize)) << kelvane::host::describeBuses (plugin);

        {
            AudioThread storm (plugin, settings (true));
            for (int i = 0; i < disturbancesPerRound; ++i)
            {
                disturb();
                hosted::pumpMessages();
            }
            EXPECT_TRUE (waitFor ([&] { return storm.blocksProcessed() >= blocksPerRound; })) << "the audio thread stalled";
            storm.stop();
            storm.expectClean();
        }

        checkRoundTrips();
    }

private:
    AudioThread::Settings settings (bool automate)
    {
        // A VST3 host promises maxSamplesPerBlock and JUCE's VST3 wrapper copies every block
        // into a scratch buffer of that size: only the LV2 side is sent longer blocks.
        return { plan.nextInt64(), preparedSize, automate, format == hosted::Format::lv2 };
    }

    void disturb()
    {
        const auto pick = random.nextInt (10);

        if (pick < 4)
            keep (saveState());
        else if (pick < 7 && ! saved.empty())
            restore (pickSaved());
        else if (pick == 7 && canOpenWindows)
            toggleEditor();
        else if (pick == 8)
            toggleHighQuality();
    }

    // High quality lives in the state only: switching it there switches the oversampled chains and
    // the latency while audio runs.
    void toggleHighQuality()
    {
        highQualityOn = ! highQualityOn;
        EXPECT_TRUE (kelvane::host::setKelvaneStateAttribute (plugin, "highQuality", highQualityOn ? "1" : "0"));
    }

    // With the audio running unautomated, so that only a restore changes the state. A state saved
    // mid-storm may hold a value the host had sent but the plug-in not yet received; once restored
    // and run for a few blocks it settles, and a settled state must come back byte for byte, both
    // at once and after more audio.
    void checkRoundTrips()
    {
        // An open window's mirror step may pull a danger speed back to 99 when the mode is not HIGH.
        closeEditor();
        AudioThread quiet (plugin, settings (false));

        for (int i = 0; i < roundTripsPerRound && saved.size() >= 2; ++i)
        {
            const auto settled = settle (quiet, pickSaved());
            settle (quiet, pickSaved());
            if (saveState() == settled)
                continue;

            restore (settled);
            EXPECT_TRUE (saveState() == settled) << "restored " << settled.toString() << "\nsaved back " << saveState().toString();
            EXPECT_TRUE (settle (quiet, settled) == settled) << "drifted while audio ran";
        }

        quiet.stop();
        quiet.expectClean();
    }

    juce::MemoryBlock settle (const AudioThread& audio, const juce::MemoryBlock& blob)
    {
        restore (blob);
        const auto target = audio.blocksProcessed() + 3;
        EXPECT_TRUE (waitFor ([&] { return audio.blocksProcessed() >= target; })) << "the audio thread stalled";
        return saveState();
    }

    const juce::MemoryBlock& pickSaved() { return saved[(size_t) random.nextInt ((int) saved.size())]; }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock blob;
        plugin.getStateInformation (blob);
        return blob;
    }

    void restore (const juce::MemoryBlock& blob) { plugin.setStateInformation (blob.getData(), (int) blob.getSize()); }

    bool highQualityOn = false;

    void keep (juce::MemoryBlock blob)
    {
        if (saved.size() == (size_t) keptStates)
            saved.erase (saved.begin());
        saved.push_back (std::move (blob));
    }

    void toggleEditor()
    {
        if (editor != nullptr)
            closeEditor();
        else
        {
            editor.reset (plugin.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            ++windowsOpened;
        }
    }

    void closeEditor() { editor.reset(); }

    juce::AudioPluginInstance& plugin;
    const hosted::Format format;
    juce::Random plan;   // rates, sizes and the audio threads' seeds: the same on every run of a seed
    juce::Random random; // what the message thread does, interleaved with the audio as timing has it
    int preparedSize = 0;
    std::vector<juce::MemoryBlock> saved;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int windowsOpened = 0;
    // JUCE's LV2 host puts a window on the screen as it creates the editor, and crashes with no
    // screen to put it on: the test command runs this on a virtual display.
    const bool canOpenWindows = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
};

class HostTorture : public ::testing::TestWithParam<hosted::Format>
{
};
} // namespace

TEST_P (HostTorture, AutomationRatesStateAndWindowWhileAudioRuns)
{
    const auto format = GetParam();
    const auto seed = tortureSeed (format);
    SCOPED_TRACE ("KELVANE_TORTURE_SEED=" + std::to_string (seed));

    juce::String error;
    auto plugin = hosted::load (format, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    const auto* binary = hosted::loadedBinaryEntry (format);
    ASSERT_NE (binary, nullptr);
    const auto processBlock = alloccount::functionInLoadedBinary (binary, processBlockSymbol);
    ASSERT_LT (processBlock.start, processBlock.end) << "no " << processBlockSymbol << " in the " << hosted::name (format) << " binary";
    alloccount::countOnlyUnder (processBlock);

    {
        Torture torture (*plugin, format, seed);
        for (int round = 0; round < roundsPerFormat && ! HasFatalFailure(); ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round));
            torture.runRound();
        }
        EXPECT_TRUE (torture.openedTheWindow());
    }
    plugin->releaseResources();
    alloccount::countOnlyUnder ({});
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostTorture, ::testing::Values (hosted::Format::vst3, hosted::Format::lv2),
                          [] (const auto& info) { return std::string (hosted::name (info.param)); });

extern "C" [[gnu::noinline]] void kelvaneTortureProbeAllocates()
{
    void* volatile block = std::malloc (64);
    std::free (block);
    asm volatile ("" ::: "memory"); // keeps this frame on the stack during free, which a tail call would not
}

// The counter finds a function by its name in a loaded binary and counts only what is called
// beneath it: here a function of this program, found by name as the plug-in's is.
TEST (HostTortureCounter, CountsOnlyCallsBeneathTheWatchedFunction)
{
    const auto probe = alloccount::functionInLoadedBinary (reinterpret_cast<const void*> (&kelvaneTortureProbeAllocates),
                                                           "kelvaneTortureProbeAllocates");
    EXPECT_EQ (probe.start, reinterpret_cast<std::uintptr_t> (&kelvaneTortureProbeAllocates));
    ASSERT_LT (probe.start, probe.end);
    EXPECT_EQ (alloccount::functionInLoadedBinary (reinterpret_cast<const void*> (&kelvaneTortureProbeAllocates), "noSuchFunction").end, 0u);

    alloccount::countOnlyUnder (probe);
    alloccount::arm();
    kelvaneTortureProbeAllocates();
    const auto beneath = alloccount::disarm();

    alloccount::arm();
    void* volatile elsewhere = std::malloc (64);
    std::free (elsewhere);
    const auto outside = alloccount::disarm();
    alloccount::countOnlyUnder ({});

    EXPECT_EQ (beneath, 2); // the block and its release
    EXPECT_EQ (outside, 0);
}
