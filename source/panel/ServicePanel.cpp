#include "panel/KelvaneUI.h"
#include "shared/UnitTerms.h"

#include "engine/CurveMath.h"
#include "panel/Drawing.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
constexpr int numPoints = kelvane::curve::numPoints;
constexpr int lastPoint = numPoints - 1;

using Rect = juce::Rectangle<float>;

// The service panel prints everything in one monospaced face, like a technician's display.
void drawMonoText (juce::Graphics& g, const juce::String& text, Rect box, juce::Colour colour, float height,
                   juce::Justification justification, bool bold = false)
{
    kelvane::drawing::text (g, text, box, justification, colour, kelvane::drawing::monoFont (height, bold));
}

void drawHorizontal (juce::Graphics& g, float y, float x0, float x1, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.drawLine (x0, y, x1, y, thickness);
}

void drawVertical (juce::Graphics& g, float x, float y0, float y1, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.drawLine (x, y0, x, y1, thickness);
}

// A box of the right-hand column: a tinted fill under a slightly stronger outline.
void drawButtonBox (juce::Graphics& g, Rect box, juce::Colour accent, float fillAlpha, float outlineAlpha,
                    float corner, float thickness)
{
    kelvane::drawing::fillRounded (g, box, corner, accent.withAlpha (fillAlpha));
    kelvane::drawing::outlineRounded (g, box, corner, accent.withAlpha (outlineAlpha), thickness);
}

// Takes rows off the bottom of a column, each after its own gap.
struct BottomUpRows
{
    float top, bottom;

    float remaining() const { return bottom - top; }

    void skipGap (float gap) { bottom -= juce::jmin (remaining(), gap); }

    // A row at the bottom of what remains, after a gap.
    std::pair<float, float> takeBottom (float gap, float rowH)
    {
        skipGap (gap);
        const auto h = juce::jmin (remaining(), rowH);
        bottom -= h;
        return { bottom, h };
    }

    // A row at the top of what remains, after a gap taken from below.
    std::pair<float, float> takeTop (float gap, float rowH)
    {
        skipGap (gap);
        const auto h = juce::jmin (remaining(), rowH);
        const auto rowTop = top;
        top += h;
        return { rowTop, h };
    }
};

// Rows sit 1 px inside their slots.
Rect rowIn (float x, float w, std::pair<float, float> slot)
{
    return { x, slot.first + 1.0f, juce::jmax (w, 0.0f), juce::jmax (slot.second - 2.0f, 0.0f) };
}

struct ColumnMetrics
{
    float gap, footerRow, buttonRow, selector;
    bool selectorOnTop;
};

// The options row holds two switches side by side: Tooltips, and HQ in the narrower share at its
// right (its caption is two letters).
constexpr float optionGap = 3.0f, highQualityShare = 0.36f;

std::pair<Rect, Rect> splitOptionsRow (Rect row)
{
    const auto hqW = juce::jmax (row.getWidth() - optionGap, 0.0f) * highQualityShare;
    const auto tooltipsW = juce::jmax (row.getWidth() - optionGap - hqW, 0.0f);
    return { row.withWidth (tooltipsW), row.withLeft (row.getRight() - hqW) };
}

// A switch of the options row: a box that glows when on, a check box and its caption.
void drawOption (juce::Graphics& g, Rect box, const juce::String& caption, bool on, juce::Colour accent)
{
    drawButtonBox (g, box, accent, on ? 0.22f : 0.12f, 0.35f, 4.0f, 0.6f);

    const auto side = juce::jmin (box.getWidth(), box.getHeight());
    const Rect check { box.getX() + 3.0f, box.getY() + 3.0f, juce::jmax (side - 6.0f, 0.0f),
                       juce::jmax (box.getHeight() - 6.0f, 0.0f) };

    if (on)
        kelvane::drawing::fillRounded (g, check, 2.0f, accent.withAlpha (0.9f));

    kelvane::drawing::outlineRounded (g, check, 2.0f, accent.withAlpha (0.7f), 0.8f);

    drawMonoText (g, caption,
                  { box.getX() + side + 4.0f, box.getY(), juce::jmax (box.getWidth() - side - 8.0f, 0.0f),
                    box.getHeight() },
                  accent.withAlpha (0.88f), 8.0f, juce::Justification::centredLeft);
}

