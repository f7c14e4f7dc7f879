#include "panel/KelvaneUI.h"
#include "shared/UnitTerms.h"

#include "panel/Drawing.h"
#include "panel/Palette.h"
#include "panel/PanelLayout.h"

#include <array>
#include <cmath>

namespace
{
using kelvane::unit::modeHigh;

using kelvane::palette::black;
using kelvane::palette::white;

juce::Rectangle<float> rect (float x, float y, float w, float h) { return { x, y, w, h }; }

juce::Rectangle<float> disc (float cx, float cy, float radius)
{
    return { cx - radius, cy - radius, 2.0f * radius, 2.0f * radius };
}

juce::Font boldFont (float height) { return juce::Font (height, juce::Font::bold); }

constexpr float sliderLabelAlpha = 0.55f, lampCaptionAlpha = 0.65f, valueLineAlpha = 0.75f;

// Like jlimit, but a squashed slider can invert the range; then the lower bound wins.
float clampLowerFirst (float value, float lower, float upper)
{
    return value < lower ? lower : (upper < value ? upper : value);
}

//==============================================================================
// Lamps: a lamp disc in a bezel, with three fading halo rings and a specular dot.
struct LampLight
{
    juce::Colour colour;
    float glow = 0.0f;      // alpha of the innermost halo
    float extraGlow = 0.0f; // added while a blinking lamp is in its lit half
    float specularAlpha = 0.0f;
};

constexpr float maxHaloAlpha = 0.6f;

void drawHalos (juce::Graphics& g, float cx, float cy, float r, const LampLight& light)
{
    struct Ring
    {
        float spread, share;
    };

    // Outermost first, so the brighter inner rings sit on top.
    constexpr std::array<Ring, 3> rings { { { 6.6f, 1.0f / 3.0f }, { 4.4f, 0.5f }, { 2.2f, 1.0f } } };

    for (const auto& ring : rings)
    {
        const auto alpha = juce::jmin (light.glow * ring.share + light.extraGlow * ring.share, maxHaloAlpha);
        g.setColour (light.colour.withAlpha (alpha));
        g.fillEllipse (disc (cx, cy, r + ring.spread));
    }
}

void drawLamp (juce::Graphics& g, const KelvaneUI& ui, juce::Rectangle<float> bounds, const LampLight& light,
               const juce::String& caption)
{
    const auto r = 0.22f * juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto cx = bounds.getX() + bounds.getWidth() / 2.0f;
    const auto cy = bounds.getY() + bounds.getHeight() / 2.0f - 1.0f;

    drawHalos (g, cx, cy, r, light);

    g.setColour (ui.lookStyle.parts.bezel);
    g.fillEllipse (disc (cx, cy, r + 1.5f));

    g.setColour (light.colour);
    g.fillEllipse (disc (cx, cy, r));

    g.setColour (white.withAlpha (light.specularAlpha));
    g.fillEllipse (disc (cx - 0.22f * r, cy - 0.22f * r, 0.19f * r));

    const auto captionBox = rect (bounds.getX(), cy + r + 2.0f, bounds.getWidth(), 11.0f);
    kelvane::drawing::text (g, caption, captionBox, juce::Justification::centredTop,
                            ui.lookStyle.captionColour (lampCaptionAlpha), boldFont (8.0f));
}

//==============================================================================
// Seven-segment geometry.
enum Segment
{
    segA,
    segB,
    segC,
    segD,
    segE,
    segF,
    segG,
    numSegments
};

// Lit segments per digit, bit n for segment n (a = bit 0 ... g = bit 6).
constexpr std::array<int, 10> digitSegments { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };

std::array<juce::Rectangle<float>, numSegments> segmentRects (juce::Rectangle<float> bounds, int digit)
{
    const auto t = 0.1f * bounds.getHeight();
    const auto inset = t / 4.0f;
    const auto x = bounds.getX() + inset;
    const auto y = bounds.getY() + inset;
    const auto w = juce::jmax (bounds.getWidth() - 2.0f * inset, 0.0f);
    const auto h = juce::jmax (bounds.getHeight() - 2.0f * inset, 0.0f);
    const auto vw = 0.9f * t;
    const auto rx = x + w - vw;
    const auto overlap = 0.15f * t;

    const auto midY = y + h / 2.0f - t / 2.0f;
    const auto botY = y + h - t;
    const auto upperTop = y + t - overlap;
    const auto upperH = midY + overlap - upperTop;
    const auto lowerTop = midY + t - overlap;
    const auto lowerH = botY + overlap - lowerTop;

    std::array<juce::Rectangle<float>, numSegments> s {};
    s[segA] = rect (x, y, w, t);
    s[segB] = rect (rx, upperTop, vw, upperH);
    s[segC] = rect (rx, lowerTop, vw, lowerH);
    s[segD] = rect (x, botY, w, t);
    s[segE] = rect (x, lowerTop, vw, lowerH);
    s[segF] = rect (x, upperTop, vw, upperH);
    s[segG] = rect (x, midY, w, t);

    // 1 and 4 read better with unbroken uprights.
    if (digit == 1 || digit == 4)
    {
        s[segB] = rect (rx, y, vw, h / 2.0f);
        s[segC] = rect (rx, y + h / 2.0f, vw, h / 2.0f);
    }

    if (digit == 4)
        s[segF] = rect (x, y, vw, h / 2.0f);

    return s;
}

// Blink and pulse of the readout, as a factor on its alpha.
float readoutAlphaFactor (const KelvaneUI& ui)
{
    if (ui.dangerMode)
    {
        // Locked to the host's beat when it reports a tempo: lit for one quarter note, dim for the next.
        const auto phase = ui.hostBpm > 1.0f ? std::fmod (ui.hostPpqPosition * 0.5, 1.0)
                                             : (double) std::fmod (ui.animTime * 0.25f, 1.0f);
        return phase < 0.5 ? 1.0f : 0.08f;
    }

    if (ui.mode == modeHigh && ui.speed >= 90)
    {
        const auto k = juce::jmin ((float) (ui.speed - 89) / 10.0f, 1.0f);
        const auto pulse =
            0.5f + 0.5f * std::sin ((0.25f + 0.15f * k) * ui.animTime * juce::MathConstants<float>::twoPi);
        const auto low = 1.0f - 0.6f * k;
        return low + (1.0f - low) * pulse;
    }

    return 1.0f;
}
} // namespace

