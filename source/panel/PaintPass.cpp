#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/PanelLayout.h"
#include "panel/Palette.h"
#include "panel/looks/BodyParts.h"
#include "shared/UnitTerms.h"

#include <cmath>

namespace
{
namespace unit = kelvane::unit;
using unit::modeSpark;
constexpr float themeLabelHeight = 11.0f;
} // namespace

using kelvane::drawing::rounded;

kelvane::LookState KelvaneUI::lookState() const
{
    return { dangerMode, mode == modeSpark, isRetroTheme, isDarkTheme, isOn };
}

void KelvaneUI::paint (juce::Graphics& g)
{
    lookStyle = kelvane::styleFor (lookState());
    const auto bounds = getLocalBounds().toFloat();
    const auto page = kelvane::layout::pageLayout (bounds);

    // The unit trembles; the page behind it stays still. The page is one colour, so moving it
    // with the unit inside the still image changes nothing.
    const auto shake = shakeOffset();
    bodyBounds = page.body;

    if (cacheStillParts)
    {
        // The whole window: the mist falls past the body onto the page, and it is drawn into the image.
        const auto area = getLocalBounds();
        stillLayer.update (kelvane::StillKey::of (*this), area, g.getInternalContext().getPhysicalPixelScaleFactor(),
                           [this, &page] (juce::Graphics& still) {
                               still.fillAll (lookStyle.background);
                               drawTitleAndBody (still, page.title);
                           });

        {
            // The moved image covers all of its area but the outermost pixels.
            juce::Graphics::ScopedSaveState aroundImage (g);
            g.excludeClipRegion (area.reduced (2));
            g.fillAll (lookStyle.background);
        }

        stillLayer.drawImage (g, shake);
    }
    else
    {
        g.fillAll (lookStyle.background);
    }

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (shake.x, shake.y));

    if (cacheStillParts)
        stillLayer.drawParts (g);
    else
        drawTitleAndBody (g, page.title);

    for (size_t i = 0; i < 3; ++i)
        modeButtonScreenAreas[i] = modeButtonAreas[i] + shake;
    sparkLampScreenArea = sparkLampArea + shake;
    dangerLabelScreenArea = dangerLabelArea + shake;
    autoGainScreenArea = autoGainArea + shake;

    windowSizeArea = page.windowSize;
    g.setColour (lookStyle.parts.windowSizeLabel);
    g.setFont (smallFont);
    g.drawText (scaleIndex == 0 ? "Small" : "Large", rounded (windowSizeArea), juce::Justification::centred, true);

    if (tooltipsEnabled && tooltipVisible && tooltipText.isNotEmpty())
        drawTooltip (g);
}

void KelvaneUI::drawTitleAndBody (juce::Graphics& g, juce::Rectangle<float> titleArea)
{
    g.setColour (lookStyle.titleColour);
    g.setFont (titleFont);
    g.drawText (lookStyle.title, rounded (titleArea), juce::Justification::left, true);
    titleHotspot = { titleArea.getX() - 2, titleArea.getY() - 2, titleFont.getStringWidthFloat ("K") + 4,
                     titleArea.getHeight() + 4 };

    if (lookStyle.showsThemeLabels)
        drawThemeLabels (g, titleArea);

    drawBody (g, bodyBounds, unit::strain (speed), unit::fanLevel (speed));
}

void KelvaneUI::drawEveryFrame (juce::Graphics& g, std::function<void (juce::Graphics&)> part)
{
    stillLayer.drawEveryFrame (g, std::move (part));
}

void KelvaneUI::drawIntoStillEveryFrame (juce::Graphics& g, kelvane::StillLayer::PixelPart inPicture,
                                         std::function<void (juce::Graphics&)> onScreen)
{
    stillLayer.drawIntoImageEveryFrame (g, std::move (inPicture), onScreen);
}

void KelvaneUI::drawBody (juce::Graphics& g, juce::Rectangle<float> body, float strain, float fanLevel)
{
    // Off wins over every look.
    if (! lookStyle.on)
        return drawBodyOff (g, body);

    switch (lookStyle.look)
    {
        case kelvane::Look::danger: return drawBodyDanger (g, body, strain, fanLevel);
        case kelvane::Look::spark: return drawBodySpark (g, body, fanLevel);
        case kelvane::Look::retro: return drawBodyRetro (g, body, strain, fanLevel);
        case kelvane::Look::dark:
        case kelvane::Look::light: return drawBodyStandard (g, body, strain, fanLevel);
    }
}

void KelvaneUI::drawThemeLabels (juce::Graphics& g, juce::Rectangle<float> titleArea)
{
    const auto current = (int) lookStyle.theme;
    const juce::Font plain (themeLabelHeight, juce::Font::plain), bold (themeLabelHeight, juce::Font::bold);
    const char* names[] = { "Light", "Dark", "Retro" };
    themeLabelAreas = kelvane::layout::themeLabelBoxes (titleArea, plain.getStringWidthFloat (names[0]),
                                                        plain.getStringWidthFloat (names[1]),
                                                        plain.getStringWidthFloat (names[2]));
    const auto colour = lookStyle.themeLabel;

    for (int i = 0; i < 3; ++i)
    {
        const auto alpha = (i == current ? 0.95f : 0.45f) * lookStyle.themeLabelAlphaScale;

        g.setColour (colour.withAlpha (alpha));
        g.setFont (i == current ? bold : plain);
        g.drawText (names[i], rounded (themeLabelAreas[(size_t) i]), juce::Justification::centred, true);
    }
}
