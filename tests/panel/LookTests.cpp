// The Off, Retro, Danger and Spark looks: pixel probes against colours worked out by hand from
// their palettes and the body layout, the rectangles each look leaves for hit-testing, and their
// animated parts.
#include <gtest/gtest.h>

#include "../support/PanelUnit.h"
#include "../support/Rectangles.h"
#include "PanelFixture.h"
#include "panel/PanelLayout.h"
#include "panel/looks/Sparks.h"

#include <queue>

namespace
{
using R = juce::Rectangle<float>;
using C = juce::Colour;

int subPaths (const juce::Path& path)
{
    int n = 0;
    for (juce::Path::Iterator it (path); it.next();)
        n += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    return n;
}

// Small window: body (26.56, 56.44, 506.88, 329.12); the DANGER MODE caption and the switch above it.
const R dangerLabelBox (415.44f, 170.3408f, 78.0f, 14.0f), autoGainBox (415.44f, 157.3408f, 78.0f, 13.0f);
const R standardSlats (104.56f, 268.3408f, 350.88f, 51.2192f), retroSlats (99.56f, 260.3408f, 360.88f, 67.2192f);
} // namespace

TEST (Looks, CasingDisplayAndKeys)
{
    // Probes, Small window: casing at mid-height left of the panels (39, 221), where the vertical
    // gradient is at 0.5 (0.501 of the Retro one, which runs 10 px beyond the casing); the display
    // at (150, 150) (inner panel, gradient at 0.649); the panel button at (81, 160) (0.772 down);
    // LOW at (72, 207) and HIGH at (300, 207), both 0.509 down their keys.
    struct Row { const char* name; int theme, mode, speed; bool on; C casing, display, panelKey, lowKey, highKey; };
    const Row rows[] = {
        { "off", light, low, 50, false, C (0xFF313335), C (0xFF1E2022), C (0xFF2A2C2E), C (0xFF2C2E30), C (0xFF2C2E30) },
        { "off in danger", dark, high, 150, false, C (0xFF313335), C (0xFF1E2022), C (0xFF2A2C2E), C (0xFF2C2E30), C (0xFF2C2E30) },
        { "off in SPARK", retro, spark, 50, false, C (0xFF313335), C (0xFF1E2022), C (0xFF2A2C2E), C (0xFF2C2E30), C (0xFF2C2E30) },
        // cream (232, 226, 214) to sand darker 0.15 (160, 153, 139); keys from (168, 164, 156):
        // brighter 0.25 (185, 182, 175) to darker 0.5 (112, 109, 104); LOW selected darker 0.6
        // (105, 102, 97) to darker 0.8 (93, 91, 86); HIGH brighter 0.2 (182, 179, 172) to darker 0.4 (120, 117, 111).
        { "retro", retro, low, 50, true, C (0xFFC4BDB0), C (0xFF1A1E18), C (0xFF817E78), C (0xFF63605B), C (0xFF96938D) },
        // Only HIGH is selected in danger mode.
        { "danger", light, high, 150, true, C (0xFF1D0505), C (0xFF080000), C (0xFF1A0505), C (0xFF0E0202), C (0xFF2A0808) },
        // Casing past its middle stop: 0xFF181714 to 0xFF0C0B0A by 0.09; inner 0xFF100F0D to 0xFF080807;
        // button 0xFF1C1B18 to 0xFF121110; no key is selected.
        { "spark", light, spark, 50, true, C (0xFF171613), C (0xFF0B0A09), C (0xFF141312), C (0xFF111110), C (0xFF111110) },
        { "spark keeps its look in the Retro theme", retro, spark, 50, true, C (0xFF171613), C (0xFF0B0A09), C (0xFF141312),
          C (0xFF111110), C (0xFF111110) },
    };

    for (const auto& row : rows)
    {
        Unit unit;
        const auto image = unit.set (row.theme, row.mode, row.speed, 0.0f, row.on).paint();
        expectColourNear (image.getPixelAt (39, 221), row.casing, 2, juce::String (row.name) + " casing");
        expectColourNear (image.getPixelAt (150, 150), row.display, 2, juce::String (row.name) + " display");
        expectColourNear (image.getPixelAt (81, 160), row.panelKey, 2, juce::String (row.name) + " panel button");
        expectColourNear (image.getPixelAt (72, 207), row.lowKey, 2, juce::String (row.name) + " LOW");
        expectColourNear (image.getPixelAt (300, 207), row.highKey, 2, juce::String (row.name) + " HIGH");
    }
}

