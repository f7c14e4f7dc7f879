#include "panel/KelvaneUI.h"

namespace
{
constexpr int minimumMenuWidth = 280, menuItemHeight = 26;
}

juce::PopupMenu KelvaneUI::buildPresetMenu()
{
    const auto count = (int) presetList.size();
    const auto factoryCount = numFactoryPresets;

    juce::PopupMenu menu;
    for (int i = 0; i < count; ++i)
    {
        // Factory and user presets are set apart only when both groups are there.
        if (i == factoryCount && 0 < factoryCount && factoryCount < count)
            menu.addSeparator();

        menu.addItem (i + 1, presetList[(size_t) i].name, true, i == selectedPresetIndex);
    }

    menu.addSeparator();
    menu.addItem (savePresetItemId, "Save current preset...");
    menu.addItem (deletePresetItemId, "Delete selected preset", userPresetSelected());
    menu.setLookAndFeel (&popupLookAndFeel);
    return menu;
}

bool KelvaneUI::userPresetSelected() const
{
    return numFactoryPresets <= selectedPresetIndex && selectedPresetIndex < (int) presetList.size();
}

// Just under the selector and at least as wide as it.
juce::PopupMenu::Options KelvaneUI::presetMenuOptions()
{
    const auto& selector = presetSelectorArea;
    const auto topLeft = localPointToGlobal (juce::Point<int> (juce::roundToInt (selector.getX()),
                                                               juce::roundToInt (selector.getBottom())));

    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withTargetScreenArea ({ topLeft.x, topLeft.y, (int) selector.getWidth(), 1 })
        .withMinimumWidth (minimumMenuWidth)
        .withStandardItemHeight (menuItemHeight);
}

void KelvaneUI::showPresetDropdown()
{
    if (onPresetMenuOpening && ! onPresetMenuOpening())
        return;

    // The panel can go while the menu is open (the host closes the window).
    juce::Component::SafePointer<KelvaneUI> panel (this);
    buildPresetMenu().showMenuAsync (presetMenuOptions(), [panel] (int result) {
        if (panel != nullptr)
            panel->handlePresetMenuResult (result);
    });
}

void KelvaneUI::handlePresetMenuResult (int result)
{
    repaint();
    const auto count = (int) presetList.size();

    if (result == deletePresetItemId)
    {
        if (onDeletePreset && userPresetSelected())
            onDeletePreset (selectedPresetIndex);
    }
    else if (result == savePresetItemId)
    {
        if (onSavePreset)
            onSavePreset();
    }
    else if (result >= 1 && result <= count)
    {
        selectedPresetIndex = result - 1;
        if (onPresetSelected)
            onPresetSelected (result - 1);
        repaint();
    }
}
