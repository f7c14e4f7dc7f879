#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/PanelLayout.h"
#include "panel/Palette.h"
#include "shared/UnitTerms.h"

namespace
{
namespace unit = kelvane::unit;
using unit::modeSpark;
constexpr float themeLabelHeight = 11.0f;

kelvane::palette::LookState lookStateOf (const KelvaneUI& ui)
{
    return { ui.dangerMode, ui.mode == modeSpark, ui.isRetroTheme, ui.isDarkTheme };
}

juce::String titleText (const KelvaneUI& ui)
{
    if (ui.dangerMode)
        return "Kelvane  [DANGER]";
    return ui.mode == modeSpark ? "Kelvane  [SPARK]" : "Kelvane";
}
} // namespace

using kelvane::drawing::rounded;

void KelvaneUI::paint (juce::Graphics& g)
{
    const auto palette = kelvane::palette::pagePalette (lookStateOf (*this));
    const auto bounds = getLocalBounds().toFloat();
    const auto page = kelvane::layout::pageLayout (bounds);

    g.fillAll (palette.background);

    // The unit trembles; the page behind it stays still.
    juce::Graphics::ScopedSaveState saved (g);
    const auto shake = shakeOffset();
    g.addTransform (juce::AffineTransform::translation (shake.x, shake.y));

    g.setColour (palette.title);
    g.setFont (titleFont);
    g.drawText (titleText (*this), rounded (page.title), juce::Justification::left, true);
    titleHotspot = { page.title.getX() - 2, page.title.getY() - 2, titleFont.getStringWidthFloat ("K") + 4,
                     page.title.getHeight() + 4 };

    if (! dangerMode)
        drawThemeLabels (g, page.title);

    bodyBounds = page.body;
    drawBody (g, bodyBounds, unit::strain (speed), unit::fanLevel (speed));

    for (size_t i = 0; i < 3; ++i)
        modeButtonScreenAreas[i] = modeButtonAreas[i] + shake;
    sparkLampScreenArea = sparkLampArea + shake;
    dangerLabelScreenArea = dangerLabelArea + shake;
    autoGainScreenArea = autoGainArea + shake;

    windowSizeArea = page.windowSize;
    g.setColour (palette.windowSizeLabel);
    g.setFont (smallFont);
    g.drawText (scaleIndex == 0 ? "Small" : "Large", rounded (windowSizeArea), juce::Justification::centred, true);

    if (tooltipsEnabled && tooltipVisible && tooltipText.isNotEmpty())
        drawTooltip (g);
}

void KelvaneUI::drawBody (juce::Graphics& g, juce::Rectangle<float> body, float strain, float fanLevel)
{
    autoGainArea = {};

    // Off wins over everything; danger and spark override the theme.
    if (! isOn)
        drawBodyOff (g, body);
    else if (dangerMode)
        drawBodyDanger (g, body, strain, fanLevel);
    else if (mode == modeSpark)
        drawBodySpark (g, body, fanLevel);
    else if (isRetroTheme)
        drawBodyRetro (g, body, strain, fanLevel);
    else
        drawBodyStandard (g, body, strain, fanLevel);
}

void KelvaneUI::drawThemeLabels (juce::Graphics& g, juce::Rectangle<float> titleArea)
{
    const auto current = isRetroTheme ? 2 : isDarkTheme ? 1 : 0;
    const juce::Font plain (themeLabelHeight, juce::Font::plain), bold (themeLabelHeight, juce::Font::bold);
    const char* names[] = { "Light", "Dark", "Retro" };
    themeLabelAreas = kelvane::layout::themeLabelBoxes (titleArea, plain.getStringWidthFloat (names[0]),
                                                        plain.getStringWidthFloat (names[1]),
                                                        plain.getStringWidthFloat (names[2]));
    const auto colour = kelvane::palette::pagePalette (lookStateOf (*this)).themeLabel;

    for (int i = 0; i < 3; ++i)
    {
        auto alpha = i == current ? 0.95f : 0.45f;
        if (mode == modeSpark)
            alpha *= 0.25f;

        g.setColour (colour.withAlpha (alpha));
        g.setFont (i == current ? bold : plain);
        g.drawText (names[i], rounded (themeLabelAreas[(size_t) i]), juce::Justification::centred, true);
    }
}
