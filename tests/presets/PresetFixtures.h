#pragma once

#include "presets/UserPresetFile.h"

// Preset files as users have them: long lists, a hand edit gone wrong, a file grown past the bound.
namespace presetfixtures
{
// User presets named USER0001 on, each with values of its own.
inline std::vector<KelvanePreset> numbered (int count)
{
    std::vector<KelvanePreset> presets;
    for (int n = 1; n <= count; ++n)
        presets.push_back ({ "USER" + juce::String (n).paddedLeft ('0', 4), n % 167, n % 4, (float) (n % 100) / 100.0f,
                             (float) (n % 50) / 50.0f, n % 3 != 0 });
    return presets;
}

// 50 good presets with one bare ampersand in a name: one slip of a hand edit.
inline juce::String withABareAmpersand()
{
    return kelvane::userPresetsToText (numbered (50)).replaceFirstOccurrenceOf ("USER0025", "Salt & Pepper");
}

// 75,000 presets with long names: about 21 MB, over the 16 MB the reader takes.
inline juce::String overTheBound()
{
    auto presets = numbered (75000);
    for (auto& preset : presets)
        preset.name << " " << juce::String::repeatedString ("breeze ", 26);
    return kelvane::userPresetsToText (presets);
}
} // namespace presetfixtures
