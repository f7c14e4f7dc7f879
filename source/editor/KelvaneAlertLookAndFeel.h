/*
 * Restyles JUCE alert windows by overriding their box, fonts and button drawing, and leaves
 * everything else to LookAndFeel_V4 with colours set at construction. JUCE components do not own
 * their look, so an instance must outlive each window that uses it.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Green on near-black, monospaced: the look of the plug-in's own dialogs.
class KelvaneAlertLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KelvaneAlertLookAndFeel();

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};
