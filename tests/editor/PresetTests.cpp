// Presets through the editor: the factory list, applying as host gestures, saving through the
// dialog, deleting, and what happens when the file cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

#include "../panel/PanelFixture.h"
#include "../presets/FileGuards.h"
#include "../presets/PresetFixtures.h"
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
    EXPECT_EQ (bytesOf (presetFile()), bytesOf ("<UserPresets></UserPresets>")) << "only the preset goes";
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

namespace
{
// The id of the menu entry with this text, as the panel builds the menu now.
int menuIdOf (KelvaneUI& ui, const juce::String& text)
{
    const auto menu = ui.buildPresetMenu(); // the iterator holds on to it
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().itemID;
    return 0;
}

juce::String userNamesIn (const KelvaneUI& ui)
{
    juce::StringArray names;
    for (size_t i = (size_t) ui.numFactoryPresets; i < ui.presetList.size(); ++i)
        names.add (ui.presetList[i].name);
    return names.joinIntoString ("|");
}

juce::String userNamesInFile()
{
    const auto presets = kelvane::readUserPresets (presetFile());
    if (! presets)
        return "(unreadable)";
    juce::StringArray names;
    for (const auto& p : *presets)
        names.add (p.name);
    return names.joinIntoString ("|");
}

juce::Array<juce::File> setAsideFiles()
{
    juce::Array<juce::File> found;
    presetFile().getParentDirectory().findChildFiles (found, juce::File::findFiles, false, "userPresets.unreadable-*");
    return found;
}
} // namespace

// With 998 user presets the 1001st entry once deleted the selected preset and the 1000th opened
// "Save Preset". Through the editor, every entry of a list of 1,100 does what it shows.
TEST_F (PresetTest, ALongListAppliesTheChosenEntry)
{
    const auto presets = presetfixtures::numbered (1100);
    ASSERT_TRUE (kelvane::writeUserPresets (presetFile(), presets));
    const auto fileBefore = bytesOf (presetFile());
    OpenWindow window;
    auto& ui = window.panel();
    ASSERT_EQ (ui.presetList.size(), 1103u);

    // USER0005 selected, as in the report; then the entries at positions 999 to 1002 and the last.
    ui.handlePresetMenuResult (menuIdOf (ui, "USER0005"));
    for (const int n : { 997, 998, 999, 1000, 1100 })
    {
        const auto& expected = presets[(size_t) n - 1];
        HostLog log;
        window.host.processor.addListener (&log);
        ui.handlePresetMenuResult (menuIdOf (ui, expected.name));
        window.host.processor.removeListener (&log);

        EXPECT_EQ (ui.selectedPresetIndex, 3 + n - 1) << expected.name;
        EXPECT_EQ (log.events.size(), 15) << expected.name << ": five gestures, nothing else";
        EXPECT_EQ (window.host.get ("speed"), (float) expected.speed) << expected.name;
        EXPECT_EQ (window.host.get ("mode"), (float) expected.mode) << expected.name;
        EXPECT_FLOAT_EQ (window.host.get ("vent"), expected.vent) << expected.name;
        EXPECT_FLOAT_EQ (window.host.get ("shape"), expected.shape) << expected.name;
        EXPECT_EQ (window.host.get ("enabled"), expected.enabled ? 1.0f : 0.0f) << expected.name;
        EXPECT_TRUE (bytesOf (presetFile()) == fileBefore) << expected.name << ": the file is not touched";
    }

    // "Delete selected preset" deletes the selected one, and only that one.
    ui.handlePresetMenuResult (menuIdOf (ui, "USER1000"));
    ui.handlePresetMenuResult (menuIdOf (ui, "Delete selected preset"));
    const auto after = kelvane::readUserPresets (presetFile());
    ASSERT_TRUE (after.has_value());
    ASSERT_EQ (after->size(), 1099u);
    EXPECT_EQ ((*after)[998].name, "USER0999");
    EXPECT_EQ ((*after)[999].name, "USER1001");
}

