// Pointer and keyboard gestures on the painted panel, seen from the host: every change arrives as
// one complete begin/set/end gesture. Press positions come from the Small window's recorded
// rectangles (worked out by hand in LayoutTests):
//   mode buttons y 198.34..216.34: LOW x 66.56..179.39 (centre 122.98), MED 180.39..293.23
//   (centre 236.81), HIGH 294.23..407.06; On/Off lamp 408.06..450.75; SPRK lamp 450.75..493.44;
//   fan area y 78.44..190.34; OPEN button centre (81.56, 134.39); DANGER MODE label centre
//   (454.44, 177.34); DUCT slider x 56.56..84.56 and VENT slider x 475.44..503.44, both
//   y 232.34..355.56 (h 123.2192); slats y 268.34..319.56 (h 51.2192); Small/Large label (510, 408, 48, 10);
//   title "K" from (14, 10); Retro label ends at x 544, y 13..27; with the service panel open the
//   SPEED strip is x 140.56..340.11 (w 199.5504), y 157.34..171.34, the Tooltips option
//   (348.11, 124.34, 155.33, 14), ABOUT (348.11, 142.34, 155.33, 14), the preset selector from y 98.44.
#include <gtest/gtest.h>

#include "PanelFixture.h"

namespace
{
using P = juce::Point<float>;

struct UnitState
{
    int mode = 0, speed = 0;
    float vent = 1.0f, duct = 0.0f;
    bool on = true, panelOpen = false;
    int theme = 0, previousMode = -1; // previousMode >= 0: the unit was in that mode before SPARK
};

// The window painted once in the given state, so every rectangle is recorded.
struct PaintedWindow : OpenWindow
{
    explicit PaintedWindow (const UnitState& s)
    {
        if (s.previousMode >= 0)
        {
            host.set ("mode", (float) s.previousMode);
            sync();
        }
        host.set ("mode", (float) s.mode);
        host.set ("speed", (float) s.speed);
        host.set ("vent", s.vent);
        host.set ("shape", s.duct);
        host.set ("enabled", s.on ? 1.0f : 0.0f);
        host.set ("theme", (float) s.theme);
        sync();
        panel().servicePanelOpen = s.panelOpen;
        panel().animTime = 0.0f;
        snapshot();
        host.processor.addListener (&log);
    }

    ~PaintedWindow() { host.processor.removeListener (&log); }

    HostLog log;
};

constexpr float speedStep = 1.0f / 166.0f;
const UnitState low40 { 0, 40 }, med0 { 1, 0 }, high99 { 2, 99 }, high98 { 2, 98 }, med99 { 1, 99 }, danger130 { 2, 130 };

struct PressRow
{
    const char* name;
    UnitState state;
    P at;
    juce::String host;
};
} // namespace

