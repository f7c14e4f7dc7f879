#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "../common/Arguments.h"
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
    float scale = 1.0f; // screen pixels per pixel of the unit
    int iconSize = 0; // when set, the unit alone in an iconSize x iconSize square
    arguments::Request request = arguments::Request::run;
};

// The sizes an icon may have: from the smallest a desktop shows to the largest the icon themes
// hold, still below the unit's own width at the Large size (above it, scaling would only blur).
constexpr int minIconSize = 8, maxIconSize = 512;
constexpr double minScale = 1.0, maxScale = 4.0;

juce::Image render (const Request& request);

// The unit's body without the page and the title, fitted into a square with a transparent
// background: the desktop entry's icon.
juce::Image renderIcon (const Request& request);
bool writePng (const Request& request, juce::String& error);
} // namespace kelvane::snapshot