// The small window keeps the selector right under the title; the large one sets it above the buttons.
ColumnMetrics columnMetrics (int scaleIndex)
{
    if (scaleIndex == 1)
        return { 3.0f, 16.0f, 20.0f, 38.0f, false };

    return { 2.0f, 12.0f, 16.0f, 44.0f, true };
}

// Neighbour weights of the curve smoothing, centre in the middle.
constexpr std::array<double, 11> smoothingWeights { 1.0 / 26.0, 1.0 / 17.0, 0.1, 0.2, 0.5, 1.0,
                                                    0.5,        0.2,        0.1, 1.0 / 17.0, 1.0 / 26.0 };

// Takes the edge off single-bin ripples so the curve reads as a response, not as noise.
void smooth (const std::array<double, numPoints>& in, std::array<double, numPoints>& out)
{
    constexpr int reach = (int) smoothingWeights.size() / 2;
    constexpr double magnitudeFloor = 1.0e-6;

    double weightSum = 0.0;

    for (auto w : smoothingWeights)
        weightSum += w;

    for (int i = 0; i < numPoints; ++i)
    {
        double sum = 0.0;

        for (int k = -reach; k <= reach; ++k)
            sum += smoothingWeights[(size_t) (k + reach)] * in[(size_t) juce::jlimit (0, lastPoint, i + k)];

        out[(size_t) i] = juce::jmax (sum / weightSum, magnitudeFloor);
    }
}

// The EQ box's vertical scale: from -6 dB at the bottom edge to topDb at the top edge.
struct DbScale
{
    Rect area;
    float topDb;

    static constexpr float bottomDb = -6.0f;

    float yFor (float db) const
    {
        return area.getY() + area.getHeight() * (1.0f - (db - bottomDb) / (topDb - bottomDb));
    }
};

// Where a frequency sits on the box's three-decade log axis.
float xForHz (Rect area, double hz)
{
    const auto fraction = std::log10 (hz / kelvane::curve::lowestHz) / kelvane::curve::decadesShown;
    return area.getX() + area.getWidth() * (float) fraction;
}
} // namespace

//==============================================================================
juce::Colour KelvaneUI::servicePanelAccent() const { return kelvane::styleFor (lookState()).serviceAccent; }

void KelvaneUI::drawServicePanel (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto accent = lookStyle.serviceAccent;

    const auto x0 = bounds.getX() + 4.0f;
    const auto y0 = bounds.getY() + 3.0f;
    const auto innerW = juce::jmax (bounds.getWidth() - 8.0f, 0.0f);
    const auto innerH = juce::jmax (bounds.getHeight() - 6.0f, 0.0f);

    // An empty footer strip, set off by a faint rule.
    const auto footerH = juce::jmin (innerH, 12.0f);
    drawHorizontal (g, y0 + innerH - footerH - 0.5f, x0, x0 + innerW, accent.withAlpha (0.1f), 0.5f);

    const auto aboveFooter = innerH - footerH;
    const auto mainH = aboveFooter - juce::jmin (aboveFooter, 2.0f);

    // Left column: the curve over the SPEED strip.
    const auto eqW = 0.58f * innerW;
    const auto stripH = juce::jmin (mainH, 18.0f);
    const auto aboveStrip = mainH - stripH;
    const auto curveH = aboveStrip - juce::jmin (aboveStrip, 2.0f);

    eqCurveArea = { x0, y0, eqW, curveH };
    drawEQCurve (g, eqCurveArea, accent);

    const auto stripTop = y0 + mainH - stripH;
    const auto labelW = juce::jmin (eqW, 24.0f);
    drawMonoText (g, "SPEED", { x0, stripTop, labelW, stripH }, accent.withAlpha (0.55f), 7.5f,
                  juce::Justification::centredLeft);

    const auto stripGap = juce::jmin (eqW - labelW, 2.0f);
    speedStripArea = { x0 + labelW + stripGap, stripTop + 2.0f, juce::jmax (eqW - labelW - stripGap, 0.0f),
                       juce::jmax (stripH - 4.0f, 0.0f) };
    const auto strip = speedStripArea;

    drawButtonBox (g, strip, accent, 0.12f, 0.3f, 3.0f, 0.6f);

    // The strip spans the whole range of the current regime, so in danger mode 100 fills about 60%.
    const auto topSpeed = (float) kelvane::unit::highestSpeed (dangerMode);
    const auto fillW = juce::jmax (strip.getWidth() * juce::jlimit (0.0f, 1.0f, (float) speed / topSpeed), 0.0f);

    if (fillW > 1.0f)
        kelvane::drawing::fillRounded (g, strip.withWidth (fillW), 3.0f, accent.withAlpha (0.5f));

    drawMonoText (g, juce::String (speed), strip, accent.withAlpha (0.85f), 8.0f, juce::Justification::centred);

    // Divider, then the right-hand column.
    const auto gapR = juce::jmin (innerW - eqW, 4.0f);
    const auto divX = x0 + eqW + gapR;
    drawVertical (g, divX, y0 + 2.0f, y0 + mainH - 2.0f, accent.withAlpha (0.12f), 0.5f);

    const auto gap2 = juce::jmin (innerW - eqW - gapR, 4.0f);
    drawPresetList (g, { divX + gap2, y0, innerW - eqW - gapR - gap2, mainH }, accent);
}

