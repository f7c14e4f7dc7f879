#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "panel/looks/BodyLook.h"

// The switched-off unit: one flat grey look for every theme and mode, nothing lit, nothing moving.
using namespace kelvane;

namespace
{
const juce::Colour wellGrey (0xFF2A2C2E), lowerGrey (0xFF222426);
constexpr float wellCorner = 8.0f, barCorner = 4.0f, barShare = 0.42f;

body::KeyFace deadKey (juce::Colour face, juce::Colour text, float fontHeight)
{
    return { face, face, {}, {}, 0.0f, {}, 0.0f, text, juce::Font (fontHeight, juce::Font::bold) };
}

class OffLook final : public body::BodyLook
{
public:
    explicit OffLook (KelvaneUI& panel) : BodyLook (panel)
    {
        display = { juce::Colour (0xFF1E2022), {}, {}, {}, 0.0f, juce::Colour (0xFF25282A).withAlpha (0.5f), 0.6f };
        panelButton = deadKey (wellGrey, juce::Colour (0xFF404448).withAlpha (0.5f), 10.0f);
        lowerPanel = { {}, {}, lowerGrey, lowerGrey, juce::Colour (0xFF2E3032).withAlpha (0.5f), 1.0f };
        selectedKey = otherKey = deadKey (juce::Colour (0xFF2C2E30), juce::Colour (0xFF505458).withAlpha (0.6f), 9.5f);
        keepsDangerLabelUnderPanel = true;
    }

    void drawCasing (juce::Graphics& g, juce::Rectangle<float> b, const layout::BodyLayout& l) const override
    {
        body::drawDropShadows (g, b, { { 10.0f, palette::black.withAlpha (0.35f) } });
        body::drawCasing (g, b, { juce::Colour (0xFF3A3C3E), juce::Colour (0xFF282A2C), {}, {},
                                  juce::Colour (0xFF1A1C1E).withAlpha (0.6f), 1.0f }, l);
    }

    // Still readable, dark grey on grey: the speed is kept while the unit is off.
    void drawReadout (juce::Graphics& g, const layout::BodyLayout& l, float) const override
    {
        body::drawReadoutEveryFrame (ui, g, l.readout, juce::Colour (0xFF383A3C));
    }

    int selectedMode() const override { return -1; }

    // Dead lamps, and empty wells where the sliders were; the wells keep the sliders' rectangles
    // so that the sliders still drag.
    void drawLampsAndSliders (juce::Graphics& g, const layout::BodyLayout& l) const override
    {
        ui.drawLED (g, l.onOffLamp, false, 0.0f, 0.0f);
        ui.drawSparkLED (g, l.sparkLamp, false);

        g.setColour (wellGrey);
        g.fillRoundedRectangle (l.ventSlider, wellCorner);
        g.fillRoundedRectangle (l.ductSlider, wellCorner);
    }

    std::optional<juce::Rectangle<float>> slatsArea (const layout::BodyLayout&) const override { return std::nullopt; }

    // Plain bars where the slats were.
    void drawVent (juce::Graphics& g, const layout::BodyLayout& l) const override
    {
        const auto bars = layout::ventBars (l.ventArea, barShare);
        g.setColour (juce::Colour (0xFF26282A));
        for (int i = 0; i < bars.count; ++i)
            g.fillRoundedRectangle (bars.bar (i), barCorner);
    }

    void drawVentEveryFrame (juce::Graphics&, const layout::BodyLayout&, float, float) const override {}
};
} // namespace

void KelvaneUI::drawBodyOff (juce::Graphics& g, juce::Rectangle<float> bodyArea)
{
    body::drawBody (g, bodyArea, OffLook (*this), 0.0f, 0.0f);
}
