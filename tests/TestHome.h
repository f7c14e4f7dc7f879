#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Every test program runs in a home of its own, so that no test ever reads, writes or deletes
// the user's preferences and presets. Without one the program stops before any test runs.
namespace kelvane::testing
{
[[noreturn]] inline void stopRun (const juce::String& why)
{
    std::fprintf (stderr, "kelvane tests: %s; stopping before any test touches the user's files\n", why.toRawUTF8());
    std::exit (2);
}

// Creates a fresh folder under TMPDIR (or /tmp), makes it HOME and checks that the per-user
// folder the code under test will use now lies inside it.
inline juce::File makePrivateHome (const std::function<juce::File()>& perUserFolder)
{
    const char* tmp = std::getenv ("TMPDIR");
    juce::String pattern = juce::String (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/kelvane-test-home-XXXXXX";

    juce::HeapBlock<char> path (pattern.getNumBytesAsUTF8() + 1, true);
    pattern.copyToUTF8 (path.get(), pattern.getNumBytesAsUTF8() + 1);
    if (mkdtemp (path.get()) == nullptr)
        stopRun ("cannot create a temporary home in " + pattern.upToLastOccurrenceOf ("/", false, false));

    const juce::File home (juce::String::fromUTF8 (path.get()));
    if (setenv ("HOME", home.getFullPathName().toRawUTF8(), 1) != 0)
        stopRun ("cannot point HOME at " + home.getFullPathName());
    unsetenv ("XDG_CONFIG_HOME");

    const auto folder = perUserFolder();
    if (! folder.isAChildOf (home))
    {
        home.deleteRecursively();
        stopRun ("the per-user folder " + folder.getFullPathName() + " is not inside the temporary home");
    }

    return home;
}
} // namespace kelvane::testing
