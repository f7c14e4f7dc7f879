#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the hover tooltip goes; kept apart from the panel so the placement rules can be checked
// on their own. Its colours are the look's.
namespace kelvane::tooltip
{
constexpr float fontHeight = 10.0f, maxTextWidth = 152.0f, padding = 4.0f, boxHeight = 63.0f;

// The box beside the pointer, flipped or lifted to stay inside the panel's 6 px margin.
juce::Rectangle<float> boxFor (juce::Rectangle<float> bounds, juce::Point<float> pointer, float textWidth);
} // namespace kelvane::tooltip
