/*
 * Draws alert windows in two palette colours, with opacity alone marking outlines, selection and
 * button states. The constructor fills the colour table that JUCE's own drawing of text boxes,
 * carets and message text looks up, while the overrides paint the box and its buttons from the
 * same two colours directly. A change of tint therefore has to be made in both places, or the
 * stock parts and the overridden ones drift apart.
 */
#include "editor/KelvaneAlertLookAndFeel.h"
#include "panel/Drawing.h"
#include "panel/Palette.h"

namespace
{
const auto& background = kelvane::palette::terminalBackground;
const auto& accent = kelvane::palette::darkGreen;

using kelvane::drawing::monoFont;

// Pressed is tested first because a pressed button is normally highlighted too, and would
// otherwise keep the weaker hover fill.
float buttonFillAlpha (bool highlighted, bool down) { return down ? 0.4f : highlighted ? 0.22f : 0.12f; }
} // namespace

KelvaneAlertLookAndFeel::KelvaneAlertLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, background);
    setColour (juce::AlertWindow::textColourId, accent);
    setColour (juce::AlertWindow::outlineColourId, accent.withAlpha (0.12f));
    setColour (juce::TextEditor::backgroundColourId, background);
    setColour (juce::TextEditor::textColourId, accent);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.3f));
    setColour (juce::TextEditor::highlightedTextColourId, accent);
    setColour (juce::TextEditor::outlineColourId, accent.withAlpha (0.35f));
    setColour (juce::TextEditor::focusedOutlineColourId, accent.withAlpha (0.7f));
    setColour (juce::CaretComponent::caretColourId, accent);
    // The alert window takes its text boxes' outline from the combo box colour.
    setColour (juce::ComboBox::outlineColourId, accent.withAlpha (0.35f));
    setColour (juce::TextButton::buttonColourId, background);
    setColour (juce::TextButton::textColourOffId, accent);
    setColour (juce::TextButton::textColourOnId, accent);
}

void KelvaneAlertLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                            const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();
    // The fill covers the whole window, corners included; only the outline is rounded.
    g.fillAll (background);
    g.setColour (accent.withAlpha (0.12f));
    // Half a pixel inwards keeps the 0.8 pixel line inside the window: it reaches 0.4 to each side
    // of its path, so its outer edge is 0.1 from the border.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 0.8f);

    // The window built the layout in its text colour, which this look sets.
    textLayout.draw (g, textArea.toFloat());
}

juce::Font KelvaneAlertLookAndFeel::getAlertWindowTitleFont() { return monoFont (16.0f, true); }
juce::Font KelvaneAlertLookAndFeel::getAlertWindowMessageFont() { return monoFont (12.0f, false); }
juce::Font KelvaneAlertLookAndFeel::getAlertWindowFont() { return monoFont (12.0f, false); }

void KelvaneAlertLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    constexpr float cornerRadius = 5.0f;
    const auto area = button.getLocalBounds().toFloat().reduced (1.0f);
    // The colour passed in is ignored, so setting buttonColourId on a single button does not
    // change its fill.
    g.setColour (accent.withAlpha (buttonFillAlpha (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown)));
    g.fillRoundedRectangle (area, cornerRadius);
    g.setColour (accent.withAlpha (0.35f));
    g.drawRoundedRectangle (area, cornerRadius, 0.7f);
}

juce::Font KelvaneAlertLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return monoFont (12.0f, true); }

void KelvaneAlertLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // Text colours set on the button are not consulted either; only its enabled state matters, and
    // a disabled button fades to about half strength.
    g.setColour (accent.withAlpha (button.isEnabled() ? 0.95f : 0.5f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}
