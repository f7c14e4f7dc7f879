#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "panel/looks/BodyParts.h"

// The switched-off unit: one flat grey look for every theme and mode, nothing lit, nothing moving.
using namespace kelvane;

namespace
{
const juce::Colour wellGrey (0xFF2A2C2E);
constexpr float wellCorner = 8.0f, barCorner = 4.0f, barShare = 0.42f;

body::KeyFace deadKey (juce::Colour face, juce::Colour text, float fontHeight)
{
    return { face, face, {}, {}, 0.0f, {}, 0.0f, text, juce::Font (fontHeight, juce::Font::bold) };
}
} // namespace

void KelvaneUI::drawBodyOff (juce::Graphics& g, juce::Rectangle<float> bodyArea)
{
    const auto l = layout::bodyLayout (bodyArea);

    body::drawDropShadows (g, bodyArea, { { 10.0f, palette::black.withAlpha (0.35f) } });
    body::drawCasing (g, bodyArea, { juce::Colour (0xFF3A3C3E), juce::Colour (0xFF282A2C), {}, {},
                                     juce::Colour (0xFF1A1C1E).withAlpha (0.6f), 1.0f }, l);

    body::drawDisplayPanel (g, l, { juce::Colour (0xFF1E2022), {}, {}, {}, 0.0f, juce::Colour (0xFF25282A).withAlpha (0.5f), 0.6f });
    fanArea = l.display;
    body::drawPanelButton (*this, g, l, deadKey (wellGrey, juce::Colour (0xFF404448).withAlpha (0.5f), 10.0f));

    if (servicePanelOpen)
    {
        body::drawServicePanelEveryFrame (*this, g, l);
    }
    else
    {
        dangerLabelArea = {};
        // Still readable, dark grey on grey: the speed is kept while the unit is off.
        body::drawReadoutEveryFrame (*this, g, l.readout, juce::Colour (0xFF383A3C));
    }

    const juce::Colour lowerGrey (0xFF222426);
    body::drawLowerPanel (g, l.lowerPanel, { {}, {}, lowerGrey, lowerGrey, juce::Colour (0xFF2E3032).withAlpha (0.5f), 1.0f });

    const auto modeKey = deadKey (juce::Colour (0xFF2C2E30), juce::Colour (0xFF505458).withAlpha (0.6f), 9.5f);
    body::drawModeButtons (*this, g, l, -1, modeKey, modeKey);

    drawLED (g, l.onOffLamp, false, "On", onOffLampArea, 0.0f, 0.0f);
    drawSparkLED (g, l.sparkLamp, false);

    // Empty wells where the sliders were; they keep their rectangles so the sliders still drag.
    ventSliderArea = l.ventSlider;
    cutSliderArea = l.ductSlider;
    g.setColour (wellGrey);
    g.fillRoundedRectangle (l.ventSlider, wellCorner);
    g.fillRoundedRectangle (l.ductSlider, wellCorner);

    // Plain bars where the slats were. The slats' rectangle is left as the last look wrote it.
    const auto bars = layout::ventBars (l.ventArea, barShare);
    g.setColour (juce::Colour (0xFF26282A));
    for (int i = 0; i < bars.count; ++i)
        g.fillRoundedRectangle (bars.bar (i), barCorner);
}
