// A second program that changes the user preset file through the plug-in's own code, so that a
// test can run two of them at once, as two hosts would.
//
// Usage: kelvane-preset-writer FILE TAG COUNT
// Adds COUNT presets named TAG-0 ... TAG-(COUNT-1) one change at a time, each as its own
// read-change-write, and exits with 1 at the first change that is not written.
#include "presets/SharedPresetFile.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: kelvane-preset-writer FILE TAG COUNT\n");
        return 2;
    }

    const juce::File file (juce::String::fromUTF8 (argv[1]));
    const auto tag = juce::String::fromUTF8 (argv[2]);
    const auto count = juce::String (argv[3]).getIntValue();

    for (int i = 0; i < count; ++i)
    {
        KelvanePreset preset;
        preset.name = tag + "-" + juce::String (i);
        preset.speed = i % 167;

        const auto seen = kelvane::changeUserPresets (file, { { kelvane::PresetChange::Kind::add, preset, -1 } });

        if (seen.notWritten.isNotEmpty() || seen.unreadable.isNotEmpty())
        {
            std::fprintf (stderr, "kelvane-preset-writer: %s: %s%s\n", preset.name.toRawUTF8(),
                          seen.notWritten.toRawUTF8(), seen.unreadable.toRawUTF8());
            return 1;
        }
    }

    return 0;
}