TEST (Gestures, PressesReachTheHostAsCompleteGestures)
{
    const UnitState off { 0, 40, 1.0f, 0.0f, false }, spark { 3, 40, 1.0f, 0.0f, true, false, 0, 1 };
    const UnitState vent05 { 0, 0, 0.5f }, vent049 { 0, 0, 0.49f };
    const PressRow rows[] = {
        { "MED button", low40, { 236.81f, 207.34f }, gesture (modeIndex, 1.0f / 3.0f) },
        { "gap, nearer MED", low40, { 179.95f, 207.34f }, gesture (modeIndex, 1.0f / 3.0f) },
        { "gap, nearer LOW", med0, { 179.6f, 207.34f }, gesture (modeIndex, 0.0f) },
        { "3.9 px left of LOW", med0, { 62.66f, 207.34f }, gesture (modeIndex, 0.0f) },
        { "4.1 px left of LOW", med0, { 62.46f, 207.34f }, "" },
        { "1.9 px above MED", low40, { 236.81f, 196.44f }, gesture (modeIndex, 1.0f / 3.0f) },
        { "2.1 px below MED", low40, { 236.81f, 218.44f }, "" },
        { "On/Off lamp from 0.5 empties the mix", vent05, { 429.41f, 207.34f }, gesture (ventIndex, 0.0f) },
        { "On/Off lamp from 0.49 fills it", vent049, { 429.41f, 207.34f }, gesture (ventIndex, 1.0f) },
        { "SPRK lamp enters SPARK", low40, { 472.1f, 207.34f }, gesture (modeIndex, 1.0f) },
        { "SPRK lamp 3.9 px beyond its edge", low40, { 497.34f, 207.34f }, gesture (modeIndex, 1.0f) },
        { "SPRK lamp while off", off, { 472.1f, 207.34f }, "" },
        { "SPRK lamp in SPARK returns to MED", spark, { 472.1f, 207.34f }, gesture (modeIndex, 1.0f / 3.0f) },
        { "SPRK lamp from danger: speed 99, then SPARK", danger130, { 472.1f, 207.34f },
          gestures ({ gesture (speedIndex, 99 * speedStep), gesture (modeIndex, 1.0f) }) },
        { "title letter at HIGH 99 enters danger", high99, { 16, 20 }, gesture (speedIndex, 100 * speedStep) },
        { "title letter at HIGH 98", high98, { 16, 20 }, "" },
        { "title letter at MED 99", med99, { 16, 20 }, "" },
        { "title letter in danger leaves it", danger130, { 16, 20 }, gesture (speedIndex, 99 * speedStep) },
        { "DANGER MODE label at HIGH 99", high99, { 454.44f, 177.34f }, gesture (speedIndex, 100 * speedStep) },
        { "DANGER MODE label in danger", danger130, { 454.44f, 177.34f }, gesture (speedIndex, 99 * speedStep) },
        { "no label at MED 99: a fan press", med99, { 454.44f, 177.34f }, "" },
        { "Retro label", low40, { 540, 20 }, gesture (themeIndex, 1.0f) },
        { "Retro label in SPARK", spark, { 540, 20 }, "" },
        { "VENT slider at a quarter from the top", low40, { 489.44f, 263.1456f }, gesture (ventIndex, 0.75f) },
        { "DUCT slider at three quarters down", low40, { 70.56f, 324.7552f }, gesture (shapeIndex, 0.25f) },
        { "slats: a press alone changes nothing", low40, { 280, 290 }, "" },
        { "fan area: a press alone changes nothing", low40, { 300, 150 }, "" },
        { "SPEED strip at 60%", { 0, 40, 1, 0, true, true }, { 260.29f, 164 }, gesture (speedIndex, 59 * speedStep) },
        { "SPEED strip at 60% in danger", { 2, 130, 1, 0, true, true }, { 260.29f, 164 }, gesture (speedIndex, 140 * speedStep) },
        { "mode buttons work with the panel open", { 0, 40, 1, 0, true, true }, { 350.65f, 207.34f },
          gesture (modeIndex, 2.0f / 3.0f) },
    };

    for (const auto& row : rows)
    {
        PaintedWindow window (row.state);
        click (window.panel(), row.at);
        EXPECT_EQ (window.log.joined(), row.host) << row.name;
    }
}

TEST (Gestures, PanelMembersChangeBeforeTheHostHears)
{
    // Danger entry: the panel shows 100 and the flag at once; the editor's mirror agrees on its tick.
    PaintedWindow entering (high99);
    click (entering.panel(), { 16, 20 });
    EXPECT_TRUE (entering.panel().dangerMode);
    EXPECT_EQ (entering.panel().speed, 100);
    entering.sync();
    EXPECT_TRUE (entering.panel().dangerMode);
    EXPECT_EQ (entering.host.get ("mode"), 2.0f) << "danger is never a mode of its own";

    // SPARK from danger: the flag drops and the fan is at its top before the mode changes.
    PaintedWindow sparking (danger130);
    juce::String order;
    auto& ui = sparking.panel();
    const auto editorSpeed = ui.onSpeedChange;
    const auto editorMode = ui.onModeChange;
    ui.onSpeedChange = [&] (int s) { order << "speed " << s << " danger " << (int) ui.dangerMode << ";"; editorSpeed (s); };
    ui.onModeChange = [&] (int m) { order << "mode " << m << ";"; editorMode (m); };
    click (ui, { 472.1f, 207.34f });
    EXPECT_EQ (order, "speed 99 danger 0;mode 3;");
    sparking.sync();
    EXPECT_EQ (sparking.host.get ("mode"), 3.0f);
    EXPECT_EQ (sparking.host.get ("speed"), 99.0f);

    // The OPEN button opens and closes the service panel; the host hears nothing.
    PaintedWindow opening (low40);
    int toggles = 0;
    opening.panel().onServicePanelToggle = [&] { ++toggles; };
    click (opening.panel(), { 81.56f, 134.39f });
    EXPECT_TRUE (opening.panel().servicePanelOpen);
    opening.snapshot();
    click (opening.panel(), { 81.56f, 134.39f });
    EXPECT_FALSE (opening.panel().servicePanelOpen);
    EXPECT_EQ (toggles, 2);
    EXPECT_EQ (opening.log.joined(), "");
}