//==============================================================================
void KelvaneUI::drawVerticalSlider (juce::Graphics& g, juce::Rectangle<float> bounds, float value, juce::Colour accent,
                                    const char* label, const juce::String& valueText, bool showValue)
{
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto v = value;
    const auto& face = lookStyle.parts.slider;
    const auto textColour = lookStyle.captionColour (sliderLabelAlpha);

    // Label, shrunk to fit a narrow slider.
    constexpr float labelHeight = 7.5f;
    const juce::String labelText (label);
    auto labelFont = boldFont (labelHeight);
    const auto labelW = labelFont.getStringWidthFloat (labelText);

    if (labelW >= 1.0f && w - 2.0f < labelW)
        labelFont = boldFont ((w - 2.0f) * labelHeight / labelW);

    kelvane::drawing::text (g, labelText, rect (x, y, w, 12.0f), juce::Justification::centred, textColour, labelFont);

    // Track.
    const auto r = juce::jmax (juce::jmax (h - 28.0f, 0.0f) - 14.0f, 0.0f);
    const auto trackH = r - 8.0f;
    const auto trackW = 0.38f * w;
    const auto trackX = x + (juce::jmax (w, 0.0f) - trackW) / 2.0f;
    const auto trackY = y + 18.0f;
    const auto radius = trackW / 2.0f;
    const auto track = rect (trackX, trackY, trackW, trackH);

    g.setColour (face.track);
    g.fillRoundedRectangle (track, radius);

    g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha (face.trackShadowAlpha), trackY,
                                                       black.withAlpha (0.0f), trackY + 8.0f));
    g.fillRoundedRectangle (rect (trackX, trackY, trackW, 8.0f), radius);

    // Fill, lighter at the bottom where the level starts.
    const auto fillH = trackH * v;
    const auto fillTop = trackY + trackH - fillH;
    g.setGradientFill (juce::ColourGradient::vertical (accent.brighter (0.15f), trackY + trackH, accent.darker (0.25f),
                                                       fillTop));
    g.fillRoundedRectangle (rect (trackX, fillTop, trackW, fillH), radius);

    if (v > 0.02f)
    {
        g.setColour (accent.withAlpha (0.12f * v * face.fillGlowShare));
        const auto glow = rect (trackX - 2.0f, fillTop, juce::jmax (trackW + 4.0f, 0.0f), juce::jmax (fillH, 0.0f));
        g.fillRoundedRectangle (glow, trackW / 2.0f + 2.0f);
    }

    g.setColour (face.trackOutline);
    g.drawRoundedRectangle (track, radius, 0.8f);

    // Thumb.
    constexpr float thumbH = 12.0f, thumbRadius = 5.0f;
    const auto thumbY = clampLowerFirst (fillTop - 6.0f, trackY - 6.0f, trackY + trackH - 6.0f);
    const auto thumbW = 0.78f * w;
    const auto thumbX = x + w / 2.0f - thumbW / 2.0f;
    const auto thumb = rect (thumbX, thumbY, thumbW, thumbH);

    g.setColour (black.withAlpha (0.25f));
    g.fillRoundedRectangle (thumb.translated (0.0f, 1.5f), thumbRadius);

    g.setGradientFill (juce::ColourGradient::vertical (face.thumb.brighter (0.2f), thumbY, face.thumb.darker (0.15f),
                                                       thumbY + thumbH));
    g.fillRoundedRectangle (thumb, thumbRadius);

    g.setColour (white.withAlpha (face.thumbHighlightAlpha));
    g.fillRoundedRectangle (thumb.withHeight (4.8f), thumbRadius);

    g.setColour (accent.withAlpha (0.5f));
    g.drawLine (thumbX + 5.0f, thumbY + 6.0f, thumbX + thumbW - 5.0f, thumbY + 6.0f, 1.2f);

    g.setColour (face.thumbOutline);
    g.drawRoundedRectangle (thumb, thumbRadius, 0.7f);

    // Value line; also where a typed value is entered.
    if (showValue)
    {
        const auto text = valueText.isNotEmpty() ? valueText : juce::String (juce::roundToInt (v * 100.0f)) + "%";
        kelvane::drawing::text (g, text, rect (x, y + h - 12.0f, w, 11.0f), juce::Justification::centred,
                                textColour.withAlpha (valueLineAlpha), boldFont (8.0f));
    }
}

