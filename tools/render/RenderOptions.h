#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include "../common/OfflineRender.h"

namespace kelvane::render
{
struct Options
{
    juce::String input, output;
    juce::String responseCsv; // set: write the response curve instead of rendering
    double responseRate = 48000.0;
    int blockSize = 512;
    offline::Settings settings;
};

// Parses the command line; on failure returns nothing and fills error with one line.
std::optional<Options> parse (const juce::StringArray& args, juce::String& error);

juce::String usage();
} // namespace kelvane::render