void KelvaneUI::drawEQCurve (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const DbScale scale { area, dangerMode ? 24.0f : 18.0f };

    const auto mix = juce::jlimit (0.0f, 1.0f, getVentMix ? getVentMix() : vent);
    const auto width = (int) w;
    const auto height = (int) h;

    auto& cache = curveCache;
    const CurveKey key { speed, mode, cut, mix, dangerMode, width, height };

    // Rebuilding costs 256 response evaluations, so an idle unit repaints from the cache.
    if (! (cache.valid && key.matches (cache.key)))
    {
        cache.key = key;
        cache.valid = true;

        const auto freqs = kelvane::curve::frequencies();
        std::array<double, numPoints> raw;
        raw.fill (1.0);

        if (computeResponse)
            computeResponse (freqs.data(), raw.data(), numPoints, speed, mode, cut);

        std::array<double, numPoints> mags;
        smooth (raw, mags);

        std::array<juce::Point<float>, numPoints> p;

        for (int i = 0; i < numPoints; ++i)
        {
            const auto db = juce::jlimit (DbScale::bottomDb, scale.topDb,
                                          (float) kelvane::curve::blendedDb (mags[(size_t) i], (double) mix));
            p[(size_t) i] = { x + w * (float) i / (float) lastPoint, juce::jlimit (y, y + h, scale.yFor (db)) };
        }

        auto& line = cache.line;
        auto& fill = cache.area;
        line.clear();
        fill.clear();

        line.startNewSubPath (p[0]);
        fill.startNewSubPath (p[0].x, y + h);
        fill.lineTo (p[0]);
        line.lineTo (p[1]);
        fill.lineTo (p[1]);

        for (size_t k = 0; k + 2 < (size_t) numPoints; ++k)
        {
            auto c = p[k + 1] + (p[k + 2] - p[k]) / 2.0f;
            c = { juce::jlimit (x, x + w, c.x), juce::jlimit (y, y + h, c.y) };
            line.quadraticTo (c, p[k + 2]);
            fill.quadraticTo (c, p[k + 2]);
        }

        fill.lineTo (x + w, y + h);
        fill.closeSubPath();
    }

    // Grid: level lines, the 0 dB line picked out, and the decades at 100 Hz, 1 kHz and 10 kHz.
    const auto grid = accent.withAlpha (0.06f);
    const auto zeroDbY = scale.yFor (0.0f);

    // Every 6 dB from the bottom edge up to, but not on, the top edge.
    for (float db = DbScale::bottomDb; db < scale.topDb; db += 6.0f)
        drawHorizontal (g, scale.yFor (db), x, x + w, grid, 0.5f);

    drawHorizontal (g, zeroDbY, x, x + w, accent.withAlpha (0.14f), 0.5f);

    struct Decade
    {
        double hz;
        const char* label;
    };

    constexpr std::array<Decade, 3> decades { { { 100.0, "100" }, { 1000.0, "1k" }, { 10000.0, "10k" } } };

    for (const auto& decade : decades)
        drawVertical (g, xForHz (area, decade.hz), y, y + h, grid, 0.5f);

    const auto labelColour = accent.withAlpha (0.72f);

    for (const auto& decade : decades)
        drawMonoText (g, decade.label, { xForHz (area, decade.hz) - 14.0f, y + h - 12.0f, 28.0f, 12.0f }, labelColour,
                      8.0f, juce::Justification::centred);

    drawMonoText (g, "0 dB", { x, zeroDbY - 6.0f, 22.0f, 12.0f }, labelColour, 8.0f, juce::Justification::centredLeft);

    g.setGradientFill (juce::ColourGradient::vertical (accent.withAlpha (0.18f), y, accent.withAlpha (0.02f), y + h));
    g.fillPath (curveCache.area);

    g.setColour (accent.withAlpha (0.85f));
    g.strokePath (curveCache.line, juce::PathStrokeType (1.5f));
}

