#include "panel/looks/BodyLook.h"

#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "shared/UnitTerms.h"

namespace kelvane::body
{
namespace
{
// At the top of HIGH the standard and Retro looks offer danger mode; anywhere else the caption is
// gone and cannot be clicked.
bool dangerModeOffered (const KelvaneUI& ui) { return ui.mode == unit::modeHigh && ui.speed >= unit::fanTopSpeed; }

DangerCaptions captionsShown (const BodyLook& look)
{
    return look.ui.servicePanelOpen ? DangerCaptions::none : look.dangerCaptions;
}

bool dangerLabelShown (const BodyLook& look)
{
    const auto captions = captionsShown (look);
    return captions == DangerCaptions::shown || (captions == DangerCaptions::offered && dangerModeOffered (look.ui));
}

// Where each control of the body is, for the presses and the hover tests of later events.
void recordControls (const BodyLook& look, const layout::BodyLayout& l)
{
    auto& ui = look.ui;
    ui.fanArea = l.display;
    ui.panelButtonArea = l.panelButton;
    ui.modeButtonAreas = l.modeButtons;
    ui.onOffLampArea = l.onOffLamp;
    ui.sparkLampArea = l.sparkLamp;
    ui.cutSliderArea = l.ductSlider;
    ui.ventSliderArea = l.ventSlider;

    if (const auto slats = look.slatsArea (l))
        ui.ventSlatsArea = *slats;

    if (! (ui.servicePanelOpen && look.keepsDangerLabelUnderPanel))
        ui.dangerLabelArea = dangerLabelShown (look) ? l.dangerLabel : Rect();

    ui.autoGainArea = captionsShown (look) == DangerCaptions::shown ? l.autoGain : Rect();
}

void drawDangerCaptions (const BodyLook& look, juce::Graphics& g, const layout::BodyLayout& l)
{
    auto& ui = look.ui;

    if (dangerLabelShown (look))
        ui.drawDangerModeLabel (g, l.dangerLabel);

    // The caption's brightness is the switch's only state display.
    if (captionsShown (look) == DangerCaptions::shown)
        drawing::text (g, "AUTO-GAIN", l.autoGain, juce::Justification::centredRight,
                       palette::dangerRed.withAlpha (ui.dangerAutoGain ? 0.92f : 0.38f), drawing::monoFont (8.0f, true));
}

void drawModeKeys (const BodyLook& look, juce::Graphics& g, const layout::BodyLayout& l)
{
    const char* names[] = { "LOW", "MED", "HIGH" };
    const auto selected = look.selectedMode();

    for (size_t i = 0; i < 3; ++i)
        drawKey (g, l.modeButtons[i], (int) i == selected ? look.selectedKey : look.otherKey, names[i]);
}
} // namespace

int BodyLook::selectedMode() const { return ui.mode; }

void BodyLook::drawLampsAndSliders (juce::Graphics& g, const layout::BodyLayout& l) const
{
    ui.drawLED (g, l.onOffLamp, ui.isOn, 0.0f, ui.vent);
    ui.drawSparkLED (g, l.sparkLamp, ui.mode == unit::modeSpark);
    ui.drawCutSlider (g, l.ductSlider);
    ui.drawVerticalSlider (g, l.ventSlider, ui.vent, ui.lookStyle.parts.ventAccent, "VENT", {}, true);
}

void BodyLook::drawVentEveryFrame (juce::Graphics& g, const layout::BodyLayout& l, float strain, float fanLevel) const
{
    drawMistEveryFrame (ui, g, l, ui.vent * fanLevel, strain);
}

void drawBody (juce::Graphics& g, Rect body, const BodyLook& look, float strain, float fanLevel)
{
    auto& ui = look.ui;
    const auto l = layout::bodyLayout (body);
    recordControls (look, l);

    look.drawCasing (g, body, l);
    drawDisplayPanel (g, l, look.display);
    look.drawOnDisplay (g, l);
    drawKey (g, l.panelButton, look.panelButton, ui.servicePanelOpen ? "CLOSE" : "OPEN");

    if (ui.servicePanelOpen)
    {
        drawServicePanelEveryFrame (ui, g, l);
    }
    else
    {
        look.drawReadout (g, l, fanLevel);
        drawDangerCaptions (look, g, l);
    }

    drawLowerPanel (g, l.lowerPanel, look.lowerPanel, [&] { look.drawLowerPanelTexture (g, l); });
    drawModeKeys (look, g, l);
    look.drawLampsAndSliders (g, l);
    look.drawVent (g, l);
    look.drawVentEveryFrame (g, l, strain, fanLevel);
}
} // namespace kelvane::body
