#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// JUCE is started for the whole run so processors, editors and images work without a display.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
