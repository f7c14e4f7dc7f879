#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <functional>

// The main of a benchmark program that hosts plug-ins: JUCE's message side lives around the run,
// and `beforeShutdown` lets go of what the cases kept loaded while it is still there.
inline int runHostingBenchmarks (int argc, char** argv, const std::function<void()>& beforeShutdown = {})
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeShutdown)
        beforeShutdown();
    return 0;
}
