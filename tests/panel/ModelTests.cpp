// The panel model: hit-testing in its order of rules and the vibration offset.
#include <gtest/gtest.h>

#include "panel/KelvaneUI.h"

namespace
{
using R = juce::Rectangle<float>;
using P = juce::Point<float>;

// A panel with every control recorded at a place of its own, and a few overlaps to test the order.
struct Recorded
{
    // The rectangles are plain numbers chosen for the tests, so hit-testing is checked without
    // painting the panel first.
    Recorded()
    {
        // With the timer stopped, no tick can change the panel while a test reads it.
        ui.stopTimer();
        // Spans x 0 to 400 and y 0 to 100, so it lies under the panel button, the service panel's
        // controls, the auto-gain switch and the danger label. A point on one of those gets the
        // right answer only if its rule comes before the fan's.
        ui.fanArea = { 0, 0, 400, 100 };
        ui.panelButtonArea = { 10, 10, 40, 80 };
        ui.speedStripArea = { 100, 80, 100, 10 };
        ui.tooltipsOptionArea = { 250, 60, 30, 10 };
        // Starts at x 283 while the tooltips option ends at 280, which leaves a 3 px gap for the
        // row at x 281.5.
        ui.highQualityOptionArea = { 283, 60, 17, 10 };
        ui.aboutArea = { 250, 75, 50, 10 };
        ui.presetSelectorArea = { 250, 10, 50, 40 };
        ui.eqCurveArea = { 100, 10, 100, 60 };
        ui.titleHotspot = { 0, -20, 10, 10 };
        ui.autoGainArea = { 320, 60, 78, 13 };
        ui.dangerLabelArea = { 320, 73, 78, 14 };
        ui.themeLabelAreas = { R { 300, -20, 30, 14 }, R { 336, -20, 30, 14 }, R { 372, -20, 30, 14 } };
        ui.windowSizeArea = { 500, 400, 48, 10 };
        // The buttons share edges at x 60 and x 110. Rectangles are half-open, so x 60 belongs to
        // the second button alone, and x 160 to none.
        ui.modeButtonAreas = { R { 10, 110, 50, 18 }, R { 60, 110, 50, 18 }, R { 110, 110, 50, 18 } };
        ui.onOffLampArea = { 170, 110, 20, 18 };
        // The lamp answers up to 4 px outside this rectangle, so its reach is x 196 to 224 and y
        // 106 to 132: 223.9 hits and 224.1 misses.
        ui.sparkLampArea = { 200, 110, 20, 18 };
        ui.cutSliderArea = { 10, 140, 28, 100 };
        ui.ventSliderArea = { 360, 140, 28, 100 };
    }

    KelvaneUI ui;
};
} // namespace

TEST (HitTesting, RulesInOrder)
{
    struct Row { const char* name; bool panelOpen; P body; int expected; };
    const Row rows[] = {
        { "fan with the panel closed", false, { 150, 40 }, PanelControl::fan },
        { "fan area under an open service panel", true, { 220, 40 }, PanelControl::none },
        { "EQ curve", true, { 150, 40 }, PanelControl::eqCurve },
        { "EQ curve ignored while closed", false, { 150, 40 }, PanelControl::fan },
        { "SPEED strip swallows", true, { 150, 85 }, PanelControl::none },
        { "tooltips option", true, { 260, 65 }, PanelControl::tooltipsOption },
        { "HQ option", true, { 290, 65 }, PanelControl::highQualityOption },
        { "the gap between the options", true, { 281.5f, 65 }, PanelControl::none },
        { "ABOUT swallows", true, { 260, 80 }, PanelControl::none },
        { "preset selector swallows", true, { 260, 20 }, PanelControl::none },
        { "title letter", false, { 5, -15 }, PanelControl::none },
        { "auto-gain switch", false, { 330, 65 }, PanelControl::autoGainSwitch },
        { "danger label", false, { 330, 80 }, PanelControl::dangerLabel },
        { "theme label", false, { 340, -15 }, PanelControl::none },
        { "panel button", false, { 20, 20 }, PanelControl::panelButton },
        { "panel button with the panel open", true, { 20, 20 }, PanelControl::panelButton },
        { "LOW", false, { 10, 110 }, PanelControl::modeLow },
        { "MED (half-open edge)", false, { 60, 127.9f }, PanelControl::modeMed },
        { "HIGH", true, { 159.9f, 115 }, PanelControl::modeHigh },
        { "right edge is outside", false, { 160, 115 }, PanelControl::none },
        { "On/Off lamp", false, { 175, 115 }, PanelControl::onOffLamp },
        { "SPRK lamp", false, { 210, 115 }, PanelControl::sparkLamp },
        { "SPRK lamp, 4 px out", false, { 223.9f, 106.1f }, PanelControl::sparkLamp },
        { "SPRK lamp, just beyond reach", false, { 224.1f, 115 }, PanelControl::none },
        { "DUCT slider", false, { 20, 200 }, PanelControl::cutSlider },
        { "VENT slider", true, { 370, 200 }, PanelControl::ventSlider },
        { "nothing", false, { 300, 300 }, PanelControl::none },
    };

    for (const auto& row : rows)
    {
        // A new panel for each row, so no state carries over from the row before.
        Recorded r;
        r.ui.servicePanelOpen = row.panelOpen;
        // Both coordinate spaces get the same point here, as on a panel that is not shaking. The
        // next test gives them different points.
        EXPECT_EQ (r.ui.getControlAt (row.body, row.body), row.expected) << row.name;
    }
}

