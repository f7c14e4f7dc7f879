#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestHome.h"
#include "shared/SmallFiles.h"

// JUCE is started for the whole run so processors, editors and images work without a display.
int main (int argc, char** argv)
{
    const auto home = kelvane::testing::makePrivateHome ([] { return kelvane::files::userDataFolder(); });

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
