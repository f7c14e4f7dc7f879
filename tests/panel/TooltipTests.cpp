// Hover tooltips: the control under the pointer, the one-second rest by the millisecond counter,
// the hiding rules, where the box goes near the edges and its colours in each look.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "panel/TooltipBox.h"

namespace
{
using P = juce::Point<float>;
using R = juce::Rectangle<float>;

// A Small window in LOW at speed 0 (nothing trembles), painted so every control is recorded.
struct HoverWindow : OpenWindow
{
    HoverWindow()
    {
        sync();
        snapshot();
        panel().tooltipsEnabled = true;
    }

    void moveTo (P p) { panel().mouseMove (mouseEventAt (panel(), p)); }
};

const P overFan { 300, 150 }, overVent { 489.44f, 263.15f }, overNothing { 5, 400 };
} // namespace

TEST (Tooltips, ShowAfterOneSecondOfRest)
{
    HoverWindow window;
    auto& ui = window.panel();
    window.moveTo (overFan);
    ASSERT_EQ (ui.hoveredControl, PanelControl::fan);
    const auto start = ui.hoverStartMs;

    EXPECT_FALSE (ui.updateTooltip (start + 999));
    EXPECT_FALSE (ui.tooltipVisible);
    EXPECT_TRUE (ui.updateTooltip (start + 1000));
    EXPECT_TRUE (ui.tooltipVisible);
    EXPECT_EQ (ui.tooltipText, "Fan speed. Drag up/down to increase air boost. Click the strip in the panel for precise control.");
    EXPECT_FALSE (ui.updateTooltip (start + 1033)) << "shown once, then the tick goes on as usual";

    // Moving within the fan keeps it; onto another control starts the wait again.
    window.moveTo (overFan + P (40, 10));
    EXPECT_TRUE (ui.tooltipVisible);
    window.moveTo (overVent);
    EXPECT_EQ (ui.hoveredControl, PanelControl::ventSlider);
    EXPECT_FALSE (ui.tooltipVisible);
    EXPECT_TRUE (ui.tooltipText.isEmpty());
    EXPECT_TRUE (ui.updateTooltip (ui.hoverStartMs + 1000));
    EXPECT_EQ (ui.tooltipText, "Dry/wet mix. All the way down: no effect. All the way up: full processing.");

    // An empty spot or leaving the panel hides it.
    window.moveTo (overNothing);
    EXPECT_FALSE (ui.tooltipVisible);
    EXPECT_EQ (ui.hoveredControl, PanelControl::none);
    window.moveTo (overFan);
    ui.updateTooltip (ui.hoverStartMs + 5000);
    ui.mouseExit (mouseEventAt (ui, { -5, -5 }));
    EXPECT_FALSE (ui.tooltipVisible);
    EXPECT_EQ (ui.hoveredControl, PanelControl::none);
}

TEST (Tooltips, CounterWrapAroundAndTheSwitch)
{
    HoverWindow window;
    auto& ui = window.panel();
    window.moveTo (overFan);

    // The counter wraps after 49.7 days: the unsigned difference still measures the rest.
    ui.hoverStartMs = 0xFFFFFF00u;
    EXPECT_FALSE (ui.updateTooltip (0x000002E7u)); // 999 ms later
    EXPECT_TRUE (ui.updateTooltip (0x000002E8u));  // 1000 ms later

    // Off: nothing is shown, while the pointer is still followed.
    ui.tooltipVisible = false;
    ui.tooltipText.clear();
    ui.tooltipsEnabled = false;
    EXPECT_FALSE (ui.updateTooltip (ui.hoverStartMs + 60000));
    EXPECT_FALSE (ui.tooltipVisible);
    window.moveTo (overVent);
    EXPECT_EQ (ui.hoveredControl, PanelControl::ventSlider);

    // Switched on after a long rest: shown on the next tick.
    ui.tooltipsEnabled = true;
    EXPECT_TRUE (ui.updateTooltip (ui.hoverStartMs + 4000));
    EXPECT_TRUE (ui.tooltipVisible);

    // A tooltip left shown with no control under the pointer goes on the next tick, on or off.
    ui.hoveredControl = PanelControl::none;
    ui.tooltipsEnabled = false;
    EXPECT_TRUE (ui.updateTooltip (ui.hoverStartMs + 4100));
    EXPECT_FALSE (ui.tooltipVisible);
    EXPECT_TRUE (ui.tooltipText.isEmpty());
}

