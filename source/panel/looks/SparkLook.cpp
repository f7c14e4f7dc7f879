#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "panel/looks/BodyLook.h"
#include "panel/looks/Sparks.h"
#include "shared/UnitTerms.h"

#include <cmath>

// SPARK mode: a warm near-black unit with gold lettering and sparks crackling in the vent.
using namespace kelvane;

namespace sparks = kelvane::sparks;

sparks::Crackle sparks::crackle (juce::Rectangle<float> v, int speed, float vent, float animTime)
{
    Crackle c;

    if (speed < 1 || vent <= 0.005f)
        return c;

    constexpr float patternsPerClockUnit = 12.5f;
    juce::Random random ((juce::int64) (unsigned) (animTime * patternsPerClockUnit));

    const auto z = unit::speedFraction (speed) * vent;
    c.colour = palette::sparkGold.withAlpha ((0.3f + 0.4f * z) * vent);
    c.thickness = 0.7f + 0.6f * z;
    c.count = (int) (2.0f + 3.0f * z);

    // Clear of the sliders' labels and value lines, like the slats.
    const auto spanX = juce::jmax (v.getWidth() - 40.0f, 0.0f), spanY = juce::jmax (v.getHeight() - 96.0f, 0.0f);

    for (int i = 0; i < c.count; ++i)
    {
        const auto r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
        const juce::Point<float> start (v.getX() + 20.0f + r1 * spanX, v.getY() + 48.0f + r2 * spanY);
        const auto length = 3.0f + 10.0f * r3 * z;
        const auto angle = juce::MathConstants<float>::twoPi * r4;
        c.lines[(size_t) i] = { start, start + juce::Point<float> (length * std::cos (angle), length * std::sin (angle)) };
    }

    return c;
}

namespace
{
const auto& gold = palette::sparkGold;
const auto& black = palette::black;
const juce::Colour seam (0xFF2A2820);

body::KeyFace sparkKey (juce::Colour top, juce::Colour bottom, juce::Colour outline, float outlineThickness, juce::Colour text)
{
    return { top, bottom, {}, {}, 0.0f, outline, outlineThickness, text, juce::Font (10.0f, juce::Font::bold) };
}

// Everything here is the spark look's own but the VENT slider, which keeps the theme's accent.
class SparkLook final : public body::BodyLook
{
public:
    explicit SparkLook (KelvaneUI& panel) : BodyLook (panel)
    {
        display = { black.withAlpha (0.5f), juce::Colour (0xFF100F0D), juce::Colour (0xFF080807), {}, 0.0f,
                    seam.withAlpha (0.4f), 0.8f };
        panelButton = sparkKey (juce::Colour (0xFF1C1B18), juce::Colour (0xFF121110),
                                juce::Colour (0xFF44402A).withAlpha (0.4f), 0.7f, gold.withAlpha (0.65f));
        lowerPanel = { black.withAlpha (0.35f), { 0.0f, 2.0f }, juce::Colour (0xFF141310), juce::Colour (0xFF0A0A08),
                       seam.withAlpha (0.3f), 0.8f };
        const juce::Colour keyFace (0xFF111110);
        selectedKey = otherKey = sparkKey (keyFace, keyFace, seam.withAlpha (0.28f), 0.5f, gold.withAlpha (0.35f));
    }

    void drawCasing (juce::Graphics& g, juce::Rectangle<float> b, const layout::BodyLayout& l) const override
    {
        body::drawDropShadows (g, b, { { 14.0f, black.withAlpha (0.55f) }, { 7.0f, black.withAlpha (0.3f) } });
        body::drawCasing (g, b, { juce::Colour (0xFF22201C), juce::Colour (0xFF0C0B0A), juce::Colour (0xFF181714),
                                  juce::Colour (0xFF302C22).withAlpha (0.5f), juce::Colour (0xFF55502E).withAlpha (0.35f), 1.2f },
                          l);
    }

    void drawReadout (juce::Graphics& g, const layout::BodyLayout& l, float fanLevel) const override
    {
        if (ui.speed > 0)
            body::drawReadoutGlow (g, l, gold, 0.025f + 0.015f * fanLevel);

        body::drawReadoutEveryFrame (ui, g, l.readout, gold.withAlpha (0.96f));
    }

    // SPARK is a mode of its own: none of the three keys is pressed.
    int selectedMode() const override { return -1; }

    void drawVent (juce::Graphics& g, const layout::BodyLayout& l) const override { ui.drawVentSlats (g, l.ventArea); }

    // Sparks crackle in the vent instead of mist.
    void drawVentEveryFrame (juce::Graphics& g, const layout::BodyLayout& l, float, float fanLevel) const override
    {
        ui.drawEveryFrame (g, [&panel = ui, ventArea = l.ventArea] (juce::Graphics& frame) {
            const auto crackle = sparks::crackle (ventArea, panel.speed, panel.vent, panel.animTime);
            frame.setColour (crackle.colour);
            for (int i = 0; i < crackle.count; ++i)
            {
                const auto& line = crackle.lines[(size_t) i];
                drawing::withinBounds (frame, { line.getStart(), line.getEnd() },
                                       [&] { frame.drawLine (line, crackle.thickness); });
            }
        });

        body::drawMistEveryFrame (ui, g, l, ui.vent * fanLevel, 0.0f);
    }
};
} // namespace

void KelvaneUI::drawBodySpark (juce::Graphics& g, juce::Rectangle<float> bodyArea, float fanLevel)
{
    body::drawBody (g, bodyArea, SparkLook (*this), 0.0f, fanLevel);
}