// Two windows (two tracks, or two hosts) no longer lose each other's presets: each change is made
// to the file as it is, and a window shows what others saved when its menu opens.
TEST_F (PresetTest, TwoWindowsKeepEachOthersPresets)
{
    OpenWindow a, b;

    a.editor->savePresetNamed ("FROM_A");
    b.editor->savePresetNamed ("FROM_B");
    EXPECT_EQ (userNamesInFile(), "FROM_A|FROM_B");
    EXPECT_EQ (userNamesIn (b.panel()), "FROM_A|FROM_B") << "a save shows the file as written";
    EXPECT_EQ (userNamesIn (a.panel()), "FROM_A");

    ASSERT_TRUE (a.panel().onPresetMenuOpening) << "the menu asks before it opens";
    EXPECT_TRUE (a.panel().onPresetMenuOpening());
    EXPECT_EQ (userNamesIn (a.panel()), "FROM_A|FROM_B");

    // Window A has FROM_B selected; B deletes FROM_A. A's selection follows FROM_B up the list.
    a.panel().handlePresetMenuResult (menuIdOf (a.panel(), "FROM_B"));
    b.panel().onPresetMenuOpening();
    b.panel().handlePresetMenuResult (menuIdOf (b.panel(), "FROM_A"));
    b.panel().handlePresetMenuResult (menuIdOf (b.panel(), "Delete selected preset"));
    EXPECT_EQ (userNamesInFile(), "FROM_B");

    a.panel().onPresetMenuOpening();
    EXPECT_EQ (userNamesIn (a.panel()), "FROM_B");
    EXPECT_EQ (a.panel().selectedPresetIndex, 3);

    // A deletes what it shows; B, deleting the same preset after it, deletes nothing else.
    a.panel().handlePresetMenuResult (menuIdOf (a.panel(), "Delete selected preset"));
    EXPECT_EQ (userNamesInFile(), "");
    b.editor->deletePreset (3);
    EXPECT_EQ (userNamesInFile(), "");
    EXPECT_EQ (userNamesIn (b.panel()), "");
}

// A vent or duct in the file that is no number (or an infinite one) never reaches a parameter, and
// so never the host's project: not a number gives a new preset's value, infinity the nearer end.
TEST_F (PresetTest, ValuesThatAreNotNumbersNeverReachAParameter)
{
    writePresetFile (R"(<UserPresets>
                          <Preset name="NANVENT" speed="40" mode="1" vent="nan" shape="NaN" enabled="1"/>
                          <Preset name="INFINITE" speed="40" mode="1" vent="inf" shape="-inf" enabled="1"/>
                          <Preset name="HUGE" speed="40" mode="1" vent="1e999" shape="-1e999" enabled="1"/>
                        </UserPresets>)");

    struct Row { int index; float vent, shape; };
    const Row rows[] = { { 3, 1.0f, 0.0f }, { 4, 1.0f, 0.0f }, { 5, 1.0f, 0.0f } };

    for (const auto& row : rows)
    {
        OpenWindow window;
        window.host.set ("vent", 0.3f);
        window.host.set ("shape", 0.6f);
        window.panel().onPresetSelected (row.index);
        EXPECT_EQ (window.host.get ("vent"), row.vent) << row.index;
        EXPECT_EQ (window.host.get ("shape"), row.shape) << row.index;

        // The project the host saves opens again with these settings.
        juce::MemoryBlock state;
        window.host.processor.getStateInformation (state);
        HostedProcessor reopened;
        EXPECT_TRUE (reopened.processor.restoreState (state.getData(), (int) state.getSize())) << row.index;
        EXPECT_EQ (reopened.get ("speed"), 40.0f) << row.index;
        EXPECT_EQ (reopened.get ("vent"), row.vent) << row.index;
    }
}