TEST (Tooltips, TextsByControlAndLook)
{
    KelvaneUI ui;
    ui.stopTimer();
    EXPECT_EQ (ui.getTooltipText (PanelControl::cutSlider),
               "Duct. Sweeps a broad bell dip from 1.5 kHz down to 300 Hz to tame low-mids. The readout shows the center frequency.");
    ui.dangerMode = true;
    EXPECT_EQ (ui.getTooltipText (PanelControl::cutSlider),
               "Duct. In danger mode: 0-50% narrows the band, 50-100% sweeps it upward.");

    struct Row { int control; const char* text; };
    const Row rows[] = {
        { PanelControl::onOffLamp, "On/off. When on, the effect is active; when off, the signal passes through unchanged." },
        { PanelControl::modeLow, "LOW: Gentle presence around 14kHz." },
        { PanelControl::modeMed, "MEDIUM: Balanced presence around 11kHz." },
        { PanelControl::modeHigh, "HIGH: Forward presence around 8kHz." },
        { PanelControl::windowSize, "Window size: Small or Large." },
        { PanelControl::panelButton, "Open the panel for EQ curve, presets, and options." },
        { PanelControl::eqCurve, "Live frequency response. Reflects current settings and vent mix." },
        { PanelControl::tooltipsOption, "Show tooltips when hovering over controls for more than a second." },
        { PanelControl::highQualityOption,
          "HQ: oversampled saturation, so no harmonics fold back into the highs. Adds about 1.3 ms of latency." },
        { PanelControl::dangerLabel, "DANGER MODE: Tube saturation with sculpting control." },
        { PanelControl::sparkLamp, "SPARK MODE: Dynamic high-frequency enhancement. Reveals air and detail already in the "
                                   "signal. Fan speed controls intensity." },
        { PanelControl::autoGainSwitch, "" },
        { PanelControl::none, "" },
        { 7, "" },
        { 99, "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (ui.getTooltipText (row.control), row.text) << row.control;
}

TEST (Tooltips, BoxStaysInsideTheMargins)
{
    struct Row { const char* name; R bounds; P pointer; float textWidth; R expected; };
    const Row rows[] = {
        { "beside the pointer", { 0, 0, 560, 420 }, { 200, 200 }, 100, { 210, 208, 108, 63 } },
        { "long text is capped at 160", { 0, 0, 560, 420 }, { 200, 200 }, 400, { 210, 208, 160, 63 } },
        // right limit 554: 510 + 108 passes it, so the box flips to 500 - 108 - 6
        { "flips left near the right edge", { 0, 0, 560, 420 }, { 500, 200 }, 100, { 386, 208, 108, 63 } },
        { "exactly at the right limit stays", { 0, 0, 560, 420 }, { 436, 200 }, 100, { 446, 208, 108, 63 } },
        // bottom limit 414: lifted to end 4 px above it, 10 px above the window's edge
        { "lifted near the bottom", { 0, 0, 560, 420 }, { 200, 380 }, 100, { 210, 347, 108, 63 } },
        { "bottom-right corner", { 0, 0, 700, 525 }, { 690, 515 }, 100, { 576, 452, 108, 63 } },
        { "pointer above and left of the margin", { 0, 0, 560, 420 }, { -50, -50 }, 100, { 10, 10, 108, 63 } },
        { "flipped past the left margin", { 0, 0, 100, 420 }, { 50, 20 }, 100, { 10, 28, 108, 63 } },
        { "lifted past the top margin", { 0, 0, 560, 60 }, { 20, 20 }, 100, { 30, 10, 108, 63 } },
    };

    for (const auto& row : rows)
    {
        const auto box = kelvane::tooltip::boxFor (row.bounds, row.pointer, row.textWidth);
        EXPECT_EQ (box, row.expected) << row.name << ": " << box.toString();
    }
}

TEST (Tooltips, DrawnLastInTheColoursOfTheLook)
{
    struct Row { const char* name; int mode, speed; float vent; int theme; juce::uint32 background; };
    const Row rows[] = {
        { "danger", 2, 120, 0.0f, 0, 0xFF1A0808 },
        { "spark", 3, 0, 1.0f, 2, 0xFF18170F },
        { "retro", 0, 0, 1.0f, 2, 0xFF2A2520 },
        { "dark", 0, 0, 1.0f, 1, 0xFF0E1218 },
        { "light", 0, 0, 1.0f, 0, 0xFFE4E8EC },
    };

    for (const auto& row : rows)
    {
        OpenWindow window;
        window.host.set ("mode", (float) row.mode);
        window.host.set ("speed", (float) row.speed);
        window.host.set ("vent", row.vent); // vent 0: the danger unit does not tremble
        window.host.set ("theme", (float) row.theme);
        window.sync();
        auto& ui = window.panel();
        ui.tooltipsEnabled = true;
        ui.tooltipVisible = true;
        ui.tooltipText = "Window size: Small or Large.";
        ui.lastMousePos = { 300, 150 }; // over the display: the box covers the readout

        // The short text leaves the box's right padding clear.
        const auto textWidth = juce::Font (10.0f).getStringWidthFloat (ui.tooltipText);
        const auto box = kelvane::tooltip::boxFor ({ 0, 0, 560, 420 }, ui.lastMousePos, textWidth);
        const auto image = window.snapshot();
        const auto inside = image.getPixelAt (juce::roundToInt (box.getRight() - 2.5f), juce::roundToInt (box.getCentreY()));
        expectColourNear (inside, juce::Colour (row.background), 1, row.name);

        ui.tooltipsEnabled = false;
        const auto hidden = window.snapshot().getPixelAt (juce::roundToInt (box.getRight() - 2.5f),
                                                          juce::roundToInt (box.getCentreY()));
        EXPECT_NE (hidden.getARGB(), inside.getARGB()) << row.name << ": switched off, no box";
    }

    const auto light = kelvane::styleFor ({}).tooltip;
    EXPECT_EQ (light.text.getARGB(), 0xFF202428u);
    EXPECT_EQ (light.border.getARGB(), juce::Colour (0xFFA0A8B0).withAlpha (0.5f).getARGB());
    const auto retro = kelvane::styleFor ({ false, false, true, true }).tooltip;
    EXPECT_EQ (retro.border.getARGB(), juce::Colour (0xFF6B5B4A).withAlpha (0.4f).getARGB()) << "retro before dark";
}
