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

    const auto avail = juce::jmax (H - 2 * pageMarginTop, 0.0f) - title.getHeight();
    const auto gap = juce::jmin (avail, bodyGap);
    const auto rest = avail - gap;
    const auto w = bodyWidthShare * title.getWidth();
    const auto h = bodyHeightShare * rest;
    const Rect body (title.getX() + (title.getWidth() - w) / 2, title.getBottom() + gap + (rest - h) / 2, w, h);

    const auto s = juce::jmin (H, sizeLabelStrip);
    const auto b = juce::jmin (sizeLabelWidthShare * W, sizeLabelMaxWidth);
    const Rect windowSize (X + W - b + 2, Y + H - s + 2, juce::jmax (b - 4, 0.0f), juce::jmax (s - 4, 0.0f));

    return { title, body, windowSize };
}

BodyLayout bodyLayout (Rect body)
{
    BodyLayout l;
    const auto x = body.getX(), y = body.getY(), w = body.getWidth(), h = body.getHeight();
    const auto q = juce::jmax (h - casingVertical, 0.0f);

    const auto px = x + casingInsetX, py = y + casingInsetTop, pw = juce::jmax (w - 2 * casingInsetX, 0.0f);
    const auto ph = juce::jmin (q, displayHeightShare * h);
    l.display = { px, py, pw, ph };
    l.inner = { px + 2, py + 2, juce::jmax (pw - 4, 0.0f), juce::jmax (ph - 4, 0.0f) };
    l.panelButton = { px + 8, py + 8, juce::jmax (juce::jmin (pw, buttonColumn) - 16, 0.0f), juce::jmax (ph - 16, 0.0f) };

    const auto a = px + juce::jmin (pw, buttonColumn);
    const auto rw = pw - juce::jmin (pw, buttonColumn);
    l.right = { a, py, rw, ph };
    const auto dw = juce::jmax (rw - 4, 0.0f), dh = juce::jmax (ph - 12, 0.0f);
    l.readout = { a + half (dw), py + 6, half (dw), dh };
    l.dangerLabel = { a + rw - labelBoxFromRight, py + 6 + dh - labelBoxH, labelBoxW, labelBoxH };
    l.dangerReadout = { a + dangerReadoutFrom * dw, py + 6, dangerReadoutShare * dw, dh };
    l.autoGain = { l.dangerLabel.getX(), l.dangerLabel.getY() - autoGainH, labelBoxW, autoGainH };

    const auto ly = py + ph, lh = q - ph;
    l.lower = { px, ly, pw, lh };

    const auto rh = juce::jmin (lh, rowHeightMax);
    const auto rowX = px + 14, by = ly + 8, bh = juce::jmax (rh - 16, 0.0f);
    const auto iw = juce::jmax (pw - 28, 0.0f);
    const auto lw = juce::jmin (iw, 0.2f * iw);
    const auto pitch = (iw - lw) / 3;

    for (int i = 0; i < 3; ++i)
        l.modeButtons[(size_t) i] = { rowX + (float) i * pitch, by, pitch - 1, bh };

    l.onOffLamp = { rowX + iw - lw, by, half (lw), bh };
    l.sparkLamp = { rowX + iw - lw + half (lw), by, lw - half (lw), bh };

    const auto ay = ly + rh, ah = lh - rh;
    const auto c1 = juce::jmin (pw, sliderColumn);
    l.ductSlider = { px + 4, ay + 8, juce::jmax (c1 - 8, 0.0f), juce::jmax (ah - 16, 0.0f) };
    const auto rem = pw - c1, c2 = juce::jmin (rem, sliderColumn);
    l.ventSlider = { px + c1 + rem - c2 + 4, ay + 8, juce::jmax (c2 - 8, 0.0f), juce::jmax (ah - 16, 0.0f) };
    l.ventArea = { px + c1, ay, rem - c2, ah };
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

Rect titleStrip (Rect title)
{
    return title.withSizeKeepingCentre (title.getWidth(), juce::jmax (title.getHeight(), themeBoxH));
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
