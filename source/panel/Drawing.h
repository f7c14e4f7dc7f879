#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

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

inline void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Justification j,
                  juce::Colour colour, const juce::Font& font)
{
    g.setColour (colour);
    g.setFont (font);
    text (g, s, box, j);
}

// The face of the technical captions: the service panel and the danger labels.
inline juce::Font monoFont (float height, bool bold)
{
    return { juce::Font::getDefaultMonospacedFontName(), height, bold ? juce::Font::bold : juce::Font::plain };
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

// Whole pixels that an opaque rounded rectangle certainly covers: its two inner cross bars.
inline juce::RectangleList<int> coveredPixels (juce::Rectangle<float> cover, float corner)
{
    juce::RectangleList<int> covered;
    for (const auto& bar : { cover.reduced (corner, 1.0f), cover.reduced (1.0f, corner) })
    {
        const auto x0 = (int) std::ceil (bar.getX()), y0 = (int) std::ceil (bar.getY());
        const auto x1 = (int) std::floor (bar.getRight()), y1 = (int) std::floor (bar.getBottom());
        if (x1 > x0 && y1 > y0)
            covered.add ({ x0, y0, x1 - x0, y1 - y0 });
    }
    return covered;
}

// Runs a fill of a shape that opaque shapes drawn later will partly cover, skipping the pixels
// they cover anyway: the picture is the same, the fill is a fraction of the work.
template <typename Fill>
void paintUnder (juce::Graphics& g, juce::Rectangle<float> shape, const juce::RectangleList<int>& covered, Fill&& fill)
{
    juce::Graphics::ScopedSaveState saved (g);
    juce::RectangleList<int> visible (shape.getSmallestIntegerContainer().expanded (1));
    visible.subtract (covered);
    if (g.reduceClipRegion (visible))
        fill();
}

// The same under one opaque rounded rectangle drawn next.
template <typename Fill>
void paintUnderCover (juce::Graphics& g, juce::Rectangle<float> shape, juce::Rectangle<float> cover, float coverCorner,
                      Fill&& fill)
{
    paintUnder (g, shape, coveredPixels (cover, coverCorner), std::forward<Fill> (fill));
}

// Runs a fill of a small shape with the clip cut down to the pixels around it: the renderer sizes
// each shape's scan table by the clip, so under a window-wide clip a small shape costs as much
// work as a window-high one. The picture is the same.
template <typename Fill>
void withinBounds (juce::Graphics& g, juce::Rectangle<float> shape, Fill&& fill)
{
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (shape.getSmallestIntegerContainer().expanded (2)))
        fill();
}

inline void outlineRounded (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour c, float thickness)
{
    g.setColour (c);
    g.drawRoundedRectangle (r, corner, thickness);
}
} // namespace kelvane::drawing
