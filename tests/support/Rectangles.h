#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// A rectangle of the drawing against one worked out by hand, to the hundredth of a pixel.
inline void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const juce::String& what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 0.01) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), 0.01) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.01) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.01) << what;
}