TEST (Gestures, SizeLabelAndServicePanelOptions)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("OstrelleKelvane");
    folder.deleteRecursively(); // no preferences left by other tests: tooltips start off, the window Small

    PaintedWindow window ({ 0, 40, 1, 0, true, true });
    auto& ui = window.panel();
    int abouts = 0;
    ui.onShowAbout = [&] { ++abouts; };

    click (ui, { 534, 413 });
    EXPECT_EQ (window.editor->getWidth(), 700);
    EXPECT_EQ (ui.scaleIndex, 1);
    EXPECT_EQ (folder.getChildFile ("scale.txt").loadFileAsString(), "1");

    window.setLarge (false);
    window.snapshot();
    click (ui, { 425.78f, 131.34f });
    EXPECT_TRUE (ui.tooltipsEnabled);
    EXPECT_EQ (folder.getChildFile ("tooltips.txt").loadFileAsString(), "1");

    // Switching tooltips off hides a shown one at once.
    ui.tooltipVisible = true;
    ui.tooltipText = "shown";
    click (ui, { 425.78f, 131.34f });
    EXPECT_FALSE (ui.tooltipsEnabled);
    EXPECT_FALSE (ui.tooltipVisible);
    EXPECT_TRUE (ui.tooltipText.isEmpty());
    EXPECT_EQ (folder.getChildFile ("tooltips.txt").loadFileAsString(), "0");

    click (ui, { 425.78f, 149.34f });
    EXPECT_EQ (abouts, 1);

    // HQ shares the Tooltips row: the row's right 36 % after a 3 px gap, the height of a button row.
    const auto options = ui.tooltipsOptionArea.getUnion (ui.highQualityOptionArea);
    EXPECT_NEAR (options.getX(), ui.aboutArea.getX(), 0.01);
    EXPECT_NEAR (options.getRight(), ui.aboutArea.getRight(), 0.01);
    EXPECT_NEAR (ui.highQualityOptionArea.getX() - ui.tooltipsOptionArea.getRight(), 3.0f, 0.01);
    EXPECT_NEAR (ui.highQualityOptionArea.getWidth(), 0.36f * (options.getWidth() - 3.0f), 0.01);
    EXPECT_EQ (ui.highQualityOptionArea.getY(), ui.tooltipsOptionArea.getY());
    EXPECT_NEAR (ui.highQualityOptionArea.getHeight(), 14.0f, 0.01);

    click (ui, { 490.0f, 131.34f });
    EXPECT_TRUE (ui.highQualityEnabled);
    EXPECT_TRUE (window.host.processor.highQuality.load());
    EXPECT_GT (window.host.processor.getLatencySamples(), 0);
    EXPECT_FALSE (ui.tooltipsEnabled);
    click (ui, { 490.0f, 131.34f });
    EXPECT_FALSE (window.host.processor.highQuality.load());
    EXPECT_EQ (window.host.processor.getLatencySamples(), 0);

    EXPECT_EQ (window.log.joined(), "") << "none of these is a parameter";
}

namespace
{
struct DragRow
{
    const char* name;
    UnitState state;
    P from;
    std::vector<P> path;
    bool shift;
    juce::String host;
};
} // namespace

