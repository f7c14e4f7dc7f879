#include "editor/PluginEditor.h"

namespace
{
// Preferences shared by every instance, kept next to the user presets.
juce::File settingsDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("OstrelleKelvane");
}

juce::File getScaleFile() { return settingsDirectory().getChildFile ("scale.txt"); }
juce::File getTooltipsFile() { return settingsDirectory().getChildFile ("tooltips.txt"); }

// A missing file keeps the default; anything but exactly "1" (after trimming) means off.
void readFlag (const juce::File& file, bool& flag)
{
    if (file.existsAsFile())
        flag = file.loadFileAsString().trim() == "1";
}

void writeFlag (const juce::File& file, bool flag)
{
    settingsDirectory().createDirectory();
    file.replaceWithText (flag ? "1" : "0", false, false, "\r\n");
}
} // namespace

void Kelvane2AudioProcessorEditor::loadScaleFromFile()
{
    bool large = windowScale == 1;
    readFlag (getScaleFile(), large);
    windowScale = large ? 1 : 0;
}

void Kelvane2AudioProcessorEditor::saveScaleToFile() { writeFlag (getScaleFile(), windowScale == 1); }
void Kelvane2AudioProcessorEditor::loadTooltipsFromFile() { readFlag (getTooltipsFile(), showTooltips); }
void Kelvane2AudioProcessorEditor::saveTooltipsToFile() { writeFlag (getTooltipsFile(), showTooltips); }
