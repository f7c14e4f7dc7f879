#pragma once

#include <juce_core/juce_core.h>

// A progress bar on stderr while a long file renders, drawn only when stderr is a terminal, so
// logs and pipes get the closing line alone.
namespace kelvane::render
{
class Progress
{
public:
    Progress (juce::String label, juce::int64 totalFrames);
    ~Progress();

    void update (juce::int64 framesDone);

private:
    juce::String label;
    juce::int64 total;
    bool onTerminal;
    double startMs, lastDrawMs = 0.0;
    bool drawn = false;
};

// "12.0 s of audio in 0.30 s, 40x real time"
juce::String speedSummary (double audioSeconds, double wallSeconds);
} // namespace kelvane::render
