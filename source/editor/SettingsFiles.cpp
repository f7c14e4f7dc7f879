#include "editor/SettingsFiles.h"

#include "editor/PluginEditor.h"
#include "shared/SmallFiles.h"

namespace kelvane::settings
{
bool flagFromBytes (const void* data, size_t size)
{
    if (size == 0)
        return false;

    return files::textFromBytes (data, size).trim() == "1";
}

std::optional<bool> readFlag (const juce::File& file)
{
    const auto read = files::readRegularFile (file, maxFileBytes);
    if (! read)
        return std::nullopt;

    return read->complete && flagFromBytes (read->bytes.getData(), read->bytes.getSize());
}

void writeFlag (const juce::File& file, bool on)
{
    // Without its folder there is nothing to write into; the open window keeps the setting.
    if (file.getParentDirectory().createDirectory().failed())
        return;

    file.replaceWithText (on ? "1" : "0", false, false, "\r\n");
}
} // namespace kelvane::settings

namespace
{
juce::File getScaleFile() { return kelvane::files::userDataFolder().getChildFile ("scale.txt"); }
juce::File getTooltipsFile() { return kelvane::files::userDataFolder().getChildFile ("tooltips.txt"); }
} // namespace

void Kelvane2AudioProcessorEditor::loadScaleFromFile()
{
    if (const auto large = kelvane::settings::readFlag (getScaleFile()))
    {
        windowScale = *large ? 1 : 0;
        ui.scaleIndex = windowScale;
    }
}

void Kelvane2AudioProcessorEditor::saveScaleToFile() { kelvane::settings::writeFlag (getScaleFile(), windowScale == 1); }

void Kelvane2AudioProcessorEditor::loadTooltipsFromFile()
{
    if (const auto on = kelvane::settings::readFlag (getTooltipsFile()))
        showTooltips = *on;
}

void Kelvane2AudioProcessorEditor::saveTooltipsToFile() { kelvane::settings::writeFlag (getTooltipsFile(), showTooltips); }
