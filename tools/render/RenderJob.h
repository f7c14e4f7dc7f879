#pragma once

#include "OutputFormat.h"
#include "UnitSetup.h"

// One input rendered into one output, streamed in chunks so memory stays small whatever the
// file's length, and written whole or not at all.
namespace kelvane::render
{
struct Job
{
    juce::File input, output;
    juce::String inputName, outputName; // as the user spelled them, for messages
    Container container;
    std::optional<Encoding> requestedBits; // none: the input's own sample format
};

struct JobReport
{
    juce::int64 frames = 0;
    double sampleRate = 0.0;
    double wallSeconds = 0.0;
    juce::int64 nonFiniteSamples = 0; // rendered as silence
    juce::int64 clippedSamples = 0;   // limited to full scale in an integer output
    Encoding encoding;                // what the output holds
    juce::String setting;             // the unit's setting, as offline::describeSetting gives it
};

// On failure returns false with a one-line error (without the tool's name).
bool renderJob (const Job& job, const UnitSetup& setup, int blockSize, JobReport& report, juce::String& error);
} // namespace kelvane::render
