#include "editor/PluginEditor.h"
#include "editor/PresetDialogs.h"
#include "presets/UserPresetFile.h"
#include "processor/PluginProcessor.h"
#include "shared/UnitTerms.h"
#include "shared/ParameterIds.h"

#include <algorithm>

using namespace kelvane::unit;

void Kelvane2AudioProcessorEditor::bindPresetCallbacks()
{
    ui.onPresetSelected = [this] (int index) { applyPreset (index); };
    ui.onDeletePreset = [this] (int index) { deletePreset (index); };
    ui.onPresetMenuOpening = [this] { return reloadUserPresets(); };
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
    const auto preset = kelvane::applicableValues (all[(size_t) index]);
    setParameterToValue (kelvane::ids::speed, (float) preset.speed);
    setParameterToValue (kelvane::ids::mode, (float) preset.mode);
    setParameter (kelvane::ids::vent, preset.vent);
    setParameter (kelvane::ids::shape, preset.shape);
    setParameter (kelvane::ids::enabled, preset.enabled ? 1.0f : 0.0f);
    ui.selectedPresetIndex = index;
    ui.repaint();
}

// The file as it is now, and what it was when the list came from it: taken before the read, so a
// change during the read makes the next look read again.
kelvane::UserPresetsSeen Kelvane2AudioProcessorEditor::lookAtPresetFile()
{
    const auto stamp = kelvane::files::stampOf (kelvane::userPresetsFile());
    auto seen = kelvane::lookAtUserPresets (kelvane::userPresetsFile());
    presetFileRead = seen.unreadable.isEmpty() && ! seen.setAside ? stamp : std::nullopt;
    return seen;
}

void Kelvane2AudioProcessorEditor::loadUserPresetsFromFile()
{
    const auto seen = lookAtPresetFile();
    userPresets = seen.presets;
    kelvane::applyChanges (userPresets, unsavedChanges);

    // The window is not on screen yet while it is being built: the notice follows once it is.
    if (seen.unreadable.isNotEmpty())
    {
        juce::Component::SafePointer<Kelvane2AudioProcessorEditor> editor (this);
        juce::MessageManager::callAsync ([editor, seen] {
            if (editor != nullptr)
                editor->tellAboutPresetFile (seen);
        });
    }
}

bool Kelvane2AudioProcessorEditor::reloadUserPresets()
{
    if (presetFileRead && kelvane::files::stampOf (kelvane::userPresetsFile()) == presetFileRead)
        return true;

    const auto seen = lookAtPresetFile();
    auto presets = seen.presets;
    kelvane::applyChanges (presets, unsavedChanges);
    showUserPresets (std::move (presets));
    return ! tellAboutPresetFile (seen);
}

// Another window's change keeps this window's selection on the preset it named, wherever that
// preset has moved; the selection goes only with the preset.
void Kelvane2AudioProcessorEditor::showUserPresets (std::vector<KelvanePreset> presets)
{
    if (std::equal (presets.begin(), presets.end(), userPresets.begin(), userPresets.end(), kelvane::samePreset))
        return;

    const auto factoryCount = (int) factoryPresets.size();
    const auto selectedUserIndex = ui.selectedPresetIndex - factoryCount;

    if (juce::isPositiveAndBelow (selectedUserIndex, (int) userPresets.size()))
    {
        const auto at = kelvane::findNearest (presets, userPresets[(size_t) selectedUserIndex], selectedUserIndex);
        ui.selectedPresetIndex = at >= 0 ? factoryCount + at : -1;
    }

    userPresets = std::move (presets);
    ui.presetList = combinedPresets();
    ui.repaint();
}

// True when a notice went up. A file that stays unreadable is told about once per window; a file
// set aside and a change not written are each news.
bool Kelvane2AudioProcessorEditor::tellAboutPresetFile (const kelvane::UserPresetsSeen& seen)
{
    if (seen.unreadable.isEmpty() && seen.notWritten.isEmpty())
        return false;

    if (seen.notWritten.isEmpty() && ! seen.setAside && seen.unreadable == lastProblemTold)
        return false;

    lastProblemTold = seen.unreadable;
    showPresetFileNotice (this, kelvane::userPresetsFile(), seen);
    return true;
}

bool Kelvane2AudioProcessorEditor::saveUserPresetsToFile()
{
    const auto seen = kelvane::changeUserPresets (kelvane::userPresetsFile(), unsavedChanges);

    if (seen.notWritten.isEmpty())
        unsavedChanges.clear();

    userPresets = seen.presets;
    return seen.notWritten.isEmpty();
}

// The change goes to the file as it is now, whatever other windows wrote since this one read it.
// When the file cannot take it, the list keeps it and the user is told; the old file stays whole.
void Kelvane2AudioProcessorEditor::storeUserPresetChange (const kelvane::PresetChange& change)
{
    unsavedChanges.push_back (change);
    const auto seen = kelvane::changeUserPresets (kelvane::userPresetsFile(), unsavedChanges);

    if (seen.notWritten.isEmpty())
        unsavedChanges.clear();

    userPresets = seen.presets;
    refreshPresetList();
    tellAboutPresetFile (seen);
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
    return kelvane::applicableValues (preset); // a value that is no number is never stored
}

void Kelvane2AudioProcessorEditor::savePresetNamed (const juce::String& typedName)
{
    const auto name = kelvane::cleanPresetName (typedName);

    if (name.isEmpty())
        return;

    // A name that exists already is saved as another entry at the end.
    storeUserPresetChange ({ kelvane::PresetChange::Kind::add, presetFromParameters (name), -1 });
}

void Kelvane2AudioProcessorEditor::deletePreset (int combinedIndex)
{
    const auto userIndex = combinedIndex - (int) factoryPresets.size();

    if (! juce::isPositiveAndBelow (userIndex, (int) userPresets.size()))
        return; // factory presets cannot be deleted

    // Found in the file by its contents, nearest to where this window showed it: other windows
    // may have moved it since.
    storeUserPresetChange ({ kelvane::PresetChange::Kind::remove, userPresets[(size_t) userIndex], userIndex });
}