TEST (HitTesting, WindowSizeUsesComponentCoordinatesAndEmptyRecordsMatchNothing)
{
    Recorded r;
    // The body has moved under the pointer, the label has not.
    EXPECT_EQ (r.ui.getControlAt ({ 510, 405 }, { 507, 403 }), PanelControl::windowSize);
    // The first point is left of the label's edge at x 500 and the second is inside it, so a hit
    // by the second point alone must not count.
    EXPECT_EQ (r.ui.getControlAt ({ 495, 405 }, { 510, 405 }), PanelControl::none);

    Recorded emptyLamp;
    // Zero width at the lamp's usual place. Widened by 4 px it would cover x 196 to 204 and catch
    // the point below, so emptiness has to be checked before the reach is added.
    emptyLamp.ui.sparkLampArea = { 200, 110, 0, 18 };
    EXPECT_EQ (emptyLamp.ui.getControlAt ({ 200, 115 }, { 200, 115 }), PanelControl::none);

    // Nothing has been recorded on this panel. The origin is among the points because a default
    // rectangle lies there, empty.
    KelvaneUI fresh;
    fresh.stopTimer();
    for (auto p : { P { 0, 0 }, P { 100, 100 }, P { 300, 200 } })
        EXPECT_EQ (fresh.getControlAt (p, p), PanelControl::none);
}

TEST (Vibration, OffsetTable)
{
    struct Row { const char* name; int mode, speed; float vent; bool danger; float t, dx, dy; };
    // The non-zero rows follow x = A sin(14 t) and y = A / 2 sin(17 t + 1.2): t 0.1 gives angles
    // 1.4 and 2.9, t 0.3 gives 4.2 and 6.3. The two zero rows use t 0.4, where neither sine is
    // zero, so the stillness must come from the amplitude.
    const Row rows[] = {
        { "HIGH 99 full vent", 2, 99, 1.0f, false, 0.1f, 0.2f * std::sin (1.4f), 0.1f * std::sin (2.9f) },
        { "MED 85 half vent", 1, 85, 0.5f, false, 0.1f, 0.0095462f * std::sin (1.4f), 0.5f * 0.0095462f * std::sin (2.9f) },
        { "LOW 95", 0, 95, 1.0f, false, 0.3f, 0.01104f * std::sin (4.2f), 0.5f * 0.01104f * std::sin (6.3f) },
        { "danger 133", 2, 133, 1.0f, true, 0.1f, 0.276314f * std::sin (1.4f), 0.5f * 0.276314f * std::sin (2.9f) },
        { "speed 0", 2, 0, 1.0f, false, 0.4f, 0.0f, 0.0f },
        { "vent 0", 2, 99, 0.0f, false, 0.4f, 0.0f, 0.0f },
        { "SPARK at 99 shakes like LOW", 3, 99, 1.0f, false, 0.1f, 0.016f * std::sin (1.4f), 0.008f * std::sin (2.9f) },
    };

    for (const auto& row : rows)
    {
        KelvaneUI ui;
        ui.stopTimer();
        ui.mode = row.mode;
        ui.speed = row.speed;
        ui.vent = row.vent;
        ui.dangerMode = row.danger;
        // Set directly rather than by ticks, so the phase is exactly the row's t.
        ui.animTime = row.t;
        const auto offset = ui.shakeOffset();
        EXPECT_NEAR (offset.x, row.dx, 1e-5) << row.name;
        EXPECT_NEAR (offset.y, row.dy, 1e-5) << row.name;
    }
}

TEST (PanelTimer, ClockAdvancesWithTheFan)
{
    KelvaneUI ui;
    ui.stopTimer();
    // Called by hand, so exactly one tick passes.
    ui.timerCallback();
    EXPECT_NEAR (ui.animTime, 0.025f, 1e-7);
    ui.speed = 99;
    ui.timerCallback();
    // The clock accumulates: 0.025 from the first tick plus 0.125 at speed 99, five times the
    // first step.
    EXPECT_NEAR (ui.animTime, 0.025f + 0.125f, 1e-6);
}
