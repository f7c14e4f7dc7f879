#pragma once

#include "editor/KelvaneAlertLookAndFeel.h"
#include "presets/SharedPresetFile.h"

#include <functional>

// A dialog window in the plug-in's own look. It deletes itself once dismissed and may outlive the
// editor that opened it, so whatever it calls back must check that its target still exists.
class KelvaneAlertWindow : public juce::AlertWindow
{
public:
    KelvaneAlertWindow (const juce::String& title, const juce::String& message);
    ~KelvaneAlertWindow() override;

    // Shows it centred over owner (or the screen without one), asynchronously; onResult gets the
    // chosen button's result while the window still exists.
    void launch (juce::Component* owner, std::function<void (int)> onResult);

private:
    juce::SharedResourcePointer<KelvaneAlertLookAndFeel> look;
};

class SavePresetDialog : public KelvaneAlertWindow
{
public:
    static constexpr int saveResult = 1, cancelResult = 0;

    SavePresetDialog();
    juce::TextEditor& nameField() const;
};

// Asks for a preset name; onConfirm gets the typed text, unchanged, when the user chooses Save
// (or presses Return). Returns the open dialog, which owns itself, or nothing without a screen.
SavePresetDialog* openSavePresetDialog (juce::Component* owner, std::function<void (const juce::String&)> onConfirm);

// Tells the user what became of the preset file when it could not be read or a change could not
// be written to it: one notice, in the plug-in's look. Nothing is shown when all went well, or
// without a screen. Returns the notice shown, if any.
KelvaneAlertWindow* showPresetFileNotice (juce::Component* owner, const juce::File& file, const kelvane::UserPresetsSeen& seen);

// The notices' titles: a change the file does not hold, a file set aside, a file left in the way.
extern const juce::String presetNotSavedTitle, presetFileSetAsideTitle, presetFileUnreadableTitle;
