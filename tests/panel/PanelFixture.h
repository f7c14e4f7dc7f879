#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include "../processor/ProcessorFixture.h"

// A processor with its window, painted into an image as a host would show it.
struct OpenWindow
{
    explicit OpenWindow (bool large = false)
    {
        editor = std::make_unique<Kelvane2AudioProcessorEditor> (host.processor);
        setLarge (large);
        panel().stopTimer(); // tests drive the clock
    }

    KelvaneUI& panel() { return editor->getPanel(); }

    void setLarge (bool large)
    {
        panel().scaleIndex = large ? 1 : 0;
        editor->setSize (large ? 700 : 560, large ? 525 : 420);
    }

    // Two mirror ticks: the shown speed follows the danger flag of the tick before.
    void sync()
    {
        editor->mirrorParameters();
        editor->mirrorParameters();
    }

    juce::Image snapshot()
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    HostedProcessor host;
    std::unique_ptr<Kelvane2AudioProcessorEditor> editor;
};

inline void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const juce::String& what)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what << ": " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what << ": " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what << ": " << actual.toDisplayString (true);
}
