// Where the drawing puts every control, for both window sizes, against values worked out by hand.
#include <gtest/gtest.h>

#include "../support/Rectangles.h"
#include "PanelFixture.h"
#include "panel/PanelLayout.h"

namespace
{
using R = juce::Rectangle<float>;

struct Expected
{
    bool large;
    R body, fan, panelButton, dangerLabel;
    R modes[3];
    R onOff, spark, duct, vent, slats, windowSize;
    R eqCurve, speedStrip;
    float titleRight;
};

const Expected sizes[] = {
    { false,
      { 26.56f, 56.44f, 506.88f, 329.12f },
      { 52.56f, 78.44f, 454.88f, 111.9008f },
      { 60.56f, 86.44f, 42.0f, 95.9008f },
      { 415.44f, 170.3408f, 78.0f, 14.0f },
      { { 66.56f, 198.3408f, 112.83467f, 18.0f }, { 180.39467f, 198.3408f, 112.83467f, 18.0f },
        { 294.22933f, 198.3408f, 112.83467f, 18.0f } },
      { 408.064f, 198.3408f, 42.688f, 18.0f },
      { 450.752f, 198.3408f, 42.688f, 18.0f },
      { 56.56f, 232.3408f, 28.0f, 123.2192f },
      { 475.44f, 232.3408f, 28.0f, 123.2192f },
      { 104.56f, 268.3408f, 350.88f, 51.2192f },
      { 510.0f, 408.0f, 48.0f, 10.0f },
      { 114.56f, 81.44f, 225.5504f, 71.9008f },
      { 140.56f, 157.3408f, 199.5504f, 14.0f },
      544.0f },
    { true,
      { 29.36f, 62.74f, 641.28f, 421.52f },
      { 55.36f, 84.74f, 589.28f, 143.3168f },
      { 63.36f, 92.74f, 42.0f, 127.3168f },
      { 552.64f, 208.0568f, 78.0f, 14.0f },
      { { 69.36f, 236.0568f, 148.67467f, 18.0f }, { 219.03467f, 236.0568f, 148.67467f, 18.0f },
        { 368.70933f, 236.0568f, 148.67467f, 18.0f } },
      { 518.384f, 236.0568f, 56.128f, 18.0f },
      { 574.512f, 236.0568f, 56.128f, 18.0f },
      { 59.36f, 270.0568f, 28.0f, 184.2032f },
      { 612.64f, 270.0568f, 28.0f, 184.2032f },
      { 107.36f, 306.0568f, 485.28f, 112.2032f },
      { 650.0f, 513.0f, 48.0f, 10.0f },
      { 117.36f, 87.74f, 303.5024f, 103.3168f },
      { 143.36f, 195.0568f, 277.5024f, 14.0f },
      684.0f },
};
} // namespace

TEST (PanelLayout, RecordedRectanglesForBothWindowSizes)
{
    for (const auto& e : sizes)
    {
        OpenWindow window (e.large);
        window.host.set ("mode", 2);
        window.host.set ("speed", 99);
        window.sync();
        window.snapshot();
        auto& ui = window.panel();

        expectRect (ui.bodyBounds, e.body, "body");
        expectRect (ui.fanArea, e.fan, "fan area");
        expectRect (ui.panelButtonArea, e.panelButton, "panel button");
        expectRect (ui.dangerLabelArea, e.dangerLabel, "DANGER MODE label at HIGH 99");
        for (size_t i = 0; i < 3; ++i)
            expectRect (ui.modeButtonAreas[i], e.modes[i], "mode button");
        expectRect (ui.onOffLampArea, e.onOff, "On/Off lamp");
        expectRect (ui.sparkLampArea, e.spark, "SPRK lamp");
        expectRect (ui.cutSliderArea, e.duct, "DUCT slider");
        expectRect (ui.ventSliderArea, e.vent, "VENT slider");
        expectRect (ui.ventSlatsArea, e.slats, "vent slats");
        expectRect (ui.windowSizeArea, e.windowSize, "window-size label");

        // The theme labels: 14 high, 6 apart, ending at the title's right edge.
        EXPECT_NEAR (ui.themeLabelAreas[2].getRight(), e.titleRight, 0.01);
        EXPECT_NEAR (ui.themeLabelAreas[1].getRight() + 6, ui.themeLabelAreas[2].getX(), 0.01);
        EXPECT_NEAR (ui.themeLabelAreas[0].getRight() + 6, ui.themeLabelAreas[1].getX(), 0.01);
        for (const auto& label : ui.themeLabelAreas)
        {
            EXPECT_NEAR (label.getY(), 13.0f, 0.01);
            EXPECT_NEAR (label.getHeight(), 14.0f, 0.01);
        }
        EXPECT_NEAR (ui.titleHotspot.getX(), 14.0f, 0.01);
        EXPECT_NEAR (ui.titleHotspot.getY(), 10.0f, 0.01);
        EXPECT_NEAR (ui.titleHotspot.getHeight(), 20.0f, 0.01);

        ui.servicePanelOpen = true;
        window.snapshot();
        expectRect (ui.eqCurveArea, e.eqCurve, "EQ curve");
        expectRect (ui.speedStripArea, e.speedStrip, "SPEED strip");
        EXPECT_TRUE (ui.dangerLabelArea.isEmpty()) << "no label while the service panel is open";

        // Small window: selector right under the title; Large: just above the Tooltips row.
        if (e.large)
            EXPECT_NEAR (ui.presetSelectorArea.getBottom() + 1 + 3 + 1, ui.tooltipsOptionArea.getY(), 0.01);
        else
            EXPECT_NEAR (ui.presetSelectorArea.getY(), e.eqCurve.getY() + 14 + 2 + 1, 0.01);
        EXPECT_LT (ui.tooltipsOptionArea.getBottom(), ui.aboutArea.getY());
    }
}

