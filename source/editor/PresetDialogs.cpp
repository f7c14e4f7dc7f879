#include "editor/PresetDialogs.h"

namespace
{
const juce::String nameFieldId ("name");

// A window needs a screen to be laid out on; without one (a headless run) there is nobody to ask.
bool canShowWindows() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }
} // namespace

KelvaneAlertWindow::KelvaneAlertWindow (const juce::String& title, const juce::String& message)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon)
{
    setLookAndFeel (&look.get());
}

// The look is a member and goes before the base class: detach it first.
KelvaneAlertWindow::~KelvaneAlertWindow() { setLookAndFeel (nullptr); }

void KelvaneAlertWindow::launch (juce::Component* owner, std::function<void (int)> onResult)
{
    centreAroundComponent (owner, getWidth(), getHeight());

    juce::Component::SafePointer<KelvaneAlertWindow> self (this);
    enterModalState (true, juce::ModalCallbackFunction::create ([self, onResult] (int result) {
                         if (self != nullptr && onResult)
                             onResult (result);
                     }),
                     true);
}

SavePresetDialog::SavePresetDialog() : KelvaneAlertWindow ("Save Preset", "Enter a name for this preset:")
{
    addTextEditor (nameFieldId, {}, "Name:", false);
    addButton ("Save", saveResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // Typing goes straight into the name: the field comes first in the focus order, ahead of the
    // buttons, so it is the one that gets the keyboard when the window does.
    nameField().setExplicitFocusOrder (1);
}

juce::TextEditor& SavePresetDialog::nameField() const { return *getTextEditor (nameFieldId); }

SavePresetDialog* openSavePresetDialog (juce::Component* owner, std::function<void (const juce::String&)> onConfirm)
{
    if (! canShowWindows())
        return nullptr;

    auto* dialog = new SavePresetDialog();
    dialog->launch (owner, [dialog, onConfirm] (int result) {
        if (result == SavePresetDialog::saveResult && onConfirm)
            onConfirm (dialog->nameField().getText());
    });
    dialog->nameField().grabKeyboardFocus();
    return dialog;
}

const juce::String presetNotSavedTitle ("Preset not saved"), presetFileSetAsideTitle ("Presets file set aside"),
    presetFileUnreadableTitle ("Presets file unreadable");

namespace
{
juce::String noticeTitle (const kelvane::UserPresetsSeen& seen)
{
    if (seen.notWritten.isNotEmpty())
        return presetNotSavedTitle;
    return seen.setAside ? presetFileSetAsideTitle : presetFileUnreadableTitle;
}

juce::String noticeText (const juce::File& file, const kelvane::UserPresetsSeen& seen)
{
    const auto path = file.getFullPathName();
    juce::String text;

    if (seen.unreadable.isNotEmpty())
    {
        text << "Kelvane could not read " << path << ": " << seen.unreadable << ".\n";

        if (! seen.setAside)
            return text + "It is left as it is, and no preset can be saved until it is repaired or moved away."
                        + (seen.notWritten.isNotEmpty() ? " This window keeps your change until it closes." : "");

        text << "It is kept, unchanged, as " << seen.setAside->getFullPathName()
             << "; your presets start again in a new file.";
    }

    if (seen.notWritten.isNotEmpty())
        text << (text.isEmpty() ? "" : "\n") << "Kelvane could not write " << path << ": " << seen.notWritten
             << ".\nThe file is unchanged; this window keeps your change until it closes, and writes it with your"
                " next preset change that can be saved.";

    return text;
}
} // namespace

KelvaneAlertWindow* showPresetFileNotice (juce::Component* owner, const juce::File& file, const kelvane::UserPresetsSeen& seen)
{
    if (! canShowWindows() || (seen.unreadable.isEmpty() && seen.notWritten.isEmpty()))
        return nullptr;

    auto* notice = new KelvaneAlertWindow (noticeTitle (seen), noticeText (file, seen));
    notice->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    notice->launch (owner, {});
    return notice;
}
