#include "editor/PluginEditor.h"
#include "panel/Palette.h"

namespace
{
const juce::Colour backdropColour (0x99000000);
const auto& boxColour = kelvane::palette::terminalBackground;
const auto& textColour = kelvane::palette::darkGreen;

constexpr float boxWidth = 280.0f, boxHeight = 240.0f, boxCornerRadius = 8.0f;
constexpr float textInsetX = 16.0f, textInsetY = 12.0f;
constexpr int textWidth = 248;
constexpr float buttonRowHeight = 44.0f, buttonInsetX = 80.0f, buttonInsetY = 8.0f;
constexpr int buttonWidth = 120, buttonHeight = 28;
} // namespace

// The maker's name and address are the product settings of the build (COMPANY_NAME and
// COMPANY_WEBSITE in CMakeLists.txt), so the About text and the plug-in formats name the same maker.
juce::String Kelvane2AudioProcessorEditor::aboutText()
{
    return juce::StringArray { "Kelvane", juce::String ("Version ") + JucePlugin_VersionString, "",
                               JucePlugin_Manufacturer, JucePlugin_ManufacturerWebsite }
        .joinIntoString ("\n");
}

Kelvane2AudioProcessorEditor::AboutOverlay::AboutOverlay (const juce::String& textToShow, std::function<void()> dismiss)
    : text (textToShow), onDismiss (std::move (dismiss))
{
    setInterceptsMouseClicks (true, true);

    // Like the rest of the window, the overlay leaves the keyboard to the host's transport.
    setMouseClickGrabsKeyboardFocus (false);
    okButton.setWantsKeyboardFocus (false);
    okButton.setMouseClickGrabsKeyboardFocus (false);

    okButton.setButtonText ("OK");
    okButton.onClick = [this] {
        if (onDismiss)
            onDismiss();
    };
    addAndMakeVisible (okButton);
}

Kelvane2AudioProcessorEditor::AboutOverlay::~AboutOverlay() = default;

juce::Rectangle<float> Kelvane2AudioProcessorEditor::AboutOverlay::boxBounds() const
{
    return { ((float) getWidth() - boxWidth) * 0.5f, ((float) getHeight() - boxHeight) * 0.5f, boxWidth, boxHeight };
}

// Half pixels round to the even neighbour, as everywhere text meets whole pixels.
juce::Rectangle<int> Kelvane2AudioProcessorEditor::AboutOverlay::textBounds() const
{
    const auto box = boxBounds();
    const auto height = juce::jmax (juce::jmax (boxHeight - 2.0f * textInsetY, 0.0f) - (buttonRowHeight + buttonInsetY), 0.0f);
    return { juce::roundToInt (box.getX() + textInsetX), juce::roundToInt (box.getY() + textInsetY), textWidth,
             juce::roundToInt (height) };
}

void Kelvane2AudioProcessorEditor::AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (backdropColour);

    const auto box = boxBounds();
    g.setColour (boxColour);
    g.fillRoundedRectangle (box, boxCornerRadius);
    g.setColour (textColour.withAlpha (0.25f));
    g.drawRoundedRectangle (box, boxCornerRadius, 1.0f);

    constexpr int maxLines = 14;
    g.setColour (textColour);
    g.setFont (juce::Font (14.0f, juce::Font::plain));
    g.drawFittedText (text, textBounds(), juce::Justification::centred, maxLines, 0.9f);
}

void Kelvane2AudioProcessorEditor::AboutOverlay::resized()
{
    const auto box = boxBounds();
    okButton.setBounds (juce::roundToInt (box.getX() + buttonInsetX),
                        juce::roundToInt (box.getY() + boxHeight - buttonRowHeight + buttonInsetY), buttonWidth, buttonHeight);
}

void Kelvane2AudioProcessorEditor::showAboutOverlay()
{
    dismissAboutOverlay();

    aboutOverlay = std::make_unique<AboutOverlay> (aboutText(), [this] { dismissAboutOverlay(); });
    addAndMakeVisible (*aboutOverlay); // added last, so in front of the panel
    resized();                         // placed over the unit, at its scale

    // The button is otherwise drawn by the default look. A button looks up its colours on itself
    // and then in its look, never in its parent, so they go on the button as well as the overlay.
    for (juce::Component* c : { static_cast<juce::Component*> (aboutOverlay.get()), static_cast<juce::Component*> (&aboutOverlay->okButton) })
    {
        c->setColour (juce::TextButton::buttonColourId, boxColour);
        c->setColour (juce::TextButton::textColourOffId, textColour);
    }
}

void Kelvane2AudioProcessorEditor::dismissAboutOverlay()
{
    if (aboutOverlay == nullptr)
        return;

    removeChildComponent (aboutOverlay.get());

    // OK's click handler is still running on the overlay when it asks for this: the overlay is
    // gone from the window at once and deleted once that handler has returned.
    std::shared_ptr<AboutOverlay> leaving (aboutOverlay.release());
    juce::MessageManager::callAsync ([leaving] {});
}
