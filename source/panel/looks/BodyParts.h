#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <initializer_list>
#include <optional>

#include "panel/PanelLayout.h"

class KelvaneUI;

// The pieces every look of the unit's body is built from. A look is a set of styles for these
// pieces plus whatever is its own (stripes, grain, sparks); the geometry is the layout's.
namespace kelvane::body
{
using Rect = juce::Rectangle<float>;

constexpr float casingCorner = 34.0f, displayCorner = 16.0f, innerCorner = 14.0f;
constexpr float keyCorner = 10.0f, lowerCorner = 22.0f;

const juce::Colour transparent = juce::Colours::transparentBlack;

// Top to bottom across the area; the middle colour, when given, sits at 0.45.
juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, Rect area,
                               std::optional<juce::Colour> middle = std::nullopt);

// A soft copy of the casing, moved down, under it.
struct Drop
{
    float down;
    juce::Colour colour;
};

void drawDropShadows (juce::Graphics& g, Rect body, std::initializer_list<Drop> drops);

struct CasingStyle
{
    juce::Colour top, bottom;
    std::optional<juce::Colour> middle;
    std::optional<juce::Colour> sheen; // over the top 15%, fading out
    std::optional<juce::Colour> outline;
    float outlineThickness = 0.0f;
};

// What the opaque inner display and lower panel will hide: the casing beneath them is never seen.
juce::RectangleList<int> hiddenByPanels (const layout::BodyLayout& l);
juce::RectangleList<int> hiddenByLowerPanel (const layout::BodyLayout& l);

// Fills only what the panels of the body's layout `l` leave visible.
void drawCasing (juce::Graphics& g, Rect body, const CasingStyle& style, const layout::BodyLayout& l);

struct DisplayStyle
{
    juce::Colour panel;
    std::optional<juce::Colour> innerTop, innerBottom; // the inner panel, when there is one
    std::optional<juce::Colour> gloss;                  // over the inner panel's top, fading out
    float glossShare = 0.0f;
    std::optional<juce::Colour> outline;
    float outlineThickness = 0.0f;
};

void drawDisplayPanel (juce::Graphics& g, const layout::BodyLayout& l, const DisplayStyle& style);

// A key on the panel: the service-panel button and the mode buttons.
struct KeyFace
{
    juce::Colour top, bottom;
    std::optional<juce::Colour> shadow; // 1.5 px right and down
    std::optional<juce::Colour> highlight;
    float highlightShare = 0.0f; // of the key's height, from its top
    std::optional<juce::Colour> outline;
    float outlineThickness = 0.0f;
    juce::Colour text;
    juce::Font font;
};

void drawKey (juce::Graphics& g, Rect key, const KeyFace& face, const juce::String& label);

struct LowerPanelStyle
{
    std::optional<juce::Colour> shadow;
    juce::Point<float> shadowOffset;
    juce::Colour top, bottom;
    std::optional<juce::Colour> outline;
    float outlineThickness = 0.0f;
};

// `texture`, when given, is drawn over the fill and under the outline.
void drawLowerPanel (juce::Graphics& g, Rect lower, const LowerPanelStyle& style,
                     const std::function<void()>& texture = {});

// The readout's faint halo: a radial fade from the centre of the box to nothing at 0.6 of its
// larger side.
void drawReadoutGlow (juce::Graphics& g, const layout::BodyLayout& l, juce::Colour colour, float centreAlpha);

// The parts every look redraws on each frame over its still picture: the service panel shows live
// values, the readout blinks and pulses with the clock, the mist drifts. Each lies where nothing
// the looks draw later can cover it.
void drawServicePanelEveryFrame (KelvaneUI& ui, juce::Graphics& g, const layout::BodyLayout& l);
void drawReadoutEveryFrame (KelvaneUI& ui, juce::Graphics& g, Rect box, juce::Colour colour);
void drawMistEveryFrame (KelvaneUI& ui, juce::Graphics& g, const layout::BodyLayout& l, float amount, float strain);
} // namespace kelvane::body
