#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "../common/OfflineRender.h"

// The plug-in window painted into an image, as a host would show it.
namespace kelvane::snapshot
{
struct Request
{
    juce::File output;
    bool large = false;
    int theme = 0;
    offline::Settings settings;
    bool panelOpen = false;
    float time = 0.0f;
    bool help = false;
};

juce::Image render (const Request& request);
bool writePng (const Request& request, juce::String& error);
} // namespace kelvane::snapshot
