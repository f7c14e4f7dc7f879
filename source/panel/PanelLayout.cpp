#include "panel/PanelLayout.h"

namespace kelvane::layout
{
namespace
{
constexpr float pageMarginX = 16.0f, pageMarginTop = 12.0f, titleHeight = 16.0f, bodyGap = 6.0f;
constexpr float bodyWidthShare = 0.96f, bodyHeightShare = 0.88f;
constexpr float sizeLabelStrip = 14.0f, sizeLabelMaxWidth = 52.0f, sizeLabelWidthShare = 0.28f;

constexpr float casingInsetX = 26.0f, casingInsetTop = 22.0f, casingVertical = 44.0f;
constexpr float displayHeightShare = 0.34f, buttonColumn = 58.0f;
constexpr float rowHeightMax = 34.0f, sliderColumn = 36.0f;
constexpr float labelBoxW = 78.0f, labelBoxH = 14.0f, labelBoxFromRight = 92.0f;
constexpr float autoGainH = 13.0f, dangerReadoutFrom = 0.45f, dangerReadoutShare = 0.55f;
constexpr int numVentBars = 7, numRetroLouvres = 10;
constexpr float themeBoxH = 14.0f, themeBoxPad = 10.0f, themeBoxGap = 6.0f;

// The slats keep clear of the sliders' labels and value lines above and below them.
Rect ventSlatsRegion (Rect v)
{
    return { v.getX() + 16, v.getY() + 44, juce::jmax (v.getWidth() - 32, 0.0f), juce::jmax (v.getHeight() - 88, 0.0f) };
}

Rect retroLouvreRegion (Rect v)
{
    return { v.getX() + 11, v.getY() + 36, juce::jmax (v.getWidth() - 22, 0.0f), juce::jmax (v.getHeight() - 72, 0.0f) };
}
} // namespace

PageLayout pageLayout (Rect bounds)
{
    const auto X = bounds.getX(), Y = bounds.getY(), W = bounds.getWidth(), H = bounds.getHeight();
    const Rect title (X + pageMarginX, Y + pageMarginTop, juce::jmax (W - 2 * pageMarginX, 0.0f),
                      juce::jmin (juce::jmax (H - 2 * pageMarginTop, 0.0f), titleHeight));

    const auto belowTitle = juce::jmax (H - 2 * pageMarginTop, 0.0f) - title.getHeight();
    const auto gap = juce::jmin (belowTitle, bodyGap);
    const auto bodySpace = belowTitle - gap;
    const auto bodyW = bodyWidthShare * title.getWidth();
    const auto bodyH = bodyHeightShare * bodySpace;
    const Rect body (title.getX() + (title.getWidth() - bodyW) / 2, title.getBottom() + gap + (bodySpace - bodyH) / 2,
                     bodyW, bodyH);

    // The Small/Large label sits in the page's bottom-right corner.
    const auto labelStripH = juce::jmin (H, sizeLabelStrip);
    const auto labelW = juce::jmin (sizeLabelWidthShare * W, sizeLabelMaxWidth);
    const Rect windowSize (X + W - labelW + 2, Y + H - labelStripH + 2, juce::jmax (labelW - 4, 0.0f),
                           juce::jmax (labelStripH - 4, 0.0f));

    return { title, body, windowSize };
}

BodyLayout bodyLayout (Rect body)
{
    BodyLayout l;
    const auto x = body.getX(), y = body.getY(), w = body.getWidth(), h = body.getHeight();
    const auto panelsH = juce::jmax (h - casingVertical, 0.0f); // the display and the lower panel together

    // The display panel, and inside it the key's column at its left.
    const auto left = x + casingInsetX, top = y + casingInsetTop, panelW = juce::jmax (w - 2 * casingInsetX, 0.0f);
    const auto displayH = juce::jmin (panelsH, displayHeightShare * h);
    l.display = { left, top, panelW, displayH };
    l.innerDisplay = { left + 2, top + 2, juce::jmax (panelW - 4, 0.0f), juce::jmax (displayH - 4, 0.0f) };
    const auto keyColumnW = juce::jmin (panelW, buttonColumn);
    l.panelButton = { left + 8, top + 8, juce::jmax (keyColumnW - 16, 0.0f), juce::jmax (displayH - 16, 0.0f) };

    // The readout side, right of the key's column.
    const auto sideLeft = left + keyColumnW;
    const auto sideW = panelW - keyColumnW;
    l.readoutSide = { sideLeft, top, sideW, displayH };
    const auto readoutSpanW = juce::jmax (sideW - 4, 0.0f), readoutH = juce::jmax (displayH - 12, 0.0f);
    l.readout = { sideLeft + half (readoutSpanW), top + 6, half (readoutSpanW), readoutH };
    l.dangerLabel = { sideLeft + sideW - labelBoxFromRight, top + 6 + readoutH - labelBoxH, labelBoxW, labelBoxH };
    l.dangerReadout = { sideLeft + dangerReadoutFrom * readoutSpanW, top + 6, dangerReadoutShare * readoutSpanW, readoutH };
    l.autoGain = { l.dangerLabel.getX(), l.dangerLabel.getY() - autoGainH, labelBoxW, autoGainH };

    // The lower panel: a row of keys and lamps, then the sliders and the vent.
    const auto lowerTop = top + displayH, lowerH = panelsH - displayH;
    l.lowerPanel = { left, lowerTop, panelW, lowerH };

    const auto keyRowH = juce::jmin (lowerH, rowHeightMax);
    const auto rowLeft = left + 14, keyTop = lowerTop + 8, keyH = juce::jmax (keyRowH - 16, 0.0f);
    const auto rowW = juce::jmax (panelW - 28, 0.0f);
    const auto lampsW = juce::jmin (rowW, 0.2f * rowW);
    const auto keyPitch = (rowW - lampsW) / 3;

    for (int i = 0; i < 3; ++i)
        l.modeButtons[(size_t) i] = { rowLeft + (float) i * keyPitch, keyTop, keyPitch - 1, keyH };

    l.onOffLamp = { rowLeft + rowW - lampsW, keyTop, half (lampsW), keyH };
    l.sparkLamp = { rowLeft + rowW - lampsW + half (lampsW), keyTop, lampsW - half (lampsW), keyH };

    const auto sliderRowTop = lowerTop + keyRowH, sliderRowH = lowerH - keyRowH;
    const auto ductColumnW = juce::jmin (panelW, sliderColumn);
    l.ductSlider = { left + 4, sliderRowTop + 8, juce::jmax (ductColumnW - 8, 0.0f), juce::jmax (sliderRowH - 16, 0.0f) };
    const auto rightOfDuct = panelW - ductColumnW, ventColumnW = juce::jmin (rightOfDuct, sliderColumn);
    l.ventSlider = { left + ductColumnW + rightOfDuct - ventColumnW + 4, sliderRowTop + 8,
                     juce::jmax (ventColumnW - 8, 0.0f), juce::jmax (sliderRowH - 16, 0.0f) };
    l.ventArea = { left + ductColumnW, sliderRowTop, rightOfDuct - ventColumnW, sliderRowH };
    l.ventSlats = ventSlatsRegion (l.ventArea);
    l.retroVentSlats = retroLouvreRegion (l.ventArea);
    return l;
}

Rect BarStack::bar (int i) const
{
    return { region.getX(), region.getY() + (float) i * pitch + gap() / 2, region.getWidth(), thickness };
}

Rect BarStack::glowBelow (int i) const
{
    const auto b = bar (i);
    return { b.getX() + 3, b.getBottom(), b.getWidth() - 6, 0.4f * gap() };
}

BarStack ventBars (Rect ventArea, float share)
{
    const auto slats = ventSlatsRegion (ventArea);
    const auto pitch = slats.getHeight() / (float) numVentBars;
    // The bars stop 10 px short of the slats' region on either side.
    const Rect region (slats.getX() + 10, slats.getY(), slats.getWidth() - 20, slats.getHeight());
    return { region, numVentBars, pitch, share * pitch };
}

BarStack retroLouvres (Rect ventArea, float share)
{
    const auto slats = retroLouvreRegion (ventArea);
    const auto pitch = slats.getHeight() / (float) numRetroLouvres;
    const Rect region (slats.getX() + 5, slats.getY(), slats.getWidth() - 10, slats.getHeight());
    return { region, numRetroLouvres, pitch, share * pitch };
}

std::array<Rect, 3> themeLabelBoxes (Rect title, float lightWidth, float darkWidth, float retroWidth)
{
    const float widths[] = { lightWidth + themeBoxPad, darkWidth + themeBoxPad, retroWidth + themeBoxPad };
    auto x = title.getRight() - (widths[2] + themeBoxGap + widths[1] + themeBoxGap + widths[0]);
    const auto y = title.getY() + (title.getHeight() - themeBoxH) / 2;
    std::array<Rect, 3> boxes;

    for (size_t i = 0; i < 3; ++i)
    {
        boxes[i] = { x, y, widths[i], themeBoxH };
        x += widths[i] + themeBoxGap;
    }

    return boxes;
}
} // namespace kelvane::layout