void KelvaneUI::drawCutSlider (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // In danger mode the duct sets the saturator's band, not a frequency, so it reads as a percentage.
    juce::String valueText;

    if (dangerMode)
    {
        valueText = juce::String (juce::roundToInt (cut * 100.0f)) + "%";
    }
    else if (cut < 0.005f)
    {
        valueText = "OFF";
    }
    else
    {
        const auto hz = kelvane::unit::ductCentreHz (cut);
        valueText = hz >= 1000.0f ? juce::String (hz / 1000.0f, 1) + "k" : juce::String (juce::roundToInt (hz));
    }

    drawVerticalSlider (g, bounds, cut, lookStyle.parts.ductAccent, "DUCT", valueText, true);
}

void KelvaneUI::drawVentSlats (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // The louvres thin out and round off as the vent opens.
    const auto slats = kelvane::layout::ventBars (bounds, 0.45f - 0.3f * vent);
    const auto radius = 4.0f + 2.0f * vent;
    const auto highlightH = juce::jmax (0.2f * slats.thickness, 0.0f);

    const auto& shaded = lookStyle.shadedSlats;

    for (int i = 0; i < slats.count; ++i)
    {
        const auto slat = slats.bar (i);
        const auto highlight = slat.withHeight (highlightH);

        if (! shaded)
        {
            g.setColour (black.withAlpha (0.09f - 0.03f * vent));
            g.fillRoundedRectangle (slat, radius);

            if (vent > 0.1f)
            {
                g.setColour (juce::Colour (0xFF62D6FF).withAlpha (0.06f * vent));
                g.fillRoundedRectangle (highlight, 4.0f);
            }

            continue;
        }

        g.setGradientFill (juce::ColourGradient::vertical (shaded->top, slat.getY(), shaded->bottom, slat.getBottom()));
        g.fillRoundedRectangle (slat, radius);

        g.setColour (shaded->highlight);
        g.fillRoundedRectangle (highlight, radius);

        g.setColour (shaded->outline);
        g.drawRoundedRectangle (slat, radius, 0.5f);

        // Light through the opening below each louvre.
        if (vent > 0.1f)
        {
            g.setColour (shaded->glow.withAlpha (shaded->glowPerVent * vent));
            g.fillRoundedRectangle (slats.glowBelow (i), 2.0f);
        }
    }
}