TEST (Looks, ReadoutColourByLookAndHeat)
{
    // The top segment of a lit digit: the first digit's at (389, 112) in the standard readout box;
    // the third digit's at (425, 112) in the danger box (287.356, 84.44, 216.084, 99.9008).
    struct Row { const char* name; int theme, mode, speed; bool on; int x; C expected; };
    const Row rows[] = {
        { "off: dark grey", light, low, 50, false, 389, C (0xFF383A3C) },
        // 0xFF00CC33 at 0.98 over 0xFF1A1E18.
        { "retro green", retro, low, 50, true, 389, C (0xFF01C832) },
        // 0xFFB00020 at 0.98: the end of the red ramp (MED, which does not pulse).
        { "retro red at 99", retro, med, 99, true, 389, C (0xFFAD0120) },
        // Gold at 0.96 over the inner panel (14, 13, 11).
        { "spark gold", dark, spark, 50, true, 389, C (0xFFF5CF00) },
        // heat 0.02: 0xFFFF2020 moved 5/255 of the way to pure red, at 0.96 over 0xFF080000.
        { "danger at 100", light, high, 100, true, 425, C (0xFFF51E1E) },
        { "danger at 149", light, high, 149, true, 425, C (0xFFF50000) },
        { "danger at 166", light, high, 166, true, 425, C (0xFFF50000) },
    };

    for (const auto& row : rows)
    {
        Unit unit;
        const auto image = unit.set (row.theme, row.mode, row.speed, 0.0f, row.on).paint();
        expectColourNear (image.getPixelAt (row.x, 112), row.expected, 2, row.name);
    }
}

TEST (DangerLook, StripesStrengthenWithHeat)
{
    // Inside the stripe at l = x - h + 20 * 28 = 257.44, row 58 (2 px into the top band): the
    // casing (41.8, 9.9, 9.9) under 0xFFFF3000 at 0.06 + 0.04 * heat.
    struct Row { int speed; C expected; };
    const Row rows[] = { { 100, C (0xFF370C09) }, { 149, C (0xFF3F0E09) } };

    for (const auto& row : rows)
    {
        Unit unit;
        const auto image = unit.set (light, high, row.speed).paint();
        // 8-bit blending of a colour this faint loses up to two levels.
        expectColourNear (image.getPixelAt (266, 58), row.expected, 2, "stripe at " + juce::String (row.speed));
        // Between two stripes only the casing shows.
        expectColourNear (image.getPixelAt (252, 58), C (0xFF2A0A0A), 1, "between stripes at " + juce::String (row.speed));
    }
}

TEST (DangerLook, StripesAreBuiltOncePerBodySize)
{
    Unit unit;
    auto& ui = unit.ui;
    unit.set (light, high, 120).paint();

    expectRect (ui.hazardStripesBounds, ui.bodyBounds, "stripes built for the body");
    // Bars every 28 px from x - h = -302.56 up to the body's right edge: 30 steps, a bar at the top
    // and one at the bottom of each.
    EXPECT_EQ (subPaths (ui.hazardStripes), 60);
    expectRect (ui.hazardStripes.getBounds(), { -302.56f, 56.44f, 832.0f, 329.12f }, "stripe extent");

    // A later frame of the same size keeps whatever path is there, even while the unit shakes.
    juce::Path marker;
    marker.addRectangle (1, 2, 3, 4);
    ui.hazardStripes = marker;
    ui.vent = 1.0f;
    ui.speed = 160;
    ui.animTime = 3.7f;
    unit.paint();
    EXPECT_EQ (ui.hazardStripes.getBounds(), marker.getBounds());

    // A new size rebuilds it: 1062.8 / 28 gives 38 steps.
    ui.setSize (700, 525);
    unit.paint();
    expectRect (ui.hazardStripesBounds, ui.bodyBounds, "rebuilt for the Large body");
    EXPECT_EQ (subPaths (ui.hazardStripes), 76);
}

