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

// Records what a host sees: gesture starts and ends and every value change, by parameter index.
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("set " + juce::String (index) + " " + juce::String (value, 4));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    juce::String joined() const { return events.joinIntoString ("|"); }

    juce::StringArray events;
};

enum { speedIndex, modeIndex, themeIndex, ventIndex, shapeIndex, enabledIndex };

// What the host sees of one complete gesture on a parameter.
inline juce::String gesture (int index, float normalised)
{
    return "begin " + juce::String (index) + "|set " + juce::String (index) + " " + juce::String (normalised, 4) + "|end "
           + juce::String (index);
}

inline juce::String gestures (std::initializer_list<juce::String> parts)
{
    juce::StringArray all;
    for (const auto& part : parts)
        all.add (part);
    return all.joinIntoString ("|");
}

// Pointer events as the framework delivers them to the panel.
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {},
                                      int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, p, now, clicks,
             false };
}

inline void press (KelvaneUI& ui, juce::Point<float> p)
{
    ui.mouseDown (mouseEventAt (ui, p));
}

inline void click (KelvaneUI& ui, juce::Point<float> p)
{
    press (ui, p);
    ui.mouseUp (mouseEventAt (ui, p));
}

inline void dragTo (KelvaneUI& ui, juce::Point<float> p, bool shift = false)
{
    ui.mouseDrag (mouseEventAt (ui, p, shift ? juce::ModifierKeys::shiftModifier : 0));
}

inline void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const juce::String& what)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what << ": " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what << ": " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what << ": " << actual.toDisplayString (true);
}
