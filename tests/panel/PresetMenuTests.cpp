// The preset dropdown: its items, ids, ticks, enabling and separators, what each result does,
// where it opens, and how its look draws a row.
#include <gtest/gtest.h>

#include <set>

#include "../editor/Messages.h"
#include "panel/KelvaneUI.h"

namespace
{
// One line per menu row: "-" for a separator, else id, name, and "off" / "ticked" flags.
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            rows.add ("-");
            continue;
        }

        auto row = juce::String (item.itemID) + " " + item.text;
        if (! item.isEnabled)
            row << " off";
        if (item.isTicked)
            row << " ticked";
        rows.add (row);
    }
    return rows.joinIntoString ("|");
}

struct Panel
{
    Panel (int factoryCount, int userCount, int selected)
    {
        ui.stopTimer();
        for (int i = 0; i < factoryCount + userCount; ++i)
            ui.presetList.push_back ({ (i < factoryCount ? "F" : "U") + juce::String (i), 0, 0, 1.0f, 0.0f, true });
        ui.numFactoryPresets = factoryCount;
        ui.selectedPresetIndex = selected;

        ui.onPresetSelected = [this] (int index) { calls.add ("select " + juce::String (index)); };
        ui.onSavePreset = [this] { calls.add ("save"); };
        ui.onDeletePreset = [this] (int index) { calls.add ("delete " + juce::String (index)); };
    }

    KelvaneUI ui;
    juce::StringArray calls;
};

// The framework names its menu windows "menu".
bool menuIsShowing()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i)->getName() == "menu")
            return true;
    return false;
}

const juce::String saveAndDelete = "-1 Save current preset...|-2 Delete selected preset";
} // namespace

TEST (PresetMenu, ItemsSeparatorsTicksAndEnabling)
{
    struct Row { const char* what; int factory, user, selected; juce::String expected; };
    const Row rows[] = {
        { "factory only, none selected", 3, 0, -1, "1 F0|2 F1|3 F2|-|" + saveAndDelete + " off" },
        { "a factory preset selected", 3, 0, 1, "1 F0|2 F1 ticked|3 F2|-|" + saveAndDelete + " off" },
        { "a user preset selected", 3, 2, 4, "1 F0|2 F1|3 F2|-|4 U3|5 U4 ticked|-|" + saveAndDelete },
        { "the first user preset selected", 3, 2, 3, "1 F0|2 F1|3 F2|-|4 U3 ticked|5 U4|-|" + saveAndDelete },
        { "a selection past the end", 3, 2, 5, "1 F0|2 F1|3 F2|-|4 U3|5 U4|-|" + saveAndDelete + " off" },
        { "no factory presets", 0, 2, 0, "1 U0 ticked|2 U1|-|" + saveAndDelete },
        { "an empty list", 0, 0, -1, saveAndDelete + " off" }, // a menu never starts with a separator
    };

    for (const auto& row : rows)
    {
        Panel panel (row.factory, row.user, row.selected);
        EXPECT_EQ (describe (panel.ui.buildPresetMenu()), row.expected) << row.what;
    }
}

TEST (PresetMenu, ResultHandling)
{
    struct Row { const char* what; int selected, result; const char* calls; int selectedAfter; };
    const Row rows[] = {
        { "dismissed", 1, 0, "", 1 },
        { "a factory preset", -1, 2, "select 1", 1 },
        { "the last user preset", -1, 5, "select 4", 4 },
        { "past the list", 1, 6, "", 1 },
        { "save", 4, KelvaneUI::savePresetItemId, "save", 4 },
        { "delete the selected user preset", 3, KelvaneUI::deletePresetItemId, "delete 3", 3 },
        { "delete with a factory preset selected", 2, KelvaneUI::deletePresetItemId, "", 2 },
        { "delete with nothing selected", -1, KelvaneUI::deletePresetItemId, "", -1 },
        { "an unknown id", 1, 999, "", 1 },
        { "an unknown id below zero", 1, -3, "", 1 },
    };

    for (const auto& row : rows)
    {
        Panel panel (3, 2, row.selected);
        panel.ui.handlePresetMenuResult (row.result);
        EXPECT_EQ (panel.calls.joinIntoString ("|"), row.calls) << row.what;
        EXPECT_EQ (panel.ui.selectedPresetIndex, row.selectedAfter) << row.what;
    }

    Panel unbound (3, 2, 4);
    unbound.ui.onDeletePreset = nullptr;
    unbound.ui.onSavePreset = nullptr;
    unbound.ui.onPresetSelected = nullptr;
    for (int result : { KelvaneUI::deletePresetItemId, KelvaneUI::savePresetItemId, 1 })
        unbound.ui.handlePresetMenuResult (result);
    EXPECT_EQ (unbound.ui.selectedPresetIndex, 0) << "the choice is kept even with nothing bound";
}

