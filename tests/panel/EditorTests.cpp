// The editor as the bridge: bindings as host gestures, the mode rule and the 30 Hz mirror step.
#include <gtest/gtest.h>

#include "PanelFixture.h"


TEST (EditorBindings, EveryCallbackIsOneCompleteGesture)
{
    struct Row { const char* name; std::function<void (KelvaneUI&)> fire; juce::String expected; };
    const Row rows[] = {
        { "speed", [] (KelvaneUI& ui) { ui.onSpeedChange (42); }, gesture (speedIndex, 42.0f / 166.0f) },
        { "speed clamped", [] (KelvaneUI& ui) { ui.onSpeedChange (400); }, gesture (speedIndex, 1.0f) },
        { "theme", [] (KelvaneUI& ui) { ui.onThemeChange (2); }, gesture (themeIndex, 1.0f) },
        { "theme clamped", [] (KelvaneUI& ui) { ui.onThemeChange (-3); }, gesture (themeIndex, 0.0f) },
        { "vent", [] (KelvaneUI& ui) { ui.onVentChange (0.25f); }, gesture (ventIndex, 0.25f) },
        { "duct", [] (KelvaneUI& ui) { ui.onCutChange (1.7f); }, gesture (shapeIndex, 1.0f) },
        { "off", [] (KelvaneUI& ui) { ui.onEnabledChange (false); }, gesture (enabledIndex, 0.0f) },
        { "mode", [] (KelvaneUI& ui) { ui.onModeChange (1); }, gesture (modeIndex, 1.0f / 3.0f) },
    };

    for (const auto& row : rows)
    {
        OpenWindow window;
        HostLog log;
        window.host.processor.addListener (&log);
        row.fire (window.panel());
        window.host.processor.removeListener (&log);
        EXPECT_EQ (log.events.joinIntoString ("|"), row.expected) << row.name;
    }
}

TEST (EditorBindings, ModeRuleKeepsTheDangerRangeForHigh)
{
    struct Row { int speedBefore, modeChosen, modeAfter, speedAfter; };
    const Row rows[] = { { 120, 1, 1, 99 }, { 120, 2, 2, 120 }, { 120, 7, 3, 99 }, { 80, 0, 0, 80 }, { 100, -2, 0, 99 } };

    for (const auto& row : rows)
    {
        OpenWindow window;
        window.host.set ("mode", 2);
        window.host.set ("speed", (float) row.speedBefore);
        window.panel().onModeChange (row.modeChosen);
        EXPECT_EQ (window.host.get ("mode"), (float) row.modeAfter) << row.modeChosen;
        EXPECT_EQ (window.host.get ("speed"), (float) row.speedAfter) << row.modeChosen;
    }
}

TEST (EditorBindings, OtherActions)
{
    OpenWindow window;
    auto& ui = window.panel();
    ui.onDangerAutoGainChange (true);
    EXPECT_TRUE (window.host.processor.dangerAutoGain.load());

    window.host.set ("vent", 0.37f);
    EXPECT_FLOAT_EQ (ui.getVentMix(), 0.37f);

    double freqs[] = { 100.0, 8000.0 }, mags[] = { 0.0, 0.0 };
    ui.computeResponse (freqs, mags, 2, 99, 2, 0.0f);
    double direct[] = { 0.0, 0.0 };
    window.host.processor.dsp.getMagnitudesForParams (99, 2, 0.0f, freqs, direct, 2);
    EXPECT_EQ (mags[0], direct[0]);
    EXPECT_EQ (mags[1], direct[1]);
    EXPECT_GT (mags[1], 2.0); // the presence boost at 8 kHz
}