TEST (Gestures, DragsInTheirRanges)
{
    const UnitState vent02 { 0, 0, 0.2f }, vent075 { 0, 0, 0.75f };
    const UnitState strip { 0, 40, 1, 0, true, true }, stripDanger { 2, 130, 1, 0, true, true };
    const P fan { 300, 150 };
    const DragRow rows[] = {
        // Fan: 170 px sweep the range, 34 px up from 40 is 19.8 steps, with Shift 4.95.
        { "fan up 34 px", low40, fan, { { 300, 116 } }, false, gesture (speedIndex, 60 * speedStep) },
        { "fan up 34 px with Shift", low40, fan, { { 300, 116 } }, true, gesture (speedIndex, 45 * speedStep) },
        { "fan far up stops at 99", low40, fan, { { 300, -50 } }, false, gesture (speedIndex, 99 * speedStep) },
        { "fan far down stops at 0", low40, fan, { { 300, 400 } }, false, gesture (speedIndex, 0.0f) },
        { "fan back to where it started", low40, fan, { { 300, 116 }, { 300, 150 } }, false,
          gestures ({ gesture (speedIndex, 60 * speedStep), gesture (speedIndex, 40 * speedStep) }) },
        // In danger 170 px span 166 steps: 34 px is 33.2; the range stays 100..166.
        { "danger fan up 34 px", danger130, fan, { { 300, 116 } }, false, gesture (speedIndex, 163 * speedStep) },
        { "danger fan far down stops at 100", danger130, fan, { { 300, 400 } }, false, gesture (speedIndex, 100 * speedStep) },
        { "danger fan far up stops at 166", danger130, fan, { { 300, -50 } }, false, gesture (speedIndex, 1.0f) },
        { "fan with the service panel open", strip, { 110, 185 }, { { 110, 100 } }, false, "" },
        // Slats are relative: up by half their height adds 0.5, whole height from 0.2 clamps at 1.
        { "slats up half their height", vent02, { 280, 300 }, { { 280, 274.3904f } }, false, gesture (ventIndex, 0.7f) },
        { "slats up their whole height", vent02, { 280, 300 }, { { 280, 248.7808f } }, false, gesture (ventIndex, 1.0f) },
        { "slats down", vent02, { 280, 300 }, { { 280, 310.24384f } }, false, gesture (ventIndex, 0.0f) },
        // The VENT slider is absolute; moves of 0.005 or less (0.616 px) are ignored.
        { "VENT slider: 0.5 px is inside the dead band", vent075, { 489.44f, 263.1456f }, { { 489.44f, 263.6456f } }, false, "" },
        { "VENT slider: 0.7 px is beyond it", vent075, { 489.44f, 263.1456f }, { { 489.44f, 263.8456f } }, false,
          gesture (ventIndex, 0.744319f) },
        { "VENT slider to the bottom", low40, { 489.44f, 263.1456f }, { { 489.44f, 500 } }, false,
          gestures ({ gesture (ventIndex, 0.75f), gesture (ventIndex, 0.0f) }) },
        { "DUCT slider to the top", low40, { 70.56f, 324.7552f }, { { 70.56f, 232.3408f } }, false,
          gestures ({ gesture (shapeIndex, 0.25f), gesture (shapeIndex, 1.0f) }) },
        { "SPEED strip dragged past its right end", strip, { 260.29f, 164 }, { { 400, 164 } }, false,
          gestures ({ gesture (speedIndex, 59 * speedStep), gesture (speedIndex, 99 * speedStep) }) },
        { "SPEED strip in danger past its left end", stripDanger, { 260.29f, 164 }, { { 100, 164 } }, false,
          gestures ({ gesture (speedIndex, 140 * speedStep), gesture (speedIndex, 100 * speedStep) }) },
        { "a press on nothing drags nothing", low40, { 5, 400 }, { { 5, 300 } }, false, "" },
    };

    for (const auto& row : rows)
    {
        PaintedWindow window (row.state);
        auto& ui = window.panel();
        press (ui, row.from);
        for (auto p : row.path)
            dragTo (ui, p, row.shift);
        ui.mouseUp (mouseEventAt (ui, row.path.back()));
        EXPECT_EQ (window.log.joined(), row.host) << row.name;
    }
}

TEST (Gestures, ReleaseEndsSliderDragsButKeepsTheFanArmed)
{
    PaintedWindow window (low40);
    auto& ui = window.panel();
    click (ui, { 489.44f, 263.1456f });
    EXPECT_FALSE (ui.ventDragging);
    dragTo (ui, { 489.44f, 300 });
    EXPECT_EQ (window.log.joined(), gesture (ventIndex, 0.75f)) << "no drag after the release";

    click (ui, { 300, 150 });
    EXPECT_TRUE (ui.fanPressArmed);
    EXPECT_EQ (ui.speedAtPress, 40);
    EXPECT_EQ (ui.pressPos, P (300, 150));
}

