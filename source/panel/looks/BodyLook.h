#pragma once

#include "panel/looks/BodyParts.h"

#include <optional>

// The one order in which every look draws the unit's body, and the one place that records where
// the body's controls went. A look fills in its styles for the shared pieces and draws what is its own.
namespace kelvane::body
{
// What a look shows of danger mode's captions while the service panel leaves room for them.
enum class DangerCaptions
{
    none,    // the spark and switched-off looks
    offered, // the standard and Retro looks: DANGER MODE at the top of HIGH, to enter it
    shown    // the danger look: DANGER MODE to leave it, and the AUTO-GAIN switch above it
};

class BodyLook
{
public:
    explicit BodyLook (KelvaneUI& panel) : ui (panel) {}
    virtual ~BodyLook() = default;

    KelvaneUI& ui;

    DisplayStyle display;
    KeyFace panelButton;
    LowerPanelStyle lowerPanel;
    KeyFace selectedKey, otherKey;
    DangerCaptions dangerCaptions = DangerCaptions::none;

    // The switched-off body leaves the DANGER MODE caption's rectangle as it was while the service
    // panel covers it; every other look clears it there.
    bool keepsDangerLabelUnderPanel = false;

    // Drop shadows and the casing, with whatever lies on the casing.
    virtual void drawCasing (juce::Graphics& g, Rect body, const layout::BodyLayout& l) const = 0;

    // Over the display panel, under its key.
    virtual void drawOnDisplay (juce::Graphics&, const layout::BodyLayout&) const {}

    // The readout and its glow, while the service panel is shut.
    virtual void drawReadout (juce::Graphics& g, const layout::BodyLayout& l, float fanLevel) const = 0;

    // Over the lower panel's fill, under its outline.
    virtual void drawLowerPanelTexture (juce::Graphics&, const layout::BodyLayout&) const {}

    // The mode key shown pressed; none (-1) in the looks where a mode of their own is on.
    virtual int selectedMode() const;

    virtual void drawLampsAndSliders (juce::Graphics& g, const layout::BodyLayout& l) const;

    // Where relative vent drags find the slats; none keeps the rectangle the last look recorded.
    virtual std::optional<Rect> slatsArea (const layout::BodyLayout& l) const { return l.ventSlats; }

    virtual void drawVent (juce::Graphics& g, const layout::BodyLayout& l) const = 0;

    // What moves in the vent, drawn on every frame: the mist at the vent's opening times the fan.
    virtual void drawVentEveryFrame (juce::Graphics& g, const layout::BodyLayout& l, float strain, float fanLevel) const;
};

void drawBody (juce::Graphics& g, Rect body, const BodyLook& look, float strain, float fanLevel);
} // namespace kelvane::body
