// The About overlay: its geometry at both window sizes, its text, one at most, and no click
// reaching the panel underneath.
#include <gtest/gtest.h>

#include "../panel/PanelFixture.h"
#include "Messages.h"

namespace
{
int overlaysIn (const juce::Component& editor)
{
    int count = 0;
    for (auto* child : editor.getChildren())
        count += dynamic_cast<Kelvane2AudioProcessorEditor::AboutOverlay*> (child) != nullptr ? 1 : 0;
    return count;
}
} // namespace

TEST (AboutOverlay, GeometryAtBothSizes)
{
    // Box centred: (W - 280) / 2, (H - 240) / 2. In the Large window y is 142.5, so the text top
    // 154.5 and the OK top 346.5 round to the even neighbours 154 and 346.
    struct Row { bool large; juce::Rectangle<float> box; juce::Rectangle<int> text, ok; };
    const Row rows[] = {
        { false, { 140.0f, 90.0f, 280.0f, 240.0f }, { 156, 102, 248, 164 }, { 220, 294, 120, 28 } },
        { true, { 210.0f, 142.5f, 280.0f, 240.0f }, { 226, 154, 248, 164 }, { 290, 346, 120, 28 } },
    };

    for (const auto& row : rows)
    {
        OpenWindow window (row.large);
        window.editor->showAboutOverlay();
        auto* overlay = window.editor->getAboutOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getBounds(), window.editor->getLocalBounds());
        EXPECT_EQ (overlay->boxBounds(), row.box) << row.large;
        EXPECT_EQ (overlay->textBounds(), row.text) << row.large;
        EXPECT_EQ (overlay->okButton.getBounds(), row.ok) << row.large;
    }
}

TEST (AboutOverlay, StaysCentredWhenTheWindowSizeChanges)
{
    OpenWindow window;
    window.editor->showAboutOverlay();
    window.panel().onScaleChange (1);
    auto* overlay = window.editor->getAboutOverlay();
    EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 700, 525));
    EXPECT_EQ (overlay->okButton.getBounds(), juce::Rectangle<int> (290, 346, 120, 28));
    window.panel().onScaleChange (0);
}

TEST (AboutOverlay, TextAndColours)
{
    OpenWindow window;
    window.panel().onShowAbout();
    auto* overlay = window.editor->getAboutOverlay();
    ASSERT_NE (overlay, nullptr);

    const auto lines = juce::StringArray::fromLines (overlay->text);
    ASSERT_EQ (lines.size(), 5);
    EXPECT_EQ (lines[0], "Kelvane");
    EXPECT_EQ (lines[1], "Version " KELVANE_VERSION);
    EXPECT_EQ (lines[2], "");
    EXPECT_EQ (lines[3], JucePlugin_Manufacturer);
    EXPECT_EQ (lines[4], JucePlugin_ManufacturerWebsite);
    EXPECT_EQ (overlay->okButton.getButtonText(), "OK");
    EXPECT_EQ (overlay->okButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xFF0A0E14));
    EXPECT_EQ (overlay->okButton.findColour (juce::TextButton::textColourOffId), juce::Colour (0xFF00FF41));

    // Backdrop over the panel, the box, and the outline at a quarter of the green.
    const auto image = window.snapshot();
    const auto panelOnly = [&] {
        window.editor->dismissAboutOverlay();
        return window.snapshot();
    }();
    const auto backdropOver = [] (juce::Colour below) { return below.interpolatedWith (juce::Colours::black, 0.6f); };
    expectColourNear (image.getPixelAt (20, 20), backdropOver (panelOnly.getPixelAt (20, 20)), 2, "backdrop");
    expectColourNear (image.getPixelAt (150, 200), juce::Colour (0xFF0A0E14), 1, "box");
}

TEST (AboutOverlay, OneAtMostAndOkDismisses)
{
    OpenWindow window;
    window.editor->dismissAboutOverlay(); // nothing to dismiss: nothing happens
    EXPECT_EQ (overlaysIn (*window.editor), 0);

    window.editor->showAboutOverlay();
    window.editor->showAboutOverlay();
    EXPECT_EQ (overlaysIn (*window.editor), 1);
    EXPECT_EQ (window.editor->getChildren().getLast(), window.editor->getAboutOverlay()) << "in front of the panel";

    window.editor->getAboutOverlay()->okButton.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (window.editor->getAboutOverlay(), nullptr);
    EXPECT_EQ (overlaysIn (*window.editor), 0);
}

TEST (AboutOverlay, SwallowsEveryClickButOk)
{
    OpenWindow window;
    window.editor->setVisible (true); // as the host shows it
    window.editor->showAboutOverlay();
    auto* overlay = window.editor->getAboutOverlay();

    // Corners, the box, the text, and just beside OK all land on the overlay itself.
    for (auto point : { juce::Point<int> (0, 0), { 559, 419 }, { 30, 400 }, { 141, 91 }, { 280, 150 }, { 219, 300 }, { 340, 300 } })
        EXPECT_EQ (window.editor->getComponentAt (point), overlay) << point.toString();

    EXPECT_EQ (window.editor->getComponentAt (juce::Point<int> (280, 308)), &overlay->okButton);
}

TEST (AboutOverlay, ClosingTheWindowWithTheOverlayShown)
{
    auto window = std::make_unique<OpenWindow>();
    window->editor->showAboutOverlay();
    juce::Component::SafePointer<juce::Component> overlay (window->editor->getAboutOverlay());
    window->editor.reset();
    EXPECT_EQ (overlay.getComponent(), nullptr);

    // A new window starts without one.
    window = std::make_unique<OpenWindow>();
    EXPECT_EQ (window->editor->getAboutOverlay(), nullptr);
}
