#pragma once

#include <juce_graphics/juce_graphics.h>

// Small drawing helpers shared by the paint pass, the looks and the widgets.
namespace kelvane::drawing
{
// Text goes into integer rectangles rounded from the float geometry.
inline juce::Rectangle<int> rounded (juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
             juce::roundToInt (r.getHeight()) };
}

inline void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Justification j)
{
    g.drawText (s, rounded (box), j, true);
}

// A vertical linear gradient from the top edge of the shape to its bottom edge.
inline juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> over)
{
    return { top, over.getX(), over.getY(), bottom, over.getX(), over.getBottom(), false };
}

inline void fillRounded (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour c)
{
    g.setColour (c);
    g.fillRoundedRectangle (r, corner);
}

inline void fillRounded (juce::Graphics& g, juce::Rectangle<float> r, float corner, const juce::ColourGradient& gradient)
{
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (r, corner);
}

inline void outlineRounded (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour c, float thickness)
{
    g.setColour (c);
    g.drawRoundedRectangle (r, corner, thickness);
}
} // namespace kelvane::drawing
