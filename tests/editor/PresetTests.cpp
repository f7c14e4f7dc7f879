// Presets through the editor: the factory list, applying as host gestures, saving through the
// dialog, deleting, and what happens when the file cannot be written.
#include <gtest/gtest.h>

#include "../panel/PanelFixture.h"
#include "../presets/FileGuards.h"
#include "Messages.h"
#include "editor/PresetDialogs.h"
#include "presets/UserPresetFile.h"

namespace
{
const juce::File presetFile() { return kelvane::userPresetsFile(); }

// Every test starts from a user folder without a preset file.
struct PresetTest : ::testing::Test
{
    void SetUp() override { presetFile().getParentDirectory().deleteRecursively(); }
    void TearDown() override { presetFile().getParentDirectory().deleteRecursively(); }

    void writePresetFile (const char* text)
    {
        presetFile().getParentDirectory().createDirectory();
        presetFile().replaceWithText (text);
    }

    static void setParameters (HostedProcessor& host, float speed, float mode, float vent, float shape, bool on)
    {
        host.set ("speed", speed);
        host.set ("mode", mode);
        host.set ("vent", vent);
        host.set ("shape", shape);
        host.set ("enabled", on ? 1.0f : 0.0f);
    }
};

// The message an alert window shows, read from the label it keeps for screen readers.
juce::String messageOf (const juce::AlertWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText();
    return {};
}

// Dialogs need a screen; without one (the plain test run) these are skipped, and the suite runs
// them again under a virtual X server.
struct PresetDialog : PresetTest
{
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display";
        PresetTest::SetUp();
    }
};

juce::StringArray namesIn (const KelvaneUI& ui)
{
    juce::StringArray names;
    for (const auto& preset : ui.presetList)
        names.add (preset.name);
    return names;
}
} // namespace

TEST_F (PresetTest, WithoutAFileTheListHoldsTheFactoryPresets)
{
    OpenWindow window;
    EXPECT_EQ (namesIn (window.panel()).joinIntoString ("|"), "SUBTLE AIR|ICE BLAST|STOP CALLING ME");
    EXPECT_EQ (window.panel().numFactoryPresets, 3);
    EXPECT_EQ (window.panel().selectedPresetIndex, -1);
}

TEST_F (PresetTest, UserPresetsFollowTheFactoryOnes)
{
    writePresetFile (R"(<Other><Preset name="Mine" speed="120" mode="1" vent="0.4" shape="0.2" enabled="1"/></Other>)");
    OpenWindow window;
    EXPECT_EQ (namesIn (window.panel()).joinIntoString ("|"), "SUBTLE AIR|ICE BLAST|STOP CALLING ME|Mine");
    EXPECT_EQ (window.panel().numFactoryPresets, 3);
}

TEST_F (PresetTest, ApplyingIsOneGesturePerParameterInOrder)
{
    OpenWindow window;
    window.host.set ("theme", 1.0f);
    HostLog log;
    window.host.processor.addListener (&log);
    window.panel().onPresetSelected (0);
    window.host.processor.removeListener (&log);

    const juce::StringArray expected { gesture (speedIndex, 25.0f / 166.0f), gesture (modeIndex, 0.0f), gesture (ventIndex, 1.0f),
                                       gesture (shapeIndex, 0.0f), gesture (enabledIndex, 1.0f) };
    EXPECT_EQ (log.joined(), expected.joinIntoString ("|"));
    EXPECT_EQ (window.host.get ("theme"), 1.0f) << "a preset never touches the theme";
    EXPECT_EQ (window.panel().selectedPresetIndex, 0);
}

TEST_F (PresetTest, AppliedValues)
{
    writePresetFile (R"(<UserPresets>
                          <Preset name="Danger in MED" speed="120" mode="1" vent="0.5" shape="0.25" enabled="1"/>
                          <Preset name="Wild" speed="500" mode="9" vent="2" shape="-3" enabled="0"/>
                        </UserPresets>)");

    // Speeds after one mirror tick, which pulls the fan back to 99 outside HIGH.
    struct Row { int index; float speed, mode, vent, shape, enabled, speedAfterTick; };
    const Row rows[] = {
        { 0, 25, 0, 1.0f, 0.0f, 1, 25 },
        { 1, 99, 0, 1.0f, 0.47f, 1, 99 },   // the duct snaps to its 0.01 step
        { 2, 100, 2, 1.0f, 0.5f, 1, 100 },  // danger in HIGH stays
        { 3, 120, 1, 0.5f, 0.25f, 1, 99 },
        { 4, 166, 3, 1.0f, 0.0f, 0, 99 },   // out-of-range numbers end inside the ranges
    };

    for (const auto& row : rows)
    {
        OpenWindow window;
        window.host.set ("mode", 0.0f);
        window.panel().onPresetSelected (row.index);
        EXPECT_EQ (window.host.get ("speed"), row.speed) << row.index;
        EXPECT_EQ (window.host.get ("mode"), row.mode) << row.index;
        EXPECT_FLOAT_EQ (window.host.get ("vent"), row.vent) << row.index;
        EXPECT_FLOAT_EQ (window.host.get ("shape"), row.shape) << row.index;
        EXPECT_EQ (window.host.get ("enabled"), row.enabled) << row.index;

        window.editor->mirrorParameters();
        EXPECT_EQ (window.host.get ("speed"), row.speedAfterTick) << row.index;
    }
}

