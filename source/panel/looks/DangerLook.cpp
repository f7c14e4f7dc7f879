#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "panel/looks/BodyLook.h"
#include "shared/UnitTerms.h"

#include <cmath>

// The unit pushed past its top: dark red, hazard stripes, a pulsing outline, three blinking digits.
using namespace kelvane;

namespace
{
const juce::Colour dangerText (0xFFFF5050);

// How far into the danger range, for the looks: 0 at the fan's top, 1 from 50 speeds above it on.
constexpr float speedsToFullHeat = 50.0f;
float heatOf (int speed)
{
    return juce::jlimit (0.0f, 1.0f, ((float) speed - (float) unit::fanTopSpeed) / speedsToFullHeat);
}

// Slanted 14 px bars, 6 px tall, every 28 px along the top and bottom edges. They start one body
// height left of the body so that the slant covers the left corner; the clip hides the excess.
juce::Path buildHazardStripes (juce::Rectangle<float> b)
{
    constexpr float step = 28.0f, band = 6.0f;
    const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    juce::Path stripes;

    for (auto l = x - h; l < x + w; l += step)
    {
        for (const auto top : { y, y + h - band })
        {
            stripes.startNewSubPath (l + 6, top);
            stripes.lineTo (l + 20, top);
            stripes.lineTo (l + 14, top + band);
            stripes.lineTo (l, top + band);
            stripes.closeSubPath();
        }
    }

    return stripes;
}

body::KeyFace dangerKey (juce::Colour face, juce::Colour outline, float outlineThickness, juce::Colour text)
{
    return { face, face, {}, {}, 0.0f, outline, outlineThickness, text, juce::Font (10.0f, juce::Font::bold) };
}

class DangerLook final : public body::BodyLook
{
public:
    DangerLook (KelvaneUI& panel, juce::Rectangle<float> bodyArea) : BodyLook (panel), heat (heatOf (panel.speed)), body (bodyArea)
    {
        display = { juce::Colour (0xFF0A0000).withAlpha (0.9f), juce::Colour (0xFF080000), {}, {}, 0.0f,
                    juce::Colour (0xFF400000).withAlpha (0.15f), 0.8f };
        panelButton = dangerKey (juce::Colour (0xFF1A0505), juce::Colour (0xFF600000).withAlpha (0.3f), 0.7f,
                                 juce::Colour (0xFFFF4040).withAlpha (0.6f));
        const juce::Colour lowerRed (0xFF0A0000);
        lowerPanel = { {}, {}, lowerRed, lowerRed, juce::Colour (0xFF300000).withAlpha (0.2f), 0.8f };
        const auto keyOutline = juce::Colour (0xFF300808).withAlpha (0.25f);
        selectedKey = dangerKey (juce::Colour (0xFF2A0808), keyOutline, 1.0f, dangerText.withAlpha (0.92f));
        otherKey = dangerKey (juce::Colour (0xFF0E0202), keyOutline, 0.5f, dangerText.withAlpha (0.45f));
        dangerCaptions = body::DangerCaptions::shown;
    }

    void drawCasing (juce::Graphics& g, juce::Rectangle<float> bodyArea, const layout::BodyLayout& l) const override
    {
        body::drawDropShadows (g, bodyArea, { { 14.0f, palette::black.withAlpha (0.6f) } });
        body::drawCasing (g, bodyArea, { juce::Colour (0xFF2A0A0A), juce::Colour (0xFF100000), {}, {}, {} }, l);

        // The vibration moves the whole drawing, not the body rectangle, so it never rebuilds the path.
        if (bodyArea != ui.hazardStripesBounds)
        {
            ui.hazardStripesBounds = bodyArea;
            ui.hazardStripes.clear();
            if (bodyArea.getWidth() + bodyArea.getHeight() > 0.0f)
                ui.hazardStripes = buildHazardStripes (bodyArea);
        }

        {
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path casing;
            casing.addRoundedRectangle (bodyArea, body::casingCorner);
            g.reduceClipRegion (casing);
            g.setColour (juce::Colour (0xFFFF3000).withAlpha (0.06f + 0.04f * heat));
            g.fillPath (ui.hazardStripes);
        }
    }

    // The pulse lies on the casing's edge, where the mist falls past it: drawn last, over the mist.
    void drawVentEveryFrame (juce::Graphics& g, const layout::BodyLayout& l, float strain, float fanLevel) const override
    {
        BodyLook::drawVentEveryFrame (g, l, strain, fanLevel);

        if (! ui.servicePanelOpen)
        {
            ui.drawEveryFrame (g, [&panel = ui, bodyArea = body, heat = heat] (juce::Graphics& frame) {
                const auto swing = (0.5f + 0.5f * std::sin (1.5f * panel.animTime)) * (0.5f + 0.5f * heat);
                drawing::outlineRounded (frame, bodyArea, body::casingCorner,
                                         juce::Colour (0xFFFF1010).withAlpha (0.08f + 0.06f * swing), 2.0f);
            });
        }
    }

    void drawReadout (juce::Graphics& g, const layout::BodyLayout& l, float) const override
    {
        const auto readout = palette::dangerRed.interpolatedWith (juce::Colour (0xFFFF0000), heat);
        body::drawReadoutEveryFrame (ui, g, l.dangerReadout, readout.withAlpha (0.96f));
    }

    // Danger mode is HIGH pushed past the top.
    int selectedMode() const override { return unit::modeHigh; }

    // A grille instead of slats: opening the vent thins the bars and lights the gaps.
    void drawVent (juce::Graphics& g, const layout::BodyLayout& l) const override
    {
        const auto vent = ui.vent;
        const auto bars = layout::ventBars (l.ventArea, 0.45f - 0.3f * vent);
        const auto corner = 4.0f + 2.0f * vent;

        for (int i = 0; i < bars.count; ++i)
        {
            drawing::fillRounded (g, bars.bar (i), corner, juce::Colour (0xFF140606));
            drawing::outlineRounded (g, bars.bar (i), corner, juce::Colour (0xFF200808).withAlpha (0.2f), 0.5f);

            if (vent > 0.1f)
                drawing::fillRounded (g, bars.glowBelow (i), 2.0f, juce::Colour (0xFFFF2000).withAlpha (0.04f * vent));
        }
    }

private:
    float heat;
    juce::Rectangle<float> body;
};
} // namespace

void KelvaneUI::drawDangerModeLabel (juce::Graphics& g, juce::Rectangle<float> box)
{
    drawing::text (g, "DANGER MODE", box, juce::Justification::centredRight, palette::dangerRed.withAlpha (0.92f),
                   drawing::monoFont (9.0f, true));
}

void KelvaneUI::drawBodyDanger (juce::Graphics& g, juce::Rectangle<float> bodyArea, float strain, float fanLevel)
{
    body::drawBody (g, bodyArea, DangerLook (*this, bodyArea), strain, fanLevel);
}
