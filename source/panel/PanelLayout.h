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

// The body, top to bottom: the display panel (the fan's drag area) with the OPEN/CLOSE key at its
// left and the readout's side to the right of it; the lower panel with the row of mode keys and
// lamps, and under it the DUCT slider, the vent and the VENT slider.
struct BodyLayout
{
    Rect display;       // the display panel; a drag on it turns the fan
    Rect innerDisplay;  // the display's inner panel, inside its 2 px frame
    Rect panelButton;   // the OPEN/CLOSE key of the service panel
    Rect readoutSide;   // right of that key: the readout, or the service panel when it is open
    Rect readout;       // the speed readout, the right half of the readout side
    Rect dangerLabel;   // the DANGER MODE caption, at the readout side's bottom right
    Rect dangerReadout; // the danger look's wider readout, three digits
    Rect autoGain;      // the danger look's AUTO-GAIN switch, right above the DANGER MODE caption
    Rect lowerPanel;    // everything below the display
    std::array<Rect, 3> modeButtons;
    Rect onOffLamp, sparkLamp;
    Rect ductSlider, ventSlider;
    Rect ventArea;       // the vent, between the sliders
    Rect ventSlats;      // where the slats are, for relative vent drags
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

// The seven slats or grille bars in the vent area, filling `share` of their pitch.
BarStack ventBars (Rect ventArea, float share);

// The Retro look's ten louvres in the vent area, filling `share` of their pitch.
BarStack retroLouvres (Rect ventArea, float share);

// The three theme-label boxes, right-aligned in the title line, from the label widths.
std::array<Rect, 3> themeLabelBoxes (Rect title, float lightWidth, float darkWidth, float retroWidth);

// "d / 2" of the layout: the same as d * 0.5 for every non-negative d.
inline float half (float d) { return juce::jmin (d, 0.5f * d); }
} // namespace kelvane::layout