TEST_F (PresetTest, IndicesOutsideTheListChangeNothing)
{
    OpenWindow window;
    window.panel().onPresetSelected (1);

    for (int index : { -1, 3, 1000 })
    {
        HostLog log;
        window.host.processor.addListener (&log);
        window.panel().onPresetSelected (index);
        window.host.processor.removeListener (&log);
        EXPECT_TRUE (log.events.isEmpty()) << index;
        EXPECT_EQ (window.panel().selectedPresetIndex, 1) << index;
    }
}

TEST_F (PresetTest, SavingStoresTheCurrentSettingsUnderTheCleanedName)
{
    OpenWindow window;
    window.panel().onPresetSelected (1);
    setParameters (window.host, 45.0f, 1.0f, 0.5f, 0.25f, true);
    window.editor->savePresetNamed ("  Warm  ");

    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "\r\n"
                           "<UserPresets>\r\n"
                           "  <Preset name=\"Warm\" speed=\"45\" mode=\"1\" vent=\"0.5\" shape=\"0.25\" enabled=\"1\"/>\r\n"
                           "</UserPresets>\r\n";
    EXPECT_EQ (bytesOf (presetFile()), bytesOf (expected)) << presetFile().loadFileAsString();
    EXPECT_EQ (namesIn (window.panel())[3], "Warm");
    EXPECT_EQ (window.panel().selectedPresetIndex, -1) << "saving refreshes the list";

    // The same name again is another entry, the newer one last.
    setParameters (window.host, 120.0f, 2.0f, 1.0f, 0.0f, false);
    window.editor->savePresetNamed ("Warm");
    const auto saved = kelvane::readUserPresets (presetFile());
    ASSERT_TRUE (saved.has_value());
    ASSERT_EQ (saved->size(), 2u);
    EXPECT_EQ ((*saved)[1].name, "Warm");
    EXPECT_EQ ((*saved)[1].speed, 120);
    EXPECT_EQ ((*saved)[1].mode, 2);
    EXPECT_FALSE ((*saved)[1].enabled);
    EXPECT_EQ (window.panel().presetList.size(), 5u);
}

TEST_F (PresetTest, NamesThatCleanToNothingSaveNothing)
{
    OpenWindow window;
    for (const char* typed : { "", "    ", "\x01\x02\t", "\x1b[0m" })
        window.editor->savePresetNamed (typed);

    EXPECT_FALSE (presetFile().exists());
    EXPECT_EQ (window.panel().presetList.size(), 3u);
}