void KelvaneUI::drawPresetList (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent)
{
    const auto x = area.getX();
    const auto w = area.getWidth();

    const auto titleH = juce::jmin (area.getHeight(), 14.0f);
    drawMonoText (g, "PRESETS", area.withHeight (titleH), accent.withAlpha (0.88f), 10.0f,
                  juce::Justification::centredLeft, true);

    const auto rest = area.getHeight() - titleH;
    const auto metrics = columnMetrics (scaleIndex);
    BottomUpRows rows { area.getY() + titleH + juce::jmin (rest, 2.0f), area.getBottom() };

    rows.takeBottom (metrics.gap, metrics.footerRow); // left empty
    aboutArea = rowIn (x, w, rows.takeBottom (metrics.gap, metrics.buttonRow));
    std::tie (tooltipsOptionArea, highQualityOptionArea) = splitOptionsRow (rowIn (x, w, rows.takeBottom (metrics.gap, metrics.buttonRow)));
    presetSelectorArea = rowIn (x, w, metrics.selectorOnTop ? rows.takeTop (metrics.gap, metrics.selector)
                                                            : rows.takeBottom (metrics.gap, metrics.selector));

    drawOption (g, tooltipsOptionArea, "Tooltips", tooltipsEnabled, accent);
    drawOption (g, highQualityOptionArea, "HQ", highQualityEnabled, accent);

    drawButtonBox (g, aboutArea, accent, 0.18f, 0.28f, 4.0f, 0.6f);
    drawMonoText (g, "ABOUT", aboutArea, accent.withAlpha (0.88f), 7.5f, juce::Justification::centred, true);

    // Preset selector: the current name and a drop-down arrow in a 22 px zone at the right.
    {
        constexpr float arrowZone = 22.0f;
        const auto box = presetSelectorArea;
        drawButtonBox (g, box, accent, 0.16f, 0.35f, 5.0f, 0.7f);

        const auto hasSelection = juce::isPositiveAndBelow (selectedPresetIndex, (int) presetList.size());
        const auto name = hasSelection ? presetList[(size_t) selectedPresetIndex].name
                                       : juce::String ("Select preset...");
        const auto textW = juce::jmax (box.getWidth() - 16.0f, 0.0f);
        const auto tw = textW - juce::jmin (textW, arrowZone);
        drawMonoText (g, name, { box.getX() + 8.0f, box.getY(), tw, box.getHeight() }, accent.withAlpha (0.9f), 9.0f,
                      juce::Justification::centredLeft);

        const auto zx = box.getRight() - arrowZone;
        const auto ty = box.getY() + 2.0f + juce::jmax (box.getHeight() - 4.0f, 0.0f) / 2.0f - 5.0f;
        juce::Path arrow;
        arrow.addTriangle (zx + 4.0f, ty + 2.0f, zx + 18.0f, ty + 2.0f, zx + 11.0f, ty + 8.0f);
        g.setColour (accent.withAlpha (0.7f));
        g.fillPath (arrow);
    }
}
