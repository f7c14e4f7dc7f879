#include "panel/KelvanePopupLookAndFeel.h"
#include "panel/Drawing.h"
#include "panel/Palette.h"

namespace
{
constexpr float fontHeight = 11.0f, sectionHeaderFontHeight = 10.0f;
constexpr int sideInset = 8;
} // namespace

KelvanePopupLookAndFeel::KelvanePopupLookAndFeel()
{
    const auto green = kelvane::palette::darkGreen;
    setColour (juce::PopupMenu::backgroundColourId, kelvane::palette::terminalBackground);
    setColour (juce::PopupMenu::highlightedTextColourId, green); // also the tick
    setColour (juce::PopupMenu::highlightedBackgroundColourId, green);
    setColour (juce::PopupMenu::textColourId, green);
}

void KelvanePopupLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.12f));
    g.drawRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f, 6.0f, 0.8f);
}

void KelvanePopupLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                                  const juce::PopupMenu::Options&)
{
    drawPopupMenuBackground (g, width, height);
}

void KelvanePopupLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool,
                                                 const juce::String& text, const juce::String&, const juce::Drawable*,
                                                 const juce::Colour*)
{
    const auto textColour = findColour (juce::PopupMenu::textColourId);
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (isSeparator)
    {
        const auto hh = juce::jmax (h, 0);
        const auto s = juce::jmin (hh, hh / 2 - 1);
        g.setColour (textColour.withAlpha (0.22f));
        g.fillRect (x + sideInset, y + s, juce::jmax (w - 2 * sideInset, 0), juce::jmin (hh - s, 2));
        return;
    }

    const juce::Rectangle<int> inner (x + 1, y + 1, juce::jmax (w - 2, 0), juce::jmax (h - 2, 0));
    const auto tickColour = findColour (juce::PopupMenu::highlightedTextColourId);

    const auto highlighted = isActive && isHighlighted;
    if (highlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (0.18f));
        g.fillRect (inner);
    }

    auto font = getPopupMenuFont();
    const auto maxFontHeight = (float) inner.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    const auto margin = juce::jmin (w / 20, sideInset);
    const auto textW = juce::jmax (inner.getWidth() - 2 * margin, 0);
    const auto tickW = juce::jmin (textW, (int) (font.getHeight() * 1.1f));

    if (isTicked)
    {
        const juce::Rectangle<float> tickArea ((float) inner.getX() + (float) margin + 0.2f * (float) tickW, (float) inner.getY(),
                                               juce::jmax ((float) tickW - 0.4f * (float) tickW, 0.0f),
                                               (float) inner.getHeight());
        const auto tick = getTickShape (1.0f);
        g.setColour (tickColour);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    g.setColour (highlighted ? tickColour : textColour.withMultipliedAlpha (isActive ? 0.88f : 0.4f));

    // Room for the tick is kept on every row, so names line up whether ticked or not.
    const auto nameW = textW - tickW;
    g.drawFittedText (text, { inner.getX() + margin + tickW, inner.getY(), nameW - juce::jmin (nameW, 4), inner.getHeight() },
                      juce::Justification::centredLeft, 1, 0.0f);
}

void KelvanePopupLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                            bool isHighlighted, const juce::PopupMenu::Item& item,
                                                            const juce::PopupMenu::Options&)
{
    const auto* colour = item.colour != juce::Colour() ? &item.colour : nullptr;
    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, item.subMenu != nullptr,
                       item.text, item.shortcutKeyDescription, item.image.get(), colour);
}

void KelvanePopupLookAndFeel::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                                     const juce::String& sectionName,
                                                                     const juce::PopupMenu::Options&)
{
    g.setFont (getPopupMenuFont().withHeight (sectionHeaderFontHeight));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
    g.drawFittedText (sectionName, area.getX() + sideInset, area.getY(), juce::jmax (area.getWidth() - 2 * sideInset, 0),
                      juce::jmax (area.getHeight(), 0), juce::Justification::centredLeft, 1);
}

juce::Font KelvanePopupLookAndFeel::getPopupMenuFont()
{
    return kelvane::drawing::monoFont (fontHeight, false);
}