TEST_F (PresetTest, DeletingUserPresetsOnly)
{
    writePresetFile (R"(<UserPresets><Preset name="Only"/></UserPresets>)");
    OpenWindow window;
    const auto before = presetFile().loadFileAsString();

    for (int index : { 2, -1, 4 })
    {
        window.panel().onDeletePreset (index);
        EXPECT_EQ (window.panel().presetList.size(), 4u) << index;
        EXPECT_EQ (presetFile().loadFileAsString(), before) << index;
    }

    window.panel().selectedPresetIndex = 3;
    window.panel().onDeletePreset (3);
    EXPECT_EQ (window.panel().presetList.size(), 3u);
    EXPECT_EQ (window.panel().selectedPresetIndex, -1);
    EXPECT_EQ (bytesOf (presetFile()), bytesOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserPresets/>\r\n"));
}

TEST_F (PresetTest, AFailedWriteKeepsTheListAndTheOldFile)
{
    writePresetFile (R"(<UserPresets><Preset name="Old"/></UserPresets>)");
    const auto before = bytesOf (presetFile());
    OpenWindow window;

    {
        ScopedFileSizeLimit full ((rlim_t) before.getSize());
        window.editor->savePresetNamed ("New");
        window.editor->deletePreset (3);
    }

    EXPECT_EQ (bytesOf (presetFile()), before);
    EXPECT_EQ (namesIn (window.panel()).joinIntoString ("|"), "SUBTLE AIR|ICE BLAST|STOP CALLING ME|New")
        << "the window keeps both changes";
}

TEST_F (PresetDialog, AFailedWriteTellsTheUser)
{
    writePresetFile (R"(<UserPresets><Preset name="Old"/></UserPresets>)");
    OpenWindow window;

    {
        ScopedFileSizeLimit full ((rlim_t) presetFile().getSize());
        window.editor->savePresetNamed ("New");
    }

    auto* notice = dynamic_cast<juce::AlertWindow*> (findWindow ("Preset not saved"));
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (messageOf (*notice).contains (presetFile().getFullPathName())) << messageOf (*notice);
    finishModal (*notice, 0);
    EXPECT_EQ (findWindow ("Preset not saved"), nullptr);

    window.editor->savePresetNamed ("Fine again");
    EXPECT_EQ (findWindow ("Preset not saved"), nullptr) << "a write that works says nothing";
}

TEST_F (PresetDialog, TheDialogAsksForANameAndSavesOnlyOnSave)
{
    OpenWindow window;
    window.host.set ("speed", 60.0f);

    struct Row { int result; const char* typed; size_t presetsAfter; };
    const Row rows[] = { { SavePresetDialog::cancelResult, "Not me", 3 }, { SavePresetDialog::saveResult, " Typed ", 4 } };

    for (const auto& row : rows)
    {
        window.panel().onSavePreset();
        auto* dialog = dynamic_cast<SavePresetDialog*> (findWindow ("Save Preset"));
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (messageOf (*dialog).endsWith ("Enter a name for this preset:")) << messageOf (*dialog);
        EXPECT_EQ (dialog->getNumButtons(), 2);

        // The name field is where typing goes when the window gets the keyboard.
        auto& field = dialog->nameField();
        EXPECT_EQ (field.getText(), "");
        EXPECT_EQ (dialog->createKeyboardFocusTraverser()->getDefaultComponent (dialog), &field);

        field.setText (row.typed);
        finishModal (*dialog, row.result);
        EXPECT_EQ (findWindow ("Save Preset"), nullptr) << "the dialog deletes itself";
        EXPECT_EQ (window.panel().presetList.size(), row.presetsAfter) << row.typed;
    }

    EXPECT_EQ (window.panel().presetList.back().name, "Typed");
    EXPECT_EQ (window.panel().presetList.back().speed, 60);
}

TEST_F (PresetDialog, ReturnInTheNameFieldSavesAndEscapeCancels)
{
    OpenWindow window;
    struct Row { int key; const char* typed; size_t presetsAfter; };
    const Row rows[] = { { juce::KeyPress::escapeKey, "Escaped", 3 }, { juce::KeyPress::returnKey, "Returned", 4 } };

    for (const auto& row : rows)
    {
        window.panel().onSavePreset();
        auto* dialog = dynamic_cast<SavePresetDialog*> (findWindow ("Save Preset"));
        ASSERT_NE (dialog, nullptr);

        juce::StringArray buttons;
        for (auto* child : dialog->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button->getButtonText());
        EXPECT_EQ (buttons.joinIntoString ("|"), "Save|Cancel");

        // The key goes to the focused field first, which passes it on to the window.
        const juce::KeyPress key (row.key);
        dialog->nameField().setText (row.typed);
        EXPECT_FALSE (dialog->nameField().keyPressed (key));
        EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (key));
        deliverPendingMessages();

        EXPECT_EQ (findWindow ("Save Preset"), nullptr);
        EXPECT_EQ (window.panel().presetList.size(), row.presetsAfter);
    }

    EXPECT_EQ (window.panel().presetList.back().name, "Returned");
}

TEST_F (PresetDialog, TheDialogOutlivingTheWindowDoesNothing)
{
    auto window = std::make_unique<OpenWindow>();
    window->panel().onSavePreset();
    auto* dialog = dynamic_cast<SavePresetDialog*> (findWindow ("Save Preset"));
    ASSERT_NE (dialog, nullptr);

    window->editor.reset(); // the host closes the window
    dialog->nameField().setText ("Orphan");
    finishModal (*dialog, SavePresetDialog::saveResult);

    EXPECT_EQ (findWindow ("Save Preset"), nullptr);
    EXPECT_FALSE (presetFile().exists());
}