TEST (DangerLook, GrilleThinsAndGlowsAsTheVentOpens)
{
    // Large window, column 350. Bar 0: 310.46..317.68 shut (0.45 of the 16.03 px pitch),
    // 312.87..315.27 open (0.15), with a glow under it to 320.72 at 0.04.
    const C bar (0xFF140606), panel (0xFF0A0000), glow (0xFF140100);

    struct Row { float vent; int row; C expected; const char* what; };
    const Row rows[] = {
        { 0.0f, 314, bar, "bar middle, shut" },
        { 0.0f, 311, bar, "upper part of a shut bar" },
        { 0.0f, 322, panel, "gap, shut: no glow" },
        { 1.0f, 314, bar, "bar middle, open" },
        { 1.0f, 311, panel, "open above the thinner bar" },
        { 1.0f, 317, glow, "glow under the bar" },
    };

    for (const auto& row : rows)
    {
        Unit unit (true);
        unit.set (light, high, 100, row.vent);
        unit.gatherMist (0.5f, 0.999f); // at the end of its fall, faded to nothing
        const auto image = unit.paint();
        const auto shake = unit.ui.shakeOffset(); // under 0.2 px at speed 100
        expectColourNear (image.getPixelAt (350, row.row + juce::roundToInt (shake.y)), row.expected, 1, row.what);
    }
}

TEST (RetroLook, LouvresThinAndGlintAsTheVentOpens)
{
    // Large window, column 350, speed 0 (still, no mist). Louvre 0: 302.03..306.90 shut (0.38 of
    // 12.82), 303.44..305.49 open (0.16); base 0xFF4A4842 darker 0.15 (64, 62, 57) at its top, ink
    // (30, 30, 26) at its bottom; the lower panel is trim darker 0.5 (81, 76, 69).
    // A gradient only 2 px tall is drawn from a coarse table of a few steps, hence the wider
    // tolerance on the open louvre.
    struct Row { float vent; int row; C expected; int tolerance; const char* what; };
    const Row rows[] = {
        { 0.0f, 305, C (0xFF282723), 2, "shut louvre, 0.71 down its gradient" },
        { 1.0f, 304, C (0xFF2E2D29), 5, "open louvre, 0.52 down its gradient" },
        { 0.0f, 308, C (0xFF514C45), 2, "gap below a shut louvre" },
        // 0xFF8ABFA0 at 0.06 over the panel.
        { 1.0f, 308, C (0xFF54534B), 2, "glint below an open louvre" },
    };

    for (const auto& row : rows)
    {
        Unit unit (true);
        const auto image = unit.set (retro, low, 0, row.vent).paint();
        expectColourNear (image.getPixelAt (350, row.row), row.expected, row.tolerance, row.what);
    }
}

