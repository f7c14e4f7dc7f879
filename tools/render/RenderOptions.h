#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include "../common/Arguments.h"
#include "../common/OfflineRender.h"
#include "OutputFormat.h"

namespace kelvane::render
{
struct Options
{
    arguments::Request request = arguments::Request::run;
    bool listPresets = false;
    juce::StringArray inputs;
    juce::String output;   // a file, or a folder for several inputs
    juce::String response; // set: write the response curve (.csv or .png)
    double responseRate = 48000.0;
    juce::String statePath, saveStatePath, presetName;
    std::optional<Encoding> bits;
    int blockSize = 512;
    offline::Settings settings;
};

// Parses the command line; on failure returns nothing and fills error with one line (an argument
// error: the run ends with exitUsage).
std::optional<Options> parse (const juce::StringArray& args, juce::String& error);

juce::String usage();
} // namespace kelvane::render