// Once ids 1000 and 1001 were both a preset's and an action's: from 999 user presets on, a chosen
// preset saved or deleted instead. Every entry of a long list now does what it shows.
TEST (PresetMenu, EveryIdOfALongListDoesWhatItsEntryShows)
{
    constexpr int userCount = 1100;
    Panel panel (3, userCount, 3 + 5);
    const auto menu = panel.ui.buildPresetMenu();

    std::set<int> ids;
    int presets = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;

        EXPECT_TRUE (ids.insert (item.itemID).second) << "id " << item.itemID << " is also another entry's";

        if (item.text == "Save current preset...")
            EXPECT_EQ (item.itemID, KelvaneUI::savePresetItemId);
        else if (item.text == "Delete selected preset")
            EXPECT_EQ (item.itemID, KelvaneUI::deletePresetItemId);
        else
        {
            // Choosing it selects that very preset, and nothing else happens.
            panel.calls.clear();
            panel.ui.handlePresetMenuResult (item.itemID);
            ASSERT_EQ (panel.calls.joinIntoString ("|"), "select " + juce::String (presets)) << item.text;
            ASSERT_EQ (panel.ui.presetList[(size_t) presets].name, item.text);
            ++presets;
        }
    }

    EXPECT_EQ (presets, 3 + userCount);
    EXPECT_EQ ((int) ids.size(), 3 + userCount + 2);
}

// Before it opens, the menu asks for the list to be brought up to date, and stays shut when told to.
TEST (PresetMenu, AsksBeforeItOpens)
{
    Panel panel (3, 0, -1);
    panel.ui.onPresetMenuOpening = [&panel] {
        panel.calls.add ("opening");
        return false;
    };

    panel.ui.showPresetDropdown();
    EXPECT_EQ (panel.calls.joinIntoString ("|"), "opening");
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu was shown";
}

TEST (PresetMenu, OpensUnderTheSelector)
{
    juce::Component window;
    Panel panel (3, 0, -1);
    window.setBounds (0, 0, 700, 525);
    window.addAndMakeVisible (panel.ui);
    panel.ui.setBounds (30, 40, 560, 420);
    panel.ui.presetSelectorArea = { 402.4f, 120.5f, 97.9f, 38.0f };

    const auto options = panel.ui.presetMenuOptions();
    EXPECT_EQ (options.getTargetComponent(), &panel.ui);
    // Bottom-left (402.4, 158.5) rounds to (402, 158), the half to the even neighbour; moved by
    // the panel's place in its window.
    EXPECT_EQ (options.getTargetScreenArea(), juce::Rectangle<int> (432, 198, 97, 1));
    EXPECT_EQ (options.getMinimumWidth(), 280);
    EXPECT_EQ (options.getStandardItemHeight(), 26);
}

namespace
{
const juce::Colour menuBackground (0xFF0A0E14), green (0xFF00FF41);

juce::Image drawRow (bool separator, bool active, bool highlighted, bool ticked, int height = 26)
{
    KelvanePopupLookAndFeel look;
    juce::Image image (juce::Image::ARGB, 280, height, true);
    juce::Graphics g (image);
    g.fillAll (menuBackground);
    look.drawPopupMenuItem (g, { 0, 0, 280, height }, separator, active, highlighted, ticked, false, "PRESET NAME", {},
                            nullptr, nullptr);
    return image;
}

bool anyGreenIn (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getGreen() > 100)
                return true;
    return false;
}
} // namespace

TEST (PopupLook, FontAndColours)
{
    KelvanePopupLookAndFeel look;
    const auto font = look.getPopupMenuFont();
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (font.getHeight(), 11.0f);
    EXPECT_FALSE (font.isBold());
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), menuBackground);
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), green);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), green);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), green);

    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 200, 100);
    }
    EXPECT_EQ (image.getPixelAt (100, 50), menuBackground);
}

