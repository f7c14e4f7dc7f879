#include "editor/PluginEditor.h"
#include "editor/PresetDialogs.h"
#include "presets/UserPresetFile.h"
#include "processor/PluginProcessor.h"
#include "shared/UnitTerms.h"

using namespace kelvane::unit;

void Kelvane2AudioProcessorEditor::bindPresetCallbacks()
{
    ui.onPresetSelected = [this] (int index) { applyPreset (index); };
    ui.onDeletePreset = [this] (int index) { deletePreset (index); };
    ui.onShowAbout = [this] { showAboutOverlay(); };

    ui.onSavePreset = [this] {
        // The host may close the window while the dialog is still open.
        juce::Component::SafePointer<Kelvane2AudioProcessorEditor> editor (this);
        openSavePresetDialog (this, [editor] (const juce::String& typedName) {
            if (editor != nullptr)
                editor->savePresetNamed (typedName);
        });
    };
}

std::vector<KelvanePreset> Kelvane2AudioProcessorEditor::combinedPresets() const
{
    return kelvane::factoryThenUser (factoryPresets, userPresets);
}

void Kelvane2AudioProcessorEditor::refreshPresetList()
{
    ui.presetList = combinedPresets();
    ui.numFactoryPresets = (int) factoryPresets.size();
    ui.selectedPresetIndex = -1;
    ui.repaint();
}

void Kelvane2AudioProcessorEditor::applyPreset (int index)
{
    const auto all = combinedPresets();

    if (index < 0 || index >= (int) all.size())
        return;

    // The mode goes straight to its parameter: the timer enforces the fan's range afterwards.
    const auto& preset = all[(size_t) index];
    setParameterToValue ("speed", (float) preset.speed);
    setParameterToValue ("mode", (float) preset.mode);
    setParameter ("vent", juce::jlimit (0.0f, 1.0f, preset.vent));
    setParameter ("shape", juce::jlimit (0.0f, 1.0f, preset.shape));
    setParameter ("enabled", preset.enabled ? 1.0f : 0.0f);
    ui.selectedPresetIndex = index;
    ui.repaint();
}

void Kelvane2AudioProcessorEditor::loadUserPresetsFromFile()
{
    if (auto loaded = kelvane::readUserPresets (kelvane::userPresetsFile()))
        userPresets = std::move (*loaded);
}

bool Kelvane2AudioProcessorEditor::saveUserPresetsToFile()
{
    return kelvane::writeUserPresets (kelvane::userPresetsFile(), userPresets);
}

// The list keeps the change even when the file cannot: the user is told, and the old file stays whole.
void Kelvane2AudioProcessorEditor::storeUserPresets()
{
    if (! saveUserPresetsToFile())
        showPresetFileProblem (this, kelvane::userPresetsFile());

    refreshPresetList();
}

KelvanePreset Kelvane2AudioProcessorEditor::presetFromParameters (const juce::String& name) const
{
    KelvanePreset preset;
    preset.name = name;
    preset.speed = (int) rawValue (Live::speed);
    preset.mode = juce::jlimit (0, modeSpark, juce::roundToInt (rawValue (Live::mode)));
    preset.vent = rawValue (Live::vent);
    preset.shape = rawValue (Live::shape);
    preset.enabled = rawValue (Live::enabled) >= 0.5f;
    return preset;
}

void Kelvane2AudioProcessorEditor::savePresetNamed (const juce::String& typedName)
{
    const auto name = kelvane::cleanPresetName (typedName);

    if (name.isEmpty())
        return;

    // A name that exists already is saved as another entry at the end.
    userPresets.push_back (presetFromParameters (name));
    storeUserPresets();
}

void Kelvane2AudioProcessorEditor::deletePreset (int combinedIndex)
{
    const auto userIndex = combinedIndex - (int) factoryPresets.size();

    if (! juce::isPositiveAndBelow (userIndex, (int) userPresets.size()))
        return; // factory presets cannot be deleted

    userPresets.erase (userPresets.begin() + userIndex);
    storeUserPresets();
}