TEST (RetroLook, GrainIsFixedAndHasItsSpeckCount)
{
    auto grain = [] (R area, int size) {
        Unit unit;
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        unit.ui.drawRetroGrain (g, area, 1.0f);
        return image;
    };

    // 2000 x 2000 px is far above 48 000 px², so the count is at its cap of 80; the specks are so
    // sparse that each stands alone.
    const auto image = grain ({ 0, 0, 2000, 2000 }, 2000);
    const auto again = grain ({ 0, 0, 2000, 2000 }, 2000);
    const auto movedFull = grain ({ 50, 30, 2000, 2000 }, 2100);

    std::vector<bool> seen ((size_t) (2000 * 2000), false);
    int specks = 0, strongest = 0;
    bool sameAgain = true, sameWhenMoved = true;

    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 2000; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            sameAgain = sameAgain && p == again.getPixelAt (x, y);
            sameWhenMoved = sameWhenMoved && (x + 50 >= 2100 || y + 30 >= 2100 || p == movedFull.getPixelAt (x + 50, y + 30));
            strongest = juce::jmax (strongest, (int) p.getAlpha());

            if (p.getAlpha() == 0 || seen[(size_t) (y * 2000 + x)])
                continue;

            ++specks;
            std::queue<std::pair<int, int>> todo;
            todo.push ({ x, y });
            seen[(size_t) (y * 2000 + x)] = true;
            while (! todo.empty())
            {
                const auto [cx, cy] = todo.front();
                todo.pop();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const auto nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= 2000 || ny >= 2000 || seen[(size_t) (ny * 2000 + nx)]
                            || image.getPixelAt (nx, ny).getAlpha() == 0)
                            continue;
                        seen[(size_t) (ny * 2000 + nx)] = true;
                        todo.push ({ nx, ny });
                    }
            }
        }

    EXPECT_EQ (specks, 80);
    EXPECT_TRUE (sameAgain) << "same area, same speckle";
    EXPECT_TRUE (sameWhenMoved) << "the pattern depends on the area's size, not on where it is";
    EXPECT_LE (strongest, juce::roundToInt (0.09f * 255) + 1) << "specks are at most 0.09 opaque at amount 1";

    // An empty area still gets 40 specks, all at its corner.
    const auto corner = grain ({ 100, 100, 0, 0 }, 200);
    EXPECT_GT (corner.getPixelAt (100, 100).getAlpha(), 0);
    int outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            outside += (x < 100 || y < 100 || x > 101 || y > 101) && corner.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
    EXPECT_EQ (outside, 0);
}

TEST (OffLook, DeadLampsWellsAndBars)
{
    // Lamp centres (429.4, 206.3) and (472.1, 206.3), radius 3.96; wells are the slider boxes;
    // bars at 0.42 of the 7.317 px pitch: bar 0 is 270.46..273.54, the gap below it to 277.78.
    struct Row { const char* name; int x, y; C off, on; };
    const Row rows[] = {
        { "On/Off lamp: red when off, green at full vent", 430, 207, C (0xFFCC2222), C (0xFF00E03A) },
        { "SPRK lamp unlit", 472, 207, C (0xFF504818), C (0xFF504818) },
        { "VENT well", 489, 300, C (0xFF2A2C2E), C (0xFF4A90C0) },
        { "DUCT well", 70, 300, C (0xFF2A2C2E), C (0xFFC8CCD4) },
        { "vent bar", 280, 272, C (0xFF26282A), C (0xFFF1F3F6) },
        { "between bars", 280, 275, C (0xFF222426), C (0xFFF1F3F6) },
    };

    Unit off, on;
    const auto offImage = off.set (light, low, 0, 1.0f, false).paint();
    const auto onImage = on.set (light, low, 0, 1.0f, true).paint();

    // The lamps' captions stay readable on the dark grey body in the Light theme: the brightest
    // pixel of "Off" (in (408, 212, 43, 11)) is far above the lower panel's 0x22.
    int brightest = 0;
    for (int y = 212; y < 223; ++y)
        for (int x = 408; x < 451; ++x)
            brightest = juce::jmax (brightest, (int) offImage.getPixelAt (x, y).getGreen());
    EXPECT_GT (brightest, 120);

    for (const auto& row : rows)
    {
        expectColourNear (offImage.getPixelAt (row.x, row.y), row.off, 2, juce::String (row.name) + ", off");
        // The same spot in the standard look shows the probe lands where the look changed.
        expectColourNear (onImage.getPixelAt (row.x, row.y), row.on, 40, juce::String (row.name) + ", on");
    }
}

