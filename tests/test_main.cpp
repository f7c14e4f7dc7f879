#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// JUCE is started for the whole run so processors, editors and images work without a display.
// The run gets a home of its own, so preference and preset files never touch the user's.
int main (int argc, char** argv)
{
    char home[] = "/tmp/kelvane-test-home-XXXXXX";
    if (mkdtemp (home) != nullptr)
        setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