void KelvaneUI::drawLED (juce::Graphics& g, juce::Rectangle<float> bounds, bool on, float activity, float mix)
{
    const auto a = juce::jlimit (0.0f, 1.0f, activity);
    const auto m = juce::jlimit (0.0f, 1.0f, mix);
    const auto litColour = juce::Colour (0xFFCC2222).interpolatedWith (juce::Colour (0xFF00E03A), m);

    // A blinking lamp goes dark in the second half of each period.
    const auto blinking = on && a > 0.01f;
    const auto darkHalf = blinking && std::fmod (animTime * (6.0f + 8.0f * a), 1.0f) >= 0.5f;

    LampLight light;
    light.colour = ! on ? juce::Colour (0xFFCC2222) : darkHalf ? litColour.darker (0.7f) : litColour;
    light.glow = on ? 0.12f : 0.05f;
    light.extraGlow = blinking && ! darkHalf ? 0.15f * a : 0.0f;
    light.specularAlpha = on && ! darkHalf ? 0.55f : 0.15f;

    drawLamp (g, *this, bounds, light, on && mix >= 0.001f ? "On" : "Off");
}

void KelvaneUI::drawSparkLED (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit)
{
    LampLight light;
    light.colour = juce::Colour (lit ? 0xFFFFD700 : 0xFF504818);
    light.glow = lit ? 0.14f : 0.04f;
    light.specularAlpha = lit ? 0.55f : 0.12f;

    drawLamp (g, *this, bounds, light, "SPRK");
}

void KelvaneUI::drawSevenSegmentNumber (juce::Graphics& g, juce::Rectangle<float> bounds, int value,
                                        juce::Colour onColour)
{
    const auto numDigits = dangerMode ? 3 : 2;
    const auto shown = juce::jlimit (0, kelvane::unit::highestSpeed (dangerMode), value);
    const auto text = juce::String (shown).paddedLeft ('0', numDigits);

    const auto on = onColour.withMultipliedAlpha (readoutAlphaFactor (*this));
    const auto off = on.withAlpha (0.1f);

    auto digitH = juce::jmin (scaleIndex == 1 ? 65.0f : 52.0f, 0.8f * bounds.getHeight());
    auto digitW = digitH / 2.0f;
    auto gap = 0.18f * digitW;
    auto total = (float) numDigits * digitW + (float) (numDigits - 1) * gap;
    const auto maxTotal = 0.95f * bounds.getWidth();

    if (total > maxTotal)
    {
        const auto shrink = maxTotal / total;
        digitH *= shrink;
        digitW *= shrink;
        gap *= shrink;
        total *= shrink;
    }

    const auto x0 = bounds.getCentreX() - total / 2.0f;
    const auto y0 = bounds.getCentreY() - digitH / 2.0f;

    for (int i = 0; i < numDigits; ++i)
    {
        const auto digit = juce::jlimit (0, 9, (int) (text[i] - '0'));
        drawSevenSegmentDigit (g, rect (x0 + (float) i * (digitW + gap), y0, digitW, digitH), digit, on, off);
    }
}

void KelvaneUI::drawSevenSegmentDigit (juce::Graphics& g, juce::Rectangle<float> bounds, int digit,
                                       juce::Colour onColour, juce::Colour offColour) const
{
    digit = juce::jlimit (0, 9, digit);

    const auto segments = segmentRects (bounds, digit);
    const auto corner = 0.35f * 0.1f * bounds.getHeight();
    const auto lit = digitSegments[(size_t) digit];

    kelvane::drawing::withinBounds (g, bounds, [&] {
        // Unlit segments stay faintly visible behind the lit ones, as on a real display.
        g.setColour (offColour);

        for (const auto& segment : segments)
            g.fillRoundedRectangle (segment, corner);

        g.setColour (onColour);

        for (int s = 0; s < numSegments; ++s)
            if ((lit & (1 << s)) != 0)
                g.fillRoundedRectangle (segments[(size_t) s], corner);
    });
}