TEST (Looks, RectanglesEachLookWritesOrClears)
{
    Unit unit;
    auto& ui = unit.ui;

    // Danger writes both of its captions' rectangles...
    unit.set (light, high, 150).paint();
    expectRect (ui.dangerLabelArea, dangerLabelBox, "danger label in danger");
    expectRect (ui.autoGainArea, autoGainBox, "auto-gain switch in danger");
    expectRect (ui.ventSlatsArea, standardSlats, "danger keeps the standard slats' place");

    // ...and clears them both while the service panel covers them.
    ui.servicePanelOpen = true;
    unit.paint();
    EXPECT_TRUE (ui.dangerLabelArea.isEmpty());
    EXPECT_TRUE (ui.autoGainArea.isEmpty());
    ui.servicePanelOpen = false;

    // Switched off in danger: the switch and the label are both cleared; the sliders' wells are
    // the slider boxes; the slats' rectangle is left alone.
    unit.paint();
    unit.set (light, high, 150, 0.0f, false).paint();
    EXPECT_TRUE (ui.autoGainArea.isEmpty());
    EXPECT_TRUE (ui.dangerLabelArea.isEmpty());
    expectRect (ui.ventSliderArea, { 475.44f, 232.3408f, 28.0f, 123.2192f }, "VENT well");
    expectRect (ui.cutSliderArea, { 56.56f, 232.3408f, 28.0f, 123.2192f }, "DUCT well");
    expectRect (ui.ventSlatsArea, standardSlats, "off keeps the slats' area");

    // Retro records its own, taller slats' area; Off keeps that one too.
    unit.set (retro, low, 40).paint();
    expectRect (ui.ventSlatsArea, retroSlats, "retro slats");
    unit.set (retro, low, 40, 0.0f, false).paint();
    expectRect (ui.ventSlatsArea, retroSlats, "off after retro");

    // The caption shown at HIGH 99 survives switching off with the service panel open...
    unit.set (retro, high, 99).paint();
    expectRect (ui.dangerLabelArea, dangerLabelBox, "retro at HIGH 99");
    ui.servicePanelOpen = true;
    unit.set (retro, high, 99, 0.0f, false).paint();
    expectRect (ui.dangerLabelArea, dangerLabelBox, "off with the panel open leaves the label");
    ui.servicePanelOpen = false;

    // ...but not the Spark look, which never shows it.
    unit.set (dark, high, 99).paint();
    unit.set (dark, spark, 99).paint();
    EXPECT_TRUE (ui.dangerLabelArea.isEmpty());
    unit.set (retro, high, 98).paint();
    EXPECT_TRUE (ui.dangerLabelArea.isEmpty()) << "retro below 99";
}

TEST (Looks, AutoGainSwitchOnlyInTheDangerLook)
{
    // The DANGER MODE label is offered at HIGH 99 in the standard and Retro looks too.
    struct Row { const char* name; int theme, mode, speed; bool on; bool autoGain, label; };
    const Row rows[] = {
        { "danger", light, high, 130, true, true, true },
        { "danger in the Retro theme", retro, high, 166, true, true, true },
        { "HIGH 99, light", light, high, 99, true, false, true },
        { "HIGH 99, retro", retro, high, 99, true, false, true },
        { "spark", dark, spark, 99, true, false, false },
        { "off in danger", light, high, 130, false, false, false },
    };

    const auto centre = autoGainBox.getCentre();
    const auto label = dangerLabelBox.getCentre();

    for (const auto& row : rows)
    {
        Unit unit;
        unit.set (light, high, 150).paint(); // the switch was there a frame ago
        unit.set (row.theme, row.mode, row.speed, 0.0f, row.on).paint();
        EXPECT_EQ (unit.ui.getControlAt (centre, centre) == PanelControl::autoGainSwitch, row.autoGain) << row.name;
        EXPECT_EQ (unit.ui.getControlAt (label, label) == PanelControl::dangerLabel, row.label) << row.name;
    }
}

TEST (DangerLook, AutoGainCaptionShowsTheSwitch)
{
    // "AUTO-GAIN" is right-aligned in its box, right of the readout's last digit (which ends at
    // x = 439.1); its brightest pixel is 0xFFFF2020 at 0.92 or 0.38 over the inner panel 0xFF080000.
    auto brightest = [] (bool autoGain) {
        Unit unit;
        unit.set (light, high, 150);
        unit.ui.dangerAutoGain = autoGain;
        const auto image = unit.paint();
        int red = 0;
        for (int y = 157; y < 171; ++y)
            for (int x = 441; x < 494; ++x)
                red = juce::jmax (red, (int) image.getPixelAt (x, y).getRed());
        return red;
    };

    EXPECT_NEAR (brightest (true), 0.92 * 255 + 0.08 * 8, 12);
    EXPECT_NEAR (brightest (false), 0.38 * 255 + 0.62 * 8, 12);
}