TEST (EditorMirror, AutomationPresetsAndEdgeCases)
{
    OpenWindow window;
    auto& ui = window.panel();
    auto& host = window.host;

    // Host automation of speed 150 in LOW: pulled back to 99 with a gesture, within one tick.
    HostLog log;
    host.set ("mode", 0);
    host.set ("speed", 150);
    host.processor.addListener (&log);
    window.editor->mirrorParameters();
    host.processor.removeListener (&log);
    EXPECT_EQ (host.get ("speed"), 99.0f);
    EXPECT_EQ (ui.speed, 99);
    EXPECT_EQ (log.events.joinIntoString ("|"), gesture (speedIndex, 99.0f / 166.0f));

    // Danger begins: the flag is set this tick, the shown speed follows on the next one.
    host.set ("mode", 2);
    host.set ("speed", 120);
    window.editor->mirrorParameters();
    EXPECT_TRUE (ui.dangerMode);
    EXPECT_EQ (ui.speed, 99);
    window.editor->mirrorParameters();
    EXPECT_EQ (ui.speed, 120);

    // And ends: one tick at 100.
    host.set ("speed", 60);
    window.editor->mirrorParameters();
    EXPECT_FALSE (ui.dangerMode);
    EXPECT_EQ (ui.speed, 100);
    window.editor->mirrorParameters();
    EXPECT_EQ (ui.speed, 60);

    // A vent between steps snaps to 0.46 and reaches the panel.
    ui.onVentChange (0.4571f);
    EXPECT_FLOAT_EQ (host.get ("vent"), 0.46f);
    EXPECT_TRUE (window.editor->mirrorParameters());
    EXPECT_FLOAT_EQ (ui.vent, 0.46f);

    // Nothing changed: no repaint requested.
    EXPECT_FALSE (window.editor->mirrorParameters());

    // Themes, SPARK with its previous mode, the switch and the auto-gain flag.
    host.set ("theme", 2);
    host.set ("mode", 1);
    window.sync();
    host.set ("mode", 3);
    host.set ("enabled", 0.0f);
    host.processor.dangerAutoGain = true;
    EXPECT_TRUE (window.editor->mirrorParameters());
    EXPECT_TRUE (ui.isRetroTheme);
    EXPECT_FALSE (ui.isDarkTheme);
    EXPECT_EQ (ui.mode, 3);
    EXPECT_EQ (ui.previousMode, 1);
    EXPECT_FALSE (ui.isOn);
    EXPECT_TRUE (ui.dangerAutoGain);
    window.editor->mirrorParameters();
    EXPECT_EQ (ui.previousMode, 1) << "SPARK to SPARK changes nothing";
}

TEST (EditorMirror, HostPositionIsCopiedWithoutRepaint)
{
    OpenWindow window;
    window.sync();
    window.host.processor.hostBpm = 0.0f;
    window.host.processor.hostPpqPosition = 12.5;
    EXPECT_FALSE (window.editor->mirrorParameters());
    EXPECT_EQ (window.panel().hostBpm, 0.0f);
    EXPECT_EQ (window.panel().hostPpqPosition, 12.5);
}

// How the window reads the preference files is SettingsFiles' table; here, that the size choice
// resizes the window and writes the file.
TEST (EditorWindow, TheScaleChoiceResizesAndIsRemembered)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("OstrelleKelvane");
    const auto scaleFile = folder.getChildFile ("scale.txt");
    folder.deleteRecursively();

    HostedProcessor host;
    Kelvane2AudioProcessorEditor editor (host.processor);
    EXPECT_EQ (editor.getWidth(), 560);
    EXPECT_EQ (editor.getHeight(), 420);
    editor.getPanel().onScaleChange (1);
    EXPECT_EQ (editor.getWidth(), 700);
    EXPECT_EQ (editor.getHeight(), 525);
    EXPECT_EQ (editor.getPanel().scaleIndex, 1);
    EXPECT_EQ (scaleFile.getSize(), 1);
    EXPECT_EQ (scaleFile.loadFileAsString(), "1");
    editor.getPanel().onScaleChange (0);
    EXPECT_EQ (editor.getWidth(), 560);
    EXPECT_EQ (scaleFile.loadFileAsString(), "0");

    editor.getPanel().onTooltipsChange (true);
    EXPECT_EQ (folder.getChildFile ("tooltips.txt").loadFileAsString(), "1");
}

TEST (EditorWindow, OpensAndClosesManyTimesKeepingTheState)
{
    HostedProcessor host;
    host.set ("speed", 77);
    host.processor.dangerAutoGain = true;

    for (int i = 0; i < 25; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (host.processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto* ours = dynamic_cast<Kelvane2AudioProcessorEditor*> (editor.get());
        ASSERT_NE (ours, nullptr);
        ours->mirrorParameters();
        EXPECT_EQ (ours->getPanel().speed, 77);
        EXPECT_TRUE (ours->getPanel().dangerAutoGain);
        EXPECT_EQ (ours->getPanel().selectedPresetIndex, -1);
        ours->createComponentSnapshot (ours->getLocalBounds());
    }

    EXPECT_EQ (host.get ("speed"), 77.0f);
}
