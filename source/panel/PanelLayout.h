#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Geometry of the page and of the unit's body, computed once per paint from the bounds and
// shared by every look of the body.
namespace kelvane::layout
{
using Rect = juce::Rectangle<float>;

struct PageLayout
{
    Rect title;      // the title line
    Rect body;       // the unit's body
    Rect windowSize; // the Small/Large label, component coordinates
};

PageLayout pageLayout (Rect bounds);

struct BodyLayout
{
    Rect display;     // P, also the fan area
    Rect inner;       // I
    Rect panelButton; // K
    Rect right;       // R: readout or service panel
    Rect readout;     // D
    Rect dangerLabel; // L
    Rect lower;       // LP
    std::array<Rect, 3> modeButtons;
    Rect onOffLamp, sparkLamp;
    Rect ductSlider, ventSlider;
    Rect ventArea;  // V, between the sliders
    Rect ventSlats; // where the slats are, for relative vent drags
};

BodyLayout bodyLayout (Rect body);

// The three theme-label boxes, right-aligned in the title line, from the label widths.
std::array<Rect, 3> themeLabelBoxes (Rect title, float lightWidth, float darkWidth, float retroWidth);

// "d / 2" of the layout: the same as d * 0.5 for every non-negative d.
inline float half (float d) { return juce::jmin (d, 0.5f * d); }
} // namespace kelvane::layout