TEST (SparkLook, CrackleByFanAndVent)
{
    const R vent (88.56f, 224.3408f, 382.88f, 139.2192f);
    // Sparks start in (vent.x + 20, vent.y + 48, vent.w - 40, vent.h - 96).
    const R starts (108.56f, 272.3408f, 342.88f, 43.2192f);

    struct Row { int speed; float vent; int count; float maxLength, thickness, alpha; };
    const Row rows[] = {
        { 0, 1.0f, 0, 0, 0, 0 },
        { 99, 0.005f, 0, 0, 0, 0 },
        { 1, 1.0f, 2, 3.1010101f, 0.7060606f, 0.3040404f },
        { 99, 1.0f, 5, 13.0f, 1.3f, 0.7f },
        { 99, 0.5f, 3, 8.0f, 1.0f, 0.25f },
    };

    for (const auto& row : rows)
        for (const auto t : { 0.0f, 0.5f, 7.3f })
        {
            const auto c = kelvane::sparks::crackle (vent, row.speed, row.vent, t);
            ASSERT_EQ (c.count, row.count) << row.speed << "/" << row.vent;
            if (row.count == 0)
                continue;

            EXPECT_NEAR (c.thickness, row.thickness, 1e-5);
            EXPECT_NEAR (c.colour.getFloatAlpha(), row.alpha, 0.005);
            EXPECT_EQ (c.colour.withAlpha (1.0f), C (0xFFFFD700));

            for (int i = 0; i < c.count; ++i)
            {
                const auto& line = c.lines[(size_t) i];
                EXPECT_GE (line.getLength(), 3.0f - 1e-4f);
                EXPECT_LE (line.getLength(), row.maxLength + 1e-4f);
                EXPECT_TRUE (starts.expanded (1e-3f).contains (line.getStart()));
            }
        }

    // A pattern holds for 0.08 of the clock, then jumps.
    auto first = [&] (float t) { return kelvane::sparks::crackle (vent, 99, 1.0f, t).lines[0]; };
    EXPECT_EQ (first (0.0f), first (0.07f));
    EXPECT_NE (first (0.0f), first (0.09f));
}

TEST (Looks, NoMistWhenOffOrInSpark)
{
    // Every particle gathered just below the body: at speed 50 and full vent a Light-theme mist
    // blob of about 28 px centred near (280, 408), in the page's margin under the casing's shadow.
    struct Row { const char* name; int mode; bool on; C page; bool mist; };
    const Row rows[] = {
        { "standard", low, true, C (0xFFE9EDF2), true },
        { "off", low, false, C (0xFFE9EDF2), false },
        { "spark", spark, true, C (0xFF0E0D0B), false },
    };

    for (const auto& row : rows)
    {
        Unit unit;
        unit.set (light, row.mode, 50, 1.0f, row.on);
        unit.gatherMist (0.5f, 0.797f);
        const auto image = unit.paint();
        bool mist = false;
        for (int y = 402; y < 413; ++y)
            for (int x = 270; x < 291; ++x)
                mist = mist || image.getPixelAt (x, y) != row.page;
        EXPECT_EQ (mist, row.mist) << row.name;
    }
}

TEST (SparkLook, LampLitAndSparksInTheVent)
{
    Unit unit;
    const auto image = unit.set (light, spark, 99, 1.0f).paint();
    const auto shake = unit.ui.shakeOffset();
    expectColourNear (image.getPixelAt (472 + juce::roundToInt (shake.x), 207 + juce::roundToInt (shake.y)), C (0xFFFFD700),
                      3, "SPRK lamp lit");

    // Each spark is a gold stroke over the slats: somewhere in the spark region a pixel turns
    // clearly more yellow than the slats' dark browns.
    int goldPixels = 0;
    for (int y = 268; y < 320; ++y)
        for (int x = 100; x < 460; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            goldPixels += p.getRed() > 90 && p.getGreen() > 70 && p.getBlue() < 40 ? 1 : 0;
        }
    EXPECT_GT (goldPixels, 5);
}

