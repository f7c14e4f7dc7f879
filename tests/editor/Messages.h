#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE's own step of the message loop on Linux; the tests run without a loop of their own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Delivers everything posted so far: async callbacks, modal completions, deferred deletions.
inline void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// The open top-level window with this title, if any.
inline juce::TopLevelWindow* findWindow (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window != nullptr && window->getName() == title)
            return window;

    return nullptr;
}

// Ends a modal window as its button would, and lets it finish and delete itself.
inline void finishModal (juce::Component& window, int result)
{
    window.exitModalState (result);
    deliverPendingMessages();
}
