#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "panel/looks/BodyParts.h"
#include "shared/UnitTerms.h"

using namespace kelvane;

namespace
{
using body::KeyFace;
const auto& black = palette::black;
const auto& white = palette::white;

void drawStandardCasing (juce::Graphics& g, juce::Rectangle<float> b, const layout::BodyLayout& l, bool dark)
{
    if (! dark)
    {
        body::drawDropShadows (g, b, { { 12.0f, black.withAlpha (0.1f) } });
        body::drawCasing (g, b, { white, juce::Colour (0xFFF7F8FA), {}, {}, black.withAlpha (0.06f), 1.0f }, l);
        return;
    }

    body::drawDropShadows (g, b, { { 14.0f, black.withAlpha (0.55f) }, { 7.0f, black.withAlpha (0.3f) } });
    body::drawCasing (g, b, { juce::Colour (0xFF1E2538), juce::Colour (0xFF0A0E18), juce::Colour (0xFF161C2C),
                              juce::Colour (0xFF2A3248).withAlpha (0.5f), juce::Colour (0xFF3A4565).withAlpha (0.3f), 1.2f },
                      l);

    // A faint second line just inside the edge gives the dark casing its depth.
    const juce::Rectangle<float> inner (b.getX() + 1.5f, b.getY() + 1.5f, juce::jmax (b.getWidth() - 3, 0.0f),
                                        juce::jmax (b.getHeight() - 3, 0.0f));
    drawing::outlineRounded (g, inner, body::casingCorner - 1, juce::Colour (0xFF50607A).withAlpha (0.08f), 0.6f);
}

body::DisplayStyle displayStyle (bool dark)
{
    if (! dark)
        return { juce::Colour (0xFF111318), {}, {}, {}, 0.0f, {} };

    return { black.withAlpha (0.5f), juce::Colour (0xFF080C16), juce::Colour (0xFF050810),
             juce::Colour (0xFF1A2030).withAlpha (0.12f), 0.2f, juce::Colour (0xFF2A3040).withAlpha (0.4f), 0.8f };
}

KeyFace panelButtonFace (bool dark)
{
    if (dark)
        return { juce::Colour (0xFF182030), juce::Colour (0xFF0E1420), {}, {}, 0.0f,
                 juce::Colour (0xFF3A4A60).withAlpha (0.35f), 0.7f, white.withAlpha (0.45f), juce::Font (10.0f, juce::Font::bold) };

    const auto face = juce::Colour (0xFFEEF1F6).withAlpha (0.92f);
    return { face, face, {}, {}, 0.0f, {}, 0.0f, black.withAlpha (0.35f), juce::Font (11.0f, juce::Font::plain) };
}

body::LowerPanelStyle lowerPanelStyle (bool dark)
{
    if (! dark)
        return { {}, {}, juce::Colour (0xFFF1F3F6), juce::Colour (0xFFF1F3F6), {} };

    return { black.withAlpha (0.35f), { 0.0f, 2.0f }, juce::Colour (0xFF0E1220), juce::Colour (0xFF080B14),
             juce::Colour (0xFF1A2030).withAlpha (0.3f), 0.8f };
}

KeyFace modeButtonFace (bool dark, bool selected)
{
    if (dark)
    {
        const juce::Font font (10.0f, juce::Font::bold);
        if (selected)
            return { juce::Colour (0xFF1A2845), juce::Colour (0xFF0F1A30), {}, {}, 0.0f,
                     juce::Colour (0xFF3060A0).withAlpha (0.2f), 1.0f, white.withAlpha (0.92f), font };

        const juce::Colour face (0xFF0A0E16);
        return { face, face, {}, {}, 0.0f, juce::Colour (0xFF1A2030).withAlpha (0.25f), 0.5f, white.withAlpha (0.5f), font };
    }

    const auto face = selected ? juce::Colour (0xFFEFF3FF) : white;
    return { face, face, {}, {}, 0.0f, {}, 0.0f, black.withAlpha (selected ? 0.82f : 0.55f), juce::Font (11.0f, juce::Font::bold) };
}
} // namespace

void KelvaneUI::drawBodyStandard (juce::Graphics& g, juce::Rectangle<float> bodyArea, float strain, float fanLevel)
{
    const bool dark = isDarkTheme;
    const auto l = layout::bodyLayout (bodyArea);

    drawStandardCasing (g, bodyArea, l, dark);
    body::drawDisplayPanel (g, l, displayStyle (dark));
    fanArea = l.display;
    body::drawPanelButton (*this, g, l, panelButtonFace (dark));

    if (servicePanelOpen)
    {
        dangerLabelArea = {};
        body::drawServicePanelEveryFrame (*this, g, l);
    }
    else
    {
        const auto rc = palette::readoutColour (speed, dark);

        if (dark && speed > 0)
            body::drawReadoutGlow (g, l, rc, 0.018f + 0.012f * fanLevel);

        body::drawReadoutEveryFrame (*this, g, l.readout, rc.withAlpha (0.96f));
        body::drawDangerLabelIfOffered (*this, g, l);
    }

    body::drawLowerPanel (g, l.lowerPanel, lowerPanelStyle (dark));
    body::drawModeButtons (*this, g, l, mode, modeButtonFace (dark, true), modeButtonFace (dark, false));
    body::drawLampsAndSliders (*this, g, l, lookStyle.parts.ventAccent);
    ventSlatsArea = l.ventSlats;
    drawVentSlats (g, l.ventArea);
    body::drawMistEveryFrame (*this, g, l, vent * fanLevel, strain);
}