TEST (PopupLook, RowLayout)
{
    // A 280 x 26 row: inner (1, 1, 278, 24), margin min(280 / 20, 8) = 8, text width 262, tick
    // width (int) (11 * 1.1) = 12. The tick fills 11.4 .. 18.6; the name starts at x 21.
    const auto ticked = drawRow (false, true, false, true);
    const auto plain = drawRow (false, true, false, false);
    EXPECT_TRUE (anyGreenIn (ticked, { 11, 1, 8, 24 }));
    EXPECT_FALSE (anyGreenIn (plain, { 0, 0, 21, 26 })) << "nothing left of the name without a tick";
    EXPECT_TRUE (anyGreenIn (plain, { 21, 1, 30, 24 }));

    // Highlighted: the inner rectangle filled with green at 0.18; the row's outer pixel is not.
    const auto highlighted = drawRow (false, true, true, false);
    const auto expectedFill = menuBackground.interpolatedWith (green, 0.18f);
    EXPECT_NEAR (highlighted.getPixelAt (5, 12).getGreen(), expectedFill.getGreen(), 2);
    EXPECT_EQ (highlighted.getPixelAt (0, 12), menuBackground);

    // A disabled row is dimmer than an active one.
    const auto disabled = drawRow (false, false, false, false);
    int brightestActive = 0, brightestDisabled = 0;
    for (int x = 21; x < 120; ++x)
        for (int y = 0; y < 26; ++y)
        {
            brightestActive = juce::jmax (brightestActive, (int) plain.getPixelAt (x, y).getGreen());
            brightestDisabled = juce::jmax (brightestDisabled, (int) disabled.getPixelAt (x, y).getGreen());
        }
    EXPECT_GT (brightestActive, brightestDisabled + 60);
}

TEST (PopupLook, SeparatorBar)
{
    // Row height 10: s = min(10, 10 / 2 - 1) = 4, bar (8, 4, 264, 2) in green at 0.22.
    const auto image = drawRow (true, true, false, false, 10);
    const auto bar = menuBackground.interpolatedWith (green, 0.22f);
    EXPECT_NEAR (image.getPixelAt (8, 4).getGreen(), bar.getGreen(), 2);
    EXPECT_NEAR (image.getPixelAt (271, 5).getGreen(), bar.getGreen(), 2);
    EXPECT_EQ (image.getPixelAt (7, 4), menuBackground);
    EXPECT_EQ (image.getPixelAt (272, 4), menuBackground);
    EXPECT_EQ (image.getPixelAt (100, 3), menuBackground);
    EXPECT_EQ (image.getPixelAt (100, 6), menuBackground);
}

// The click that opens the menu never chooses from it: the menu opens when the click ends, so its
// release is over before any row exists, however long a list of 100,000 presets takes to build.
TEST (PresetMenuWindow, TheClickThatOpensItNeverChooses)
{
    // The menu is a window of its own: run again under a virtual X server by the suite.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    Panel panel (3, 100000, -1);
    panel.ui.servicePanelOpen = true;
    panel.ui.presetSelectorArea = { 250, 10, 50, 40 };
    const juce::Point<float> onSelector { 260, 30 }, elsewhere { 100, 300 };

    const auto mouse = [&panel] (bool down, juce::Point<float> p) {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &panel.ui, &panel.ui, now, p, now, 1, false);
        down ? panel.ui.mouseDown (event) : panel.ui.mouseUp (event);
    };

    mouse (true, onSelector);
    EXPECT_FALSE (menuIsShowing()) << "nothing opens on the press";

    mouse (false, onSelector);
    EXPECT_TRUE (menuIsShowing()) << "the click opened the menu";

    // The menu's own timer gets its turns, as it would while a user's release was still queued.
    for (const auto end = juce::Time::getMillisecondCounter() + 400; juce::Time::getMillisecondCounter() < end;)
    {
        deliverPendingMessages();
        juce::Thread::sleep (10);
    }
    EXPECT_TRUE (panel.calls.isEmpty()) << panel.calls.joinIntoString ("|");
    juce::PopupMenu::dismissAllActiveMenus();

    // A press taken off the selector before its release is no click.
    mouse (true, onSelector);
    mouse (false, elsewhere);
    EXPECT_FALSE (menuIsShowing());
    EXPECT_TRUE (panel.calls.isEmpty());
}
