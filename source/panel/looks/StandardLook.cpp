#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/PanelLayout.h"
#include "panel/Palette.h"
#include "shared/UnitTerms.h"

using namespace kelvane;
using drawing::fillRounded;
using drawing::outlineRounded;
using unit::modeHigh, unit::modeSpark;

namespace
{
constexpr float casingCorner = 34.0f, displayCorner = 16.0f, innerCorner = 14.0f;
constexpr float buttonCorner = 10.0f, lowerCorner = 22.0f;
const juce::Colour transparent = juce::Colours::transparentBlack;

void drawCasing (juce::Graphics& g, juce::Rectangle<float> b, bool dark)
{
    const auto& black = palette::black;

    if (dark)
    {
        for (const auto& [drop, alpha] : { std::pair { 14.0f, 0.55f }, std::pair { 7.0f, 0.3f } })
            drawing::paintUnderCover (g, b.translated (0, drop), b, casingCorner,
                                      [&] { fillRounded (g, b.translated (0, drop), casingCorner, black.withAlpha (alpha)); });
        auto casing = juce::ColourGradient::vertical (juce::Colour (0xFF1E2538), juce::Colour (0xFF0A0E18), b);
        casing.addColour (0.45, juce::Colour (0xFF161C2C));
        fillRounded (g, b, casingCorner, casing);
        const juce::Rectangle<float> sheen (b.getX(), b.getY(), b.getWidth(), juce::jmax (0.15f * b.getHeight(), 0.0f));
        fillRounded (g, sheen, casingCorner, juce::ColourGradient::vertical (juce::Colour (0xFF2A3248).withAlpha (0.5f), transparent, sheen));
        outlineRounded (g, b, casingCorner, juce::Colour (0xFF3A4565).withAlpha (0.3f), 1.2f);
        const juce::Rectangle<float> inner (b.getX() + 1.5f, b.getY() + 1.5f, juce::jmax (b.getWidth() - 3, 0.0f),
                                            juce::jmax (b.getHeight() - 3, 0.0f));
        outlineRounded (g, inner, casingCorner - 1, juce::Colour (0xFF50607A).withAlpha (0.08f), 0.6f);
        return;
    }

    drawing::paintUnderCover (g, b.translated (0, 12), b, casingCorner,
                              [&] { fillRounded (g, b.translated (0, 12), casingCorner, black.withAlpha (0.1f)); });
    fillRounded (g, b, casingCorner, juce::ColourGradient::vertical (palette::white, juce::Colour (0xFFF7F8FA), b));
    outlineRounded (g, b, casingCorner, black.withAlpha (0.06f), 1.0f);
}

void drawDisplayPanel (juce::Graphics& g, const layout::BodyLayout& l, bool dark)
{
    if (! dark)
    {
        fillRounded (g, l.display, displayCorner, juce::Colour (0xFF111318));
        return;
    }

    drawing::paintUnderCover (g, l.display, l.inner, innerCorner,
                              [&] { fillRounded (g, l.display, displayCorner, palette::black.withAlpha (0.5f)); });
    fillRounded (g, l.inner, innerCorner, juce::ColourGradient::vertical (juce::Colour (0xFF080C16), juce::Colour (0xFF050810), l.inner));
    const juce::Rectangle<float> gloss (l.inner.getX(), l.inner.getY(), l.inner.getWidth(),
                                        juce::jmax (0.2f * l.inner.getHeight(), 0.0f));
    fillRounded (g, gloss, innerCorner, juce::ColourGradient::vertical (juce::Colour (0xFF1A2030).withAlpha (0.12f), transparent, gloss));
    outlineRounded (g, l.display, displayCorner, juce::Colour (0xFF2A3040).withAlpha (0.4f), 0.8f);
}

void drawPanelButton (juce::Graphics& g, juce::Rectangle<float> k, bool dark, bool open)
{
    const auto label = open ? "CLOSE" : "OPEN";

    if (dark)
    {
        fillRounded (g, k, buttonCorner, juce::ColourGradient::vertical (juce::Colour (0xFF182030), juce::Colour (0xFF0E1420), k));
        outlineRounded (g, k, buttonCorner, juce::Colour (0xFF3A4A60).withAlpha (0.35f), 0.7f);
        g.setColour (palette::white.withAlpha (0.45f));
        g.setFont (juce::Font (10.0f, juce::Font::bold));
    }
    else
    {
        fillRounded (g, k, buttonCorner, juce::Colour (0xFFEEF1F6).withAlpha (0.92f));
        g.setColour (palette::black.withAlpha (0.35f));
        g.setFont (juce::Font (11.0f, juce::Font::plain));
    }

    drawing::text (g, label, k, juce::Justification::centred);
}

void drawReadoutGlow (juce::Graphics& g, juce::Rectangle<float> d, juce::Colour rc, float fanLevel)
{
    const auto r = 0.6f * juce::jmax (d.getWidth(), d.getHeight());
    const auto centre = d.getCentre();
    juce::ColourGradient glow (rc.withAlpha (0.018f + 0.012f * fanLevel), centre.x, centre.y, rc.withAlpha (0.0f),
                               centre.x, centre.y - r, true);
    g.setGradientFill (glow);

    // The gradient is transparent beyond r, so only the circle's square can show anything.
    const juce::Rectangle<float> around (d.getX() - r, d.getY() - r, juce::jmax (d.getWidth() + 2 * r, 0.0f),
                                         juce::jmax (d.getHeight() + 2 * r, 0.0f));
    const auto visible = juce::Rectangle<float> (centre.x - r, centre.y - r, 2 * r, 2 * r).getSmallestIntegerContainer();
    g.fillRect (around.getIntersection (visible.toFloat()));
}

void drawLowerPanel (juce::Graphics& g, juce::Rectangle<float> lp, bool dark)
{
    if (! dark)
    {
        fillRounded (g, lp, lowerCorner, juce::Colour (0xFFF1F3F6));
        return;
    }

    drawing::paintUnderCover (g, lp.translated (0, 2), lp, lowerCorner,
                              [&] { fillRounded (g, lp.translated (0, 2), lowerCorner, palette::black.withAlpha (0.35f)); });
    fillRounded (g, lp, lowerCorner, juce::ColourGradient::vertical (juce::Colour (0xFF0E1220), juce::Colour (0xFF080B14), lp));
    outlineRounded (g, lp, lowerCorner, juce::Colour (0xFF1A2030).withAlpha (0.3f), 0.8f);
}

void drawModeButton (juce::Graphics& g, juce::Rectangle<float> r, const char* label, bool selected, bool dark)
{
    if (dark)
    {
        if (selected)
        {
            fillRounded (g, r, buttonCorner, juce::ColourGradient::vertical (juce::Colour (0xFF1A2845), juce::Colour (0xFF0F1A30), r));
            outlineRounded (g, r, buttonCorner, juce::Colour (0xFF3060A0).withAlpha (0.2f), 1.0f);
        }
        else
        {
            fillRounded (g, r, buttonCorner, juce::Colour (0xFF0A0E16));
            outlineRounded (g, r, buttonCorner, juce::Colour (0xFF1A2030).withAlpha (0.25f), 0.5f);
        }

        g.setColour (palette::white.withAlpha (selected ? 0.92f : 0.5f));
        g.setFont (juce::Font (10.0f, juce::Font::bold));
    }
    else
    {
        fillRounded (g, r, buttonCorner, selected ? juce::Colour (0xFFEFF3FF) : palette::white);
        g.setColour (palette::black.withAlpha (selected ? 0.82f : 0.55f));
        g.setFont (juce::Font (11.0f, juce::Font::bold));
    }

    drawing::text (g, label, r, juce::Justification::centred);
}
} // namespace

