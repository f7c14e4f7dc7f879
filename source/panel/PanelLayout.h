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
    Rect dangerReadout; // the danger look's wider readout, three digits
    Rect autoGain;      // the danger look's AUTO-GAIN switch, right above L
    Rect lower;       // LP
    std::array<Rect, 3> modeButtons;
    Rect onOffLamp, sparkLamp;
    Rect ductSlider, ventSlider;
    Rect ventArea;  // V, between the sliders
    Rect ventSlats; // where the slats are, for relative vent drags
    Rect retroVentSlats; // the same for the Retro look's taller louvre stack
};

BodyLayout bodyLayout (Rect body);

// Evenly pitched horizontal bars across a region, each centred in its pitch: the vent's slats,
// grille bars and louvres.
struct BarStack
{
    Rect region; // the bars' horizontal extent and the stack's vertical one
    int count = 0;
    float pitch = 0, thickness = 0;

    float gap() const { return pitch - thickness; }
    Rect bar (int i) const;
    Rect glowBelow (int i) const; // the lit strip in the opening under bar i
};

// The seven slats or grille bars in the vent area V, filling `share` of their pitch.
BarStack ventBars (Rect ventArea, float share);

// The Retro look's ten louvres in the vent area V, filling `share` of their pitch.
BarStack retroLouvres (Rect ventArea, float share);

// Where the title line can draw: the title area, grown to the theme labels' height when it is lower.
Rect titleStrip (Rect title);

// The three theme-label boxes, right-aligned in the title line, from the label widths.
std::array<Rect, 3> themeLabelBoxes (Rect title, float lightWidth, float darkWidth, float retroWidth);

// "d / 2" of the layout: the same as d * 0.5 for every non-negative d.
inline float half (float d) { return juce::jmin (d, 0.5f * d); }
} // namespace kelvane::layout