TEST (Gestures, NothingAnswersBeforeTheFirstPaint)
{
    KelvaneUI ui;
    ui.stopTimer();
    ui.setSize (560, 420);
    ui.isOn = true;
    ui.speed = 30;
    int fired = 0;
    ui.onModeChange = [&] (int) { ++fired; };
    ui.onSpeedChange = [&] (int) { ++fired; };
    ui.onVentChange = [&] (float) { ++fired; };
    ui.onThemeChange = [&] (int) { ++fired; };

    for (auto p : { P { 0, 0 }, P { 1, 1 }, P { 200, 200 } })
    {
        press (ui, p);
        dragTo (ui, p + P (0, -100));
    }
    EXPECT_EQ (fired, 0);
    EXPECT_EQ (ui.speedAtPress, 30);
    EXPECT_EQ (ui.pressPos, P (200, 200));
    EXPECT_FALSE (ui.fanPressArmed);
}

TEST (Gestures, AutoGainSwitchOnlyInDanger)
{
    // The danger look draws AUTO-GAIN right above the DANGER MODE label: (415.44, 157.34, 78, 13).
    const P caption { 454.44f, 163.84f };
    PaintedWindow danger (danger130);
    click (danger.panel(), caption);
    EXPECT_TRUE (danger.host.processor.dangerAutoGain.load());
    EXPECT_TRUE (danger.panel().dangerAutoGain);
    click (danger.panel(), caption);
    EXPECT_FALSE (danger.host.processor.dangerAutoGain.load());
    EXPECT_EQ (danger.log.joined(), "") << "a processor flag, not a parameter";

    // At HIGH 99 there is no switch: the same spot is the fan's display.
    PaintedWindow edge (high99);
    click (edge.panel(), caption);
    EXPECT_FALSE (edge.host.processor.dangerAutoGain.load());
    EXPECT_TRUE (edge.panel().fanPressArmed);

    // A switch recorded by a frame drawn in danger does not answer once danger has ended.
    KelvaneUI ui;
    ui.stopTimer();
    ui.autoGainScreenArea = { 300, 100, 60, 12 };
    int fired = 0;
    ui.onDangerAutoGainChange = [&] (bool) { ++fired; };
    click (ui, { 310, 105 });
    EXPECT_EQ (fired, 0);
}

TEST (TypedEntry, VentAndDuctValues)
{
    struct Row { const char* name; int target; juce::String typed; float expected; bool applies; };
    const Row rows[] = {
        { "vent 50", 1, "50", 0.5f, true },
        { "vent 150 caps at 1", 1, "150", 1.0f, true },
        { "vent 0", 1, "0", 0.0f, true },
        { "vent typed as 4 digits keeps 3", 1, "0071", 0.07f, true },
        { "vent empty changes nothing", 1, "", 0.0f, false },
        { "duct 300 Hz is fully down", 2, "300", 1.0f, true },
        { "duct below 300 Hz", 2, "120", 1.0f, true },
        { "duct 999 Hz", 2, "999", 0.252551f, true },
        { "duct 671 Hz", 2, "671", 0.499834f, true },
    };

    for (const auto& row : rows)
    {
        PaintedWindow window ({ 0, 0, 0.3f, 0.6f });
        auto& ui = window.panel();
        const P zone = row.target == 1 ? P (489.44f, 350) : P (70.56f, 350);
        ui.mouseDoubleClick (mouseEventAt (ui, zone, {}, 2));
        ASSERT_EQ (ui.pctTarget, row.target) << row.name;
        ASSERT_TRUE (ui.pctEditor.isVisible());

        ui.pctEditor.selectAll();
        ui.pctEditor.insertTextAtCaret (row.typed);
        ui.textEditorReturnKeyPressed (ui.pctEditor);

        const auto index = row.target == 1 ? ventIndex : shapeIndex;
        EXPECT_EQ (window.log.joined(), row.applies ? gesture (index, row.expected) : juce::String()) << row.name;
        EXPECT_EQ (ui.pctTarget, 0);
        EXPECT_FALSE (ui.pctEditor.isVisible());
    }
}