void KelvaneUI::drawBodyStandard (juce::Graphics& g, juce::Rectangle<float> body, float strain, float fanLevel)
{
    const bool dark = isDarkTheme;
    const auto l = layout::bodyLayout (body);

    drawCasing (g, body, dark);
    drawDisplayPanel (g, l, dark);
    fanArea = l.display;

    drawPanelButton (g, l.panelButton, dark, servicePanelOpen);
    panelButtonArea = l.panelButton;

    if (servicePanelOpen)
    {
        dangerLabelArea = {};
        drawServicePanel (g, l.right);
    }
    else
    {
        const auto rc = palette::readoutColour (speed, dark);

        if (dark && speed > 0)
            drawReadoutGlow (g, l.readout, rc, fanLevel);

        drawSevenSegmentNumber (g, l.readout, speed, rc.withAlpha (0.96f));

        if (mode == modeHigh && speed >= 99)
        {
            dangerLabelArea = l.dangerLabel;
            drawDangerModeLabel (g, l.dangerLabel);
        }
        else
        {
            dangerLabelArea = {};
        }
    }

    drawLowerPanel (g, l.lower, dark);

    const char* modeNames[] = { "LOW", "MED", "HIGH" };
    for (size_t i = 0; i < 3; ++i)
    {
        modeButtonAreas[i] = l.modeButtons[i];
        drawModeButton (g, l.modeButtons[i], modeNames[i], mode == (int) i, dark);
    }

    drawLED (g, l.onOffLamp, isOn, "On", onOffLampArea, 0.0f, vent);
    drawSparkLED (g, l.sparkLamp, mode == modeSpark);
    drawCutSlider (g, l.ductSlider);
    drawVerticalSlider (g, l.ventSlider, vent, palette::ventAccent ({ dangerMode, mode == modeSpark, isRetroTheme, dark }),
                        "VENT", ventSliderArea, {}, true);
    ventSlatsArea = l.ventSlats;
    drawVentSlats (g, l.ventArea);
    drawMist (g, l.ventArea, vent * fanLevel, strain);
}
