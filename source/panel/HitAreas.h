#pragma once

#include <juce_graphics/juce_graphics.h>

// Containment rules shared by hit-testing and the press handlers.
namespace kelvane::hit
{
inline bool isSized (juce::Rectangle<float> r) { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

// An empty record never matches.
inline bool insideSized (juce::Rectangle<float> r, juce::Point<float> p) { return isSized (r) && r.contains (p); }

// The small SPRK lamp answers 4 px beyond its drawn bounds, but only once it has been drawn.
inline bool insideSparkLampReach (juce::Rectangle<float> lamp, juce::Point<float> p)
{
    constexpr float reach = 4.0f;
    return isSized (lamp) && lamp.expanded (reach).contains (p);
}
} // namespace kelvane::hit