TEST (TypedEntry, FieldShowsTheValueWhereTheSliderPrintsIt)
{
    PaintedWindow window ({ 0, 0, 0.3f, 0.0f });
    auto& ui = window.panel();

    // The value line is the slider's bottom strip: y from 343.56 to 354.56 for both sliders.
    ui.mouseDoubleClick (mouseEventAt (ui, { 489.44f, 343.4f }, {}, 2));
    EXPECT_EQ (ui.pctTarget, 0) << "above the value line";
    ui.mouseDoubleClick (mouseEventAt (ui, { 489.44f, 354.7f }, {}, 2));
    EXPECT_EQ (ui.pctTarget, 0) << "below it";

    ui.mouseDoubleClick (mouseEventAt (ui, { 489.44f, 350 }, {}, 2));
    EXPECT_EQ (ui.pctTarget, 1);
    EXPECT_EQ (ui.pctEditor.getText(), "30");
    EXPECT_EQ (ui.pctEditor.getBounds(), juce::Rectangle<int> (473, 342, 32, 15));

    // The untouched duct field shows 1500 Hz and applies as 0.
    ui.textEditorEscapeKeyPressed (ui.pctEditor);
    ui.mouseDoubleClick (mouseEventAt (ui, { 70.56f, 350 }, {}, 2));
    EXPECT_EQ (ui.pctTarget, 2);
    EXPECT_EQ (ui.pctEditor.getText(), "1500");
    ui.textEditorFocusLost (ui.pctEditor);
    EXPECT_EQ (window.log.joined(), gesture (shapeIndex, 0.0f));

    // A duct of 0.5 shows its centre, 671 Hz.
    ui.cut = 0.5f;
    ui.mouseDoubleClick (mouseEventAt (ui, { 70.56f, 350 }, {}, 2));
    EXPECT_EQ (ui.pctEditor.getText(), "671");
}

TEST (TypedEntry, DoubleClickPressesSetTheValueFirst)
{
    PaintedWindow window ({ 0, 0, 0.3f, 0.0f });
    auto& ui = window.panel();
    const P line { 489.44f, 350 }; // 1 - (350 - 232.3408) / 123.2192 = 0.0451
    click (ui, line);
    click (ui, line);
    ui.mouseDoubleClick (mouseEventAt (ui, line, {}, 2));
    EXPECT_EQ (window.log.joined(), gesture (ventIndex, 0.045123f)) << "the second press is inside the dead band";
    EXPECT_EQ (ui.pctEditor.getText(), "5");
}

TEST (TypedEntry, EscapeCancelsAndAPressElsewhereCommits)
{
    PaintedWindow window ({ 0, 40, 0.3f, 0.0f });
    auto& ui = window.panel();

    ui.mouseDoubleClick (mouseEventAt (ui, { 489.44f, 350 }, {}, 2));
    ui.pctEditor.setText ("80");
    ui.textEditorEscapeKeyPressed (ui.pctEditor);
    ui.textEditorFocusLost (ui.pctEditor); // hiding the field takes its focus: nothing more may happen
    EXPECT_EQ (window.log.joined(), "");
    EXPECT_FLOAT_EQ (ui.vent, 0.3f);

    ui.mouseDoubleClick (mouseEventAt (ui, { 489.44f, 350 }, {}, 2));
    ui.pctEditor.setText ("80");
    click (ui, { 300, 150 }); // on the fan
    EXPECT_EQ (window.log.joined(), gesture (ventIndex, 0.8f));
    EXPECT_FALSE (ui.pctEditor.isVisible());
}

TEST (KeyboardFocus, OnlyTheOpenEntryFieldTakesTheKeyboard)
{
    // Hosts drive their transport from the keyboard: the window must not take it on a click.
    OpenWindow window;
    auto& ui = window.panel();
    EXPECT_FALSE (window.editor->getWantsKeyboardFocus());
    EXPECT_FALSE (ui.getWantsKeyboardFocus());
    EXPECT_FALSE (ui.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (window.editor->getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (ui.pctEditor.getWantsKeyboardFocus());
    EXPECT_FALSE (ui.pctEditor.isVisible()) << "closed until a double-click opens it";

    // The About overlay and its OK button leave the keyboard alone too.
    window.editor->showAboutOverlay();
    auto* about = window.editor->getAboutOverlay();
    ASSERT_NE (about, nullptr);
    for (juce::Component* c : { (juce::Component*) about, (juce::Component*) &about->okButton })
    {
        EXPECT_FALSE (c->getWantsKeyboardFocus());
        EXPECT_FALSE (c->getMouseClickGrabsKeyboardFocus());
    }
}
