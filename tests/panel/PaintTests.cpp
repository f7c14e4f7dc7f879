// Pixel probes on the painted window: page, casing, display, readout ramp and slider fill.
#include <gtest/gtest.h>

#include "PanelFixture.h"

namespace
{
juce::Image paintState (bool dark, int speed, float vent = 1.0f, int mode = 0)
{
    OpenWindow window;
    window.host.set ("theme", dark ? 1.0f : 0.0f);
    window.host.set ("mode", (float) mode);
    window.host.set ("speed", (float) speed);
    window.host.set ("vent", vent);
    window.sync();
    return window.snapshot();
}

juce::Colour over (juce::Colour top, float alpha, juce::Colour below)
{
    return below.interpolatedWith (top, alpha);
}

// Middle of the top segment of the readout's first digit in the Small window, worked out from
// the readout box (307, 84.44, 196.44, 99.9008): 52 px digits, 4.68 px apart, centred.
constexpr int segmentX = 389, segmentY = 112;
} // namespace

TEST (PanelPaint, PageCasingAndDisplayColoursPerTheme)
{
    struct Row { bool dark; juce::Colour background, casingTop, display; };
    const Row rows[] = {
        { false, juce::Colour (0xFFE9EDF2), juce::Colour (0xFFFFFFFF), juce::Colour (0xFF111318) },
        { true, juce::Colour (0xFF080A10), juce::Colour (0xFF1E2538), juce::Colour (0xFF080C16) },
    };

    for (const auto& row : rows)
    {
        const auto image = paintState (row.dark, 0);
        const auto theme = row.dark ? juce::String ("dark") : juce::String ("light");
        expectColourNear (image.getPixelAt (3, 3), row.background, 1, theme + " background");
        expectColourNear (image.getPixelAt (3, 415), row.background, 1, theme + " background, bottom");
        // Casing just inside its top edge, clear of the display panel (which starts 22 px lower).
        expectColourNear (image.getPixelAt (280, 62), row.casingTop, 10, theme + " casing");
        // Display panel, right of the panel button and left of the readout.
        expectColourNear (image.getPixelAt (150, 150), row.display, 6, theme + " display");
    }
}

TEST (PanelPaint, ReadoutRampAt78And79And99)
{
    struct Row { int speed; bool dark; juce::Colour lit; };
    const Row rows[] = {
        { 78, false, juce::Colour (0xFF00CC33) }, { 78, true, juce::Colour (0xFF00FF41) },
        { 79, false, juce::Colour (0xFFFF4D4D) }, { 79, true, juce::Colour (0xFFFF4D4D) },
        { 99, false, juce::Colour (0xFFB00020) }, { 99, true, juce::Colour (0xFFB00020) },
    };

    for (const auto& row : rows)
    {
        const auto image = paintState (row.dark, row.speed);
        const auto display = row.dark ? juce::Colour (0xFF050810) : juce::Colour (0xFF111318);
        const auto expected = over (row.lit, 0.96f, display);
        // Tolerance covers the display's own gradient and the dark glow (alpha at most 0.03).
        expectColourNear (image.getPixelAt (segmentX, segmentY), expected, 10,
                          "speed " + juce::String (row.speed) + (row.dark ? " dark" : " light"));
    }
}

TEST (PanelPaint, VentSliderFillsToItsValue)
{
    // VENT box (475.44, 232.34, 28, 123.22): track x 484.12..494.76, y 250.34..323.56; at vent 0.5 the
    // fill starts at 286.95 and the thumb covers 280.95..292.95.
    const auto image = paintState (false, 0, 0.5f);
    const auto inFill = image.getPixelAt (489, 310);
    const auto inTrack = image.getPixelAt (489, 268);
    const juce::Colour accent (0xFF4A90C0), track (0xFFC8CCD4);

    expectColourNear (inFill, accent, 30, "fill below the thumb");
    expectColourNear (inTrack, track, 12, "empty track above the thumb");
    EXPECT_GT (inFill.getBlue() - inFill.getRed(), 80);
}