// An unreadable file (one bare ampersand in 50 presets; 75,000 presets over the read bound) once
// read as empty, and the next save wrote one preset over it. Now it is kept whole, beside.
TEST_F (PresetTest, AnUnreadableFileIsKeptAndTheNextSaveStartsAfresh)
{
    for (const auto& text : { presetfixtures::withABareAmpersand(), presetfixtures::overTheBound() })
    {
        presetFile().getParentDirectory().deleteRecursively();
        writePresetFile (text.toRawUTF8());
        const auto original = bytesOf (presetFile());

        OpenWindow window;
        EXPECT_EQ (window.panel().presetList.size(), 3u);
        ASSERT_EQ (setAsideFiles().size(), 1);
        EXPECT_TRUE (bytesOf (setAsideFiles()[0]) == original);

        window.editor->savePresetNamed ("NEW");
        EXPECT_EQ (userNamesInFile(), "NEW");
        ASSERT_EQ (setAsideFiles().size(), 1);
        EXPECT_TRUE (bytesOf (setAsideFiles()[0]) == original) << "never written over";
    }
}

TEST_F (PresetDialog, AnUnreadableFileIsToldOnce)
{
    writePresetFile (presetfixtures::withABareAmpersand().toRawUTF8());
    OpenWindow first;
    deliverPendingMessages();

    auto* notice = dynamic_cast<juce::AlertWindow*> (findWindow (presetFileSetAsideTitle));
    ASSERT_NE (notice, nullptr);
    const auto message = messageOf (*notice);
    ASSERT_EQ (setAsideFiles().size(), 1);
    EXPECT_TRUE (message.contains (presetFile().getFullPathName())) << message;
    EXPECT_TRUE (message.contains ("not well-formed XML")) << message;
    EXPECT_TRUE (message.contains (setAsideFiles()[0].getFullPathName())) << message;
    finishModal (*notice, 0);

    // Nothing more to say: not to this window, not to the next.
    EXPECT_TRUE (first.panel().onPresetMenuOpening());
    OpenWindow second;
    deliverPendingMessages();
    EXPECT_EQ (findWindow (presetFileSetAsideTitle), nullptr);
    EXPECT_EQ (findWindow (presetFileUnreadableTitle), nullptr);
}

// The file cannot even be moved aside (here its target's name leaves no room for the suffix): it is
// left as it is, said once when seen, and every save says it was not saved.
TEST_F (PresetDialog, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver)
{
    const auto folder = presetFile().getParentDirectory();
    folder.createDirectory();
    const auto target = folder.getChildFile (juce::String::repeatedString ("k", 245) + ".xml");
    ASSERT_TRUE (writeInPlace (target, presetfixtures::withABareAmpersand()));
    ASSERT_TRUE (target.createSymbolicLink (presetFile(), true));
    const auto original = bytesOf (target);

    OpenWindow window;
    deliverPendingMessages();
    auto* notice = findWindow (presetFileUnreadableTitle);
    ASSERT_NE (notice, nullptr);
    finishModal (*notice, 0);

    EXPECT_TRUE (window.panel().onPresetMenuOpening()) << "said once: the menu opens";
    EXPECT_EQ (findWindow (presetFileUnreadableTitle), nullptr);

    window.editor->savePresetNamed ("NEW");
    notice = findWindow (presetNotSavedTitle);
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (messageOf (*dynamic_cast<juce::AlertWindow*> (notice)).contains ("no preset can be saved"));
    finishModal (*notice, 0);

    EXPECT_TRUE (bytesOf (target) == original);
    EXPECT_EQ (userNamesIn (window.panel()), "NEW") << "the window keeps the change while it is open";
}

TEST_F (PresetDialog, TheMenuShowsWhatOtherWindowsSaved)
{
    OpenWindow a, b;
    juce::Component host;
    host.setBounds (0, 0, 700, 525);
    host.addToDesktop (0);
    host.addAndMakeVisible (*a.editor);

    b.editor->savePresetNamed ("FROM_B");
    a.panel().showPresetDropdown();
    EXPECT_EQ (userNamesIn (a.panel()), "FROM_B");
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu was open";
    deliverPendingMessages();
}