TEST (PanelLayout, LabelOnlyAtHighNinetyNine)
{
    struct Row { int mode, speed; bool label; };
    const Row rows[] = { { 2, 99, true }, { 2, 98, false }, { 1, 99, false }, { 0, 99, false } };

    for (const auto& row : rows)
    {
        OpenWindow window;
        window.host.set ("mode", (float) row.mode);
        window.host.set ("speed", (float) row.speed);
        window.sync();
        window.snapshot();
        EXPECT_EQ (! window.panel().dangerLabelArea.isEmpty(), row.label) << row.mode << "/" << row.speed;
    }
}

TEST (PanelLayout, DangerBoxesForBothWindowSizes)
{
    struct Row { R body, readout, autoGain; };
    const Row rows[] = {
        // Readout 0.55 of the readout span (392.88) wide from 0.45 of it; the switch 13 high right above the caption.
        { sizes[0].body, { 287.356f, 84.44f, 216.084f, 99.9008f }, { 415.44f, 157.3408f, 78.0f, 13.0f } },
        { sizes[1].body, { 350.636f, 90.74f, 290.004f, 131.3168f }, { 552.64f, 195.0568f, 78.0f, 13.0f } },
    };

    for (const auto& row : rows)
    {
        const auto l = kelvane::layout::bodyLayout (row.body);
        expectRect (l.dangerReadout, row.readout, "danger readout");
        expectRect (l.autoGain, row.autoGain, "auto-gain switch");
    }
}

TEST (PanelLayout, VentBarsAndLouvresByOpening)
{
    // Vent areas: Small (88.56, 224.3408, 382.88, 139.2192), Large (91.36, 262.0568, 517.28, 200.2032).
    const R smallVent (88.56f, 224.3408f, 382.88f, 139.2192f), largeVent (91.36f, 262.0568f, 517.28f, 200.2032f);

    struct Row { const char* name; bool retro; R vent; float share; float x, w, pitch, thickness, firstTop; };
    const Row rows[] = {
        // Seven bars in (vent.x + 16, vent.y + 44, vent.w - 32, vent.h - 88), 10 px in from either side.
        { "small, shut", false, smallVent, 0.45f, 114.56f, 330.88f, 7.3170286f, 3.2926629f, 270.3529829f },
        { "small, open", false, smallVent, 0.15f, 114.56f, 330.88f, 7.3170286f, 1.0975543f, 271.4505371f },
        { "large, shut", false, largeVent, 0.45f, 117.36f, 465.28f, 16.0290286f, 7.2130629f, 310.4647829f },
        { "large, open", false, largeVent, 0.15f, 117.36f, 465.28f, 16.0290286f, 2.4043543f, 312.8691371f },
        // Ten louvres in (vent.x + 11, vent.y + 36, vent.w - 22, vent.h - 72), 5 px in from either side.
        { "retro small, shut", true, smallVent, 0.38f, 104.56f, 350.88f, 6.72192f, 2.5543296f, 262.4245952f },
        { "retro large, shut", true, largeVent, 0.38f, 107.36f, 485.28f, 12.82032f, 4.8717216f, 302.0310992f },
        { "retro large, open", true, largeVent, 0.16f, 107.36f, 485.28f, 12.82032f, 2.0512512f, 303.4413344f },
    };

    for (const auto& row : rows)
    {
        const auto bars = row.retro ? kelvane::layout::retroLouvres (row.vent, row.share)
                                    : kelvane::layout::ventBars (row.vent, row.share);
        EXPECT_EQ (bars.count, row.retro ? 10 : 7) << row.name;
        EXPECT_NEAR (bars.pitch, row.pitch, 1e-4) << row.name;
        EXPECT_NEAR (bars.thickness, row.thickness, 1e-4) << row.name;
        expectRect (bars.bar (0), { row.x, row.firstTop, row.w, row.thickness }, row.name);
        EXPECT_NEAR (bars.bar (bars.count - 1).getY(), row.firstTop + (float) (bars.count - 1) * row.pitch, 1e-3) << row.name;

        // The glow fills 40% of the opening under a bar, 3 px in from its ends.
        expectRect (bars.glowBelow (0), { row.x + 3, row.firstTop + row.thickness, row.w - 6, 0.4f * (row.pitch - row.thickness) },
                    row.name);
    }
}
