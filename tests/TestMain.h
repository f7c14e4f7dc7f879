#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestHome.h"

// The body of every test program: a home of its own (prepared as the program needs), JUCE started
// for the whole run so processors, editors and images work without a display, and the home removed
// afterwards.
namespace kelvane::testing
{
inline int runAllTestsInPrivateHome (int argc, char** argv,
                                     const std::function<juce::File()>& perUserFolder,
                                     const std::function<void (const juce::File& home)>& prepareHome = {})
{
    const auto home = makePrivateHome (perUserFolder);
    if (prepareHome)
        prepareHome (home);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}

// The per-user folder as JUCE reports it, for programs that do not link the plug-in's own code.
inline juce::File juceUserDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
} // namespace kelvane::testing
