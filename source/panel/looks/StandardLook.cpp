#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "panel/looks/BodyLook.h"

// The Light and Dark themes: a white or deep blue casing, slats that open with the vent.
using namespace kelvane;

namespace
{
using body::KeyFace;
const auto& black = palette::black;
const auto& white = palette::white;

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

class StandardLook final : public body::BodyLook
{
public:
    StandardLook (KelvaneUI& panel, bool darkTheme) : BodyLook (panel), dark (darkTheme)
    {
        display = displayStyle (dark);
        panelButton = panelButtonFace (dark);
        lowerPanel = lowerPanelStyle (dark);
        selectedKey = modeButtonFace (dark, true);
        otherKey = modeButtonFace (dark, false);
        dangerCaptions = body::DangerCaptions::offered;
    }

    void drawCasing (juce::Graphics& g, juce::Rectangle<float> b, const layout::BodyLayout& l) const override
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

    void drawReadout (juce::Graphics& g, const layout::BodyLayout& l, float fanLevel) const override
    {
        const auto rc = palette::readoutColour (ui.speed, dark);

        if (dark && ui.speed > 0)
            body::drawReadoutGlow (g, l, rc, 0.018f + 0.012f * fanLevel);

        body::drawReadoutEveryFrame (ui, g, l.readout, rc.withAlpha (0.96f));
    }

    void drawVent (juce::Graphics& g, const layout::BodyLayout& l) const override { ui.drawVentSlats (g, l.ventArea); }

private:
    bool dark;
};
} // namespace

void KelvaneUI::drawBodyStandard (juce::Graphics& g, juce::Rectangle<float> bodyArea, float strain, float fanLevel)
{
    body::drawBody (g, bodyArea, StandardLook (*this, lookStyle.look == Look::dark), strain, fanLevel);
}
