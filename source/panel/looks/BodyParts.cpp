#include "panel/looks/BodyParts.h"

#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"

namespace kelvane::body
{
namespace
{
using drawing::fillRounded;
using drawing::outlineRounded;

constexpr float middleStop = 0.45f, sheenShare = 0.15f, keyShadowOffset = 1.5f;

void fill (juce::Graphics& g, Rect r, float corner, juce::Colour top, juce::Colour bottom)
{
    if (top == bottom)
        fillRounded (g, r, corner, top);
    else
        fillRounded (g, r, corner, vertical (top, bottom, r));
}

void outline (juce::Graphics& g, Rect r, float corner, const std::optional<juce::Colour>& colour, float thickness)
{
    if (colour)
        outlineRounded (g, r, corner, *colour, thickness);
}

Rect topShare (Rect r, float share) { return r.withHeight (juce::jmax (share * r.getHeight(), 0.0f)); }
} // namespace

juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, Rect area, std::optional<juce::Colour> middle)
{
    auto gradient = juce::ColourGradient::vertical (top, bottom, area);
    if (middle)
        gradient.addColour (middleStop, *middle);
    return gradient;
}

void drawDropShadows (juce::Graphics& g, Rect body, std::initializer_list<Drop> drops)
{
    // The casing is opaque and drawn next, so only the rims of the shadows need painting.
    for (const auto& drop : drops)
    {
        const auto shadow = body.translated (0, drop.down);
        drawing::paintUnderCover (g, shadow, body, casingCorner, [&] { fillRounded (g, shadow, casingCorner, drop.colour); });
    }
}

juce::RectangleList<int> hiddenByLowerPanel (const layout::BodyLayout& l)
{
    return drawing::coveredPixels (l.lowerPanel, lowerCorner);
}

juce::RectangleList<int> hiddenByPanels (const layout::BodyLayout& l)
{
    auto hidden = hiddenByLowerPanel (l);
    hidden.add (drawing::coveredPixels (l.innerDisplay, innerCorner));
    return hidden;
}

void drawCasing (juce::Graphics& g, Rect body, const CasingStyle& style, const layout::BodyLayout& l)
{
    drawing::paintUnder (g, body, hiddenByPanels (l), [&] {
        fillRounded (g, body, casingCorner, vertical (style.top, style.bottom, body, style.middle));

        if (style.sheen)
        {
            const auto sheen = topShare (body, sheenShare);
            fillRounded (g, sheen, casingCorner, vertical (*style.sheen, transparent, sheen));
        }
    });

    outline (g, body, casingCorner, style.outline, style.outlineThickness);
}

void drawDisplayPanel (juce::Graphics& g, const layout::BodyLayout& l, const DisplayStyle& style)
{
    if (! style.innerTop)
    {
        fillRounded (g, l.display, displayCorner, style.panel);
    }
    else
    {
        // The inner panel is opaque: only the panel's frame around it shows.
        drawing::paintUnderCover (g, l.display, l.innerDisplay, innerCorner,
                                  [&] { fillRounded (g, l.display, displayCorner, style.panel); });
        fill (g, l.innerDisplay, innerCorner, *style.innerTop, style.innerBottom.value_or (*style.innerTop));

        if (style.gloss)
        {
            const auto gloss = topShare (l.innerDisplay, style.glossShare);
            fillRounded (g, gloss, innerCorner, vertical (*style.gloss, transparent, gloss));
        }
    }

    outline (g, l.display, displayCorner, style.outline, style.outlineThickness);
}

void drawKey (juce::Graphics& g, Rect key, const KeyFace& face, const juce::String& label)
{
    if (face.shadow)
        fillRounded (g, key.translated (keyShadowOffset, keyShadowOffset), keyCorner, *face.shadow);

    fill (g, key, keyCorner, face.top, face.bottom);

    if (face.highlight)
        fillRounded (g, topShare (key, face.highlightShare), keyCorner, *face.highlight);

    outline (g, key, keyCorner, face.outline, face.outlineThickness);
    drawing::text (g, label, key, juce::Justification::centred, face.text, face.font);
}

void drawLowerPanel (juce::Graphics& g, Rect lower, const LowerPanelStyle& style, const std::function<void()>& texture)
{
    if (style.shadow)
    {
        const auto shadow = lower + style.shadowOffset;
        drawing::paintUnderCover (g, shadow, lower, lowerCorner, [&] { fillRounded (g, shadow, lowerCorner, *style.shadow); });
    }

    fill (g, lower, lowerCorner, style.top, style.bottom);

    if (texture)
        texture();

    outline (g, lower, lowerCorner, style.outline, style.outlineThickness);
}

void drawReadoutGlow (juce::Graphics& g, const layout::BodyLayout& l, juce::Colour colour, float centreAlpha)
{
    const auto d = l.readout;
    const auto r = 0.6f * juce::jmax (d.getWidth(), d.getHeight());
    const auto centre = d.getCentre();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (centreAlpha), centre.x, centre.y, colour.withAlpha (0.0f),
                                             centre.x, centre.y - r, true));

    // The gradient is transparent beyond r, so only the circle's square can show anything.
    const Rect around (d.getX() - r, d.getY() - r, juce::jmax (d.getWidth() + 2 * r, 0.0f),
                       juce::jmax (d.getHeight() + 2 * r, 0.0f));
    const auto visible = Rect (centre.x - r, centre.y - r, 2 * r, 2 * r).getSmallestIntegerContainer();
    const auto glow = around.getIntersection (visible.toFloat());
    drawing::paintUnder (g, glow, hiddenByLowerPanel (l), [&] { g.fillRect (glow); });
}

void drawServicePanelEveryFrame (KelvaneUI& ui, juce::Graphics& g, const layout::BodyLayout& l)
{
    ui.drawEveryFrame (g, [&ui, right = l.readoutSide] (juce::Graphics& frame) { ui.drawServicePanel (frame, right); });
}

void drawReadoutEveryFrame (KelvaneUI& ui, juce::Graphics& g, Rect box, juce::Colour colour)
{
    ui.drawEveryFrame (g, [&ui, box, colour] (juce::Graphics& frame) {
        ui.drawSevenSegmentNumber (frame, box, ui.speed, colour);
    });
}

void drawMistEveryFrame (KelvaneUI& ui, juce::Graphics& g, const layout::BodyLayout& l, float amount, float strain)
{
    // Into the still picture's pixels, or onto the screen when the panel draws without it.
    const auto mist = [&ui, vent = l.ventArea, amount, strain] (auto& target) { ui.drawMist (target, vent, amount, strain); };
    ui.drawIntoStillEveryFrame (g, mist, mist);
}
} // namespace kelvane::body