// Opening the menu reads the file again only when it has changed since this window read it: the
// same file, the same size and the same time of change mean the list in hand is the file's.
TEST_F (PresetTest, TheMenuReadsTheFileAgainOnlyWhenItChanged)
{
    writePresetFile (R"(<UserPresets><Preset name="One"/></UserPresets>)");
    OpenWindow window;
    struct stat before {};
    ::stat (presetFile().getFullPathName().toRawUTF8(), &before);

    // Rewritten in place to the same size, its time of change put back: to every stamp a file
    // has, this is the file the window read.
    ASSERT_TRUE (writeInPlace (presetFile(), R"(<UserPresets><Preset name="Two"/></UserPresets>)"));
    const timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ (::utimensat (AT_FDCWD, presetFile().getFullPathName().toRawUTF8(), times, 0), 0);

    EXPECT_TRUE (window.editor->reloadUserPresets());
    EXPECT_EQ (namesIn (window.panel())[3], "One") << "not read again";

    // Any change of time is a change.
    presetFile().setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    EXPECT_TRUE (window.editor->reloadUserPresets());
    EXPECT_EQ (namesIn (window.panel())[3], "Two");
}

// A host may hand any parameter a value that is not a number, or an infinity. The window opens,
// every look paints, and a preset saved then holds numbers only.
TEST_F (PresetTest, ValuesThatAreNotNumbersNeverReachTheFile)
{
    const float wildValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() };

    // One setting per look: standard light and dark, retro, danger, spark, switched off.
    struct Look
    {
        const char* what;
        float speed, mode, theme;
        bool on;
    } const looks[] = {
        { "light", 40, 1, 0, true }, { "dark", 40, 2, 1, true },   { "retro", 40, 0, 2, true },
        { "danger", 140, 2, 1, true }, { "spark", 60, 3, 0, true }, { "off", 40, 1, 0, false },
    };

    int saved = 0;
    for (const auto& look : looks)
        for (const auto* id : { "speed", "mode", "theme", "vent", "shape", "enabled" })
            for (const auto wild : wildValues)
            {
                SCOPED_TRACE (juce::String (look.what) + ", " + id + " = " + juce::String (wild));
                OpenWindow window;
                setParameters (window.host, look.speed, look.mode, 0.5f, 0.5f, look.on);
                window.host.set ("theme", look.theme);
                auto* parameter = window.host.processor.apvts.getParameter (id);
                parameter->setValueNotifyingHost (wild); // as a host sets it, normalised
                window.sync();

                for (const bool large : { false, true })
                {
                    window.setLarge (large);
                    window.panel().servicePanelOpen = large;
                    window.editor->createComponentSnapshot (window.editor->getLocalBounds());
                }

                window.editor->savePresetNamed ("Wild");
                ++saved;
            }

    const auto text = presetFile().loadFileAsString();
    EXPECT_FALSE (text.containsIgnoreCase ("nan")) << text;
    EXPECT_FALSE (text.containsIgnoreCase ("inf")) << text;

    const auto presets = kelvane::readUserPresets (presetFile());
    ASSERT_TRUE (presets.has_value());
    ASSERT_EQ ((int) presets->size(), saved);
    for (const auto& preset : *presets)
    {
        EXPECT_TRUE (0.0f <= preset.vent && preset.vent <= 1.0f) << preset.vent;
        EXPECT_TRUE (0.0f <= preset.shape && preset.shape <= 1.0f) << preset.shape;
        EXPECT_TRUE (0 <= preset.speed && preset.speed <= 166) << preset.speed;
        EXPECT_TRUE (0 <= preset.mode && preset.mode <= 3) << preset.mode;
    }
}