TEST (Looks, DecidedOnceDangerThenSparkThenRetroThenDark)
{
    using kelvane::Look, kelvane::Theme;
    struct Row { const char* name; kelvane::LookState state; Look look; Theme theme; };
    const Row rows[] = {
        { "nothing set", {}, Look::light, Theme::light },
        { "dark", { false, false, false, true }, Look::dark, Theme::dark },
        { "retro before dark", { false, false, true, true }, Look::retro, Theme::retro },
        { "spark over the theme", { false, true, true, false }, Look::spark, Theme::retro },
        { "danger over everything", { true, true, true, true }, Look::danger, Theme::retro },
        { "switched off keeps the look", { false, false, false, true, false }, Look::dark, Theme::dark },
    };

    for (const auto& row : rows)
    {
        const auto style = kelvane::styleFor (row.state);
        EXPECT_EQ (style.look, row.look) << row.name;
        EXPECT_EQ (style.theme, row.theme) << row.name;
        EXPECT_EQ (style.on, row.state.on) << row.name;
    }
}

TEST (Looks, ThemeShowsThroughSparkButNotDanger)
{
    // The VENT accent and the lamp bezel stay the theme's in SPARK; the spark body's dark slider
    // faces and pale captions replace the Light theme's. Danger brings its own accents and
    // captions but keeps the theme's bezel and slider faces. Captions at a slider label's 0.55
    // unless the look fixes 0.92.
    struct Row { const char* name; kelvane::LookState state; C vent, duct, bezel, track, caption, sizeLabel; };
    const Row rows[] = {
        { "light", {}, C (0xFF4A90C0), C (0xFFD08050), C (0xFF2A2E38), C (0xFFC8CCD4), C (0x8C000000), C (0xD9000000) },
        { "spark, light theme", { false, true }, C (0xFF4A90C0), C (0xFFD08050), C (0xFF2A2E38), C (0xFF080C14),
          C (0x8CFFFFFF), C (0xD9FFFFFF) },
        { "spark, retro theme", { false, true, true }, C (0xFF6A9A78), C (0xFFA07858), C (0xFF3A3630), C (0xFF2A2824),
          C (0xEBC8C0B0), C (0xD96B5B4A) },
        { "danger, dark theme", { true, false, false, true }, C (0xFFE05050), C (0xFFE05050), C (0xFF0A0C12), C (0xFF080C14),
          C (0xEBE8C0C0), C (0xD9FF6060) },
        { "danger, light theme", { true }, C (0xFFE05050), C (0xFFE05050), C (0xFF2A2E38), C (0xFFC8CCD4), C (0xEBE8C0C0),
          C (0xD9FF6060) },
        { "off, light theme", { false, false, false, false, false }, C (0xFF4A90C0), C (0xFFD08050), C (0xFF2A2E38),
          C (0xFFC8CCD4), C (0x8CFFFFFF), C (0xD9000000) },
        { "off in danger", { true, false, false, false, false }, C (0xFFE05050), C (0xFFE05050), C (0xFF2A2E38),
          C (0xFFC8CCD4), C (0xEBE8C0C0), C (0xD9FF6060) },
    };

    for (const auto& row : rows)
    {
        const auto style = kelvane::styleFor (row.state);
        EXPECT_EQ (style.parts.ventAccent, row.vent) << row.name;
        EXPECT_EQ (style.parts.ductAccent, row.duct) << row.name;
        EXPECT_EQ (style.parts.bezel, row.bezel) << row.name;
        EXPECT_EQ (style.parts.slider.track, row.track) << row.name;
        EXPECT_EQ (style.captionColour (0.55f), row.caption) << row.name;
        EXPECT_EQ (style.parts.windowSizeLabel, row.sizeLabel) << row.name;
    }
}
