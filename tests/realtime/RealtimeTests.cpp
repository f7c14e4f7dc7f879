// The audio thread never allocates or frees, however the host automates.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "../processor/ProcessorFixture.h"


// Each host shape: the prepared channels and block size, and the blocks it then sends (longer than
// prepared, more channels than prepared, a prepare without a block size).
TEST (Realtime, NoHeapTrafficWhileEveryRegimeIsSweptOnEveryBlock)
{
    struct Row { const char* name; int preparedChannels, preparedSize, channels, length; };
    const Row rows[] = {
        { "blocks as prepared", 2, 128, 2, 128 },
        { "blocks longer than prepared", 2, 128, 2, 1000 },
        { "more channels than prepared", 1, 128, 2, 300 },
        { "prepared with block size 0", 2, 0, 2, 700 },
    };

    for (const auto& row : rows)
    {
        HostedProcessor host (row.preparedChannels, 48000.0, row.preparedSize);
        FakePlayHead playHead;
        playHead.bpm = 120.0;
        playHead.ppq = 0.0;
        host.processor.setPlayHead (&playHead);

        auto* speed = host.processor.apvts.getParameter ("speed");
        auto* mode = host.processor.apvts.getParameter ("mode");
        auto* shape = host.processor.apvts.getParameter ("shape");
        auto* vent = host.processor.apvts.getParameter ("vent");
        auto buffer = noiseBuffer (row.channels, row.length);
        long allocations = 0;

        for (int block = 0; block < 4 * 167; ++block)
        {
            // Speed runs up and down all of 0..166 in each mode; shape, vent and the switch move too.
            speed->setValueNotifyingHost (speed->convertTo0to1 ((float) ((block * 7) % 167)));
            mode->setValueNotifyingHost (mode->convertTo0to1 ((float) ((block / 3) % 4)));
            shape->setValueNotifyingHost ((float) ((block * 13) % 101) / 100.0f);
            vent->setValueNotifyingHost (block % 5 == 0 ? 1.0f : 0.7f);
            host.processor.dangerAutoGain = block % 2 == 0;
            host.processor.setHighQuality ((block / 5) % 2 == 0); // the oversampled chains and the dry delay
            playHead.ppq = block * 0.1;

            alloccount::arm();
            host.process (buffer);
            allocations += alloccount::disarm();
        }

        EXPECT_EQ (allocations, 0) << row.name;
        host.processor.setPlayHead (nullptr);
    }
}

TEST (Realtime, CounterSeesAllocations)
{
    // Through volatile pointers, so the compiler cannot drop the pairs.
    void* volatile sink = nullptr;
    alloccount::arm();
    sink = ::operator new (16);
    ::operator delete (sink);
    sink = std::malloc (16);
    std::free (sink);
    EXPECT_EQ (alloccount::disarm(), 4);
}
