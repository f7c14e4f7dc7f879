// A host may save and restore the state on any thread while its audio thread runs and its message
// thread automates. Run under ThreadSanitizer to see that the threads share nothing but atomics
// and what the parameter tree guards itself.
#include <gtest/gtest.h>

#include "ProcessorFixture.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
juce::MemoryBlock stateAfter (HostedProcessor& host, float speed, float mode, float vent, float shape, bool autoGain)
{
    host.set ("speed", speed);
    host.set ("mode", mode);
    host.set ("vent", vent);
    host.set ("shape", shape);
    host.processor.dangerAutoGain = autoGain;
    juce::MemoryBlock blob;
    host.processor.getStateInformation (blob);
    return blob;
}
} // namespace

TEST (ProcessorThreads, StateTrafficWhileAudioRunsAndTheHostAutomates)
{
    HostedProcessor host (2, 48000.0, 256);
    const juce::MemoryBlock states[] = { stateAfter (host, 130, 2, 0.4f, 0.7f, true), stateAfter (host, 60, 3, 1.0f, 0.2f, false) };

    std::atomic<bool> stop { false };
    std::atomic<int> nonFiniteBlocks { 0 };

    std::thread audio ([&] {
        const auto input = noiseBuffer (2, 256);
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        while (! stop)
        {
            block.makeCopyOf (input, true);
            host.processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                if (! std::isfinite (block.getMagnitude (ch, 0, 256)))
                    ++nonFiniteBlocks;
        }
    });

    std::thread state ([&] {
        for (int i = 0; i < 300; ++i)
        {
            juce::MemoryBlock saved;
            host.processor.getStateInformation (saved);
            const auto& next = states[i % 2];
            host.processor.setStateInformation (next.getData(), (int) next.getSize());
        }
    });

    // This thread plays the host's message thread: automation and the window's auto-gain switch.
    for (int i = 0; i < 300; ++i)
    {
        host.set ("vent", (float) (i % 101) / 100.0f);
        host.set ("speed", (float) (i % 167));
        host.processor.dangerAutoGain = i % 3 == 0;
    }

    state.join();
    stop = true;
    audio.join();
    EXPECT_EQ (nonFiniteBlocks.load(), 0);

    for (const auto& blob : states)
    {
        host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        juce::MemoryBlock back;
        host.processor.getStateInformation (back);
        EXPECT_EQ (back, blob);
    }
}
