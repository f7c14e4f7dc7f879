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

namespace presetfixtures
{
// A file as a later version might write it: a comment, a version on the root, presets with
// attributes this version does not know, a folder of presets, and a vent written with a decimal
// comma, which this version reads as 0. LF line endings, as an editor on this system saves them.
inline const char* fromALaterVersion()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- kept by hand: do not sort -->\n"
           "<UserPresets version=\"2\">\n"
           "  <Preset name=\"Warm\" speed=\"45\" mode=\"1\" vent=\"0.5\" shape=\"0.25\" enabled=\"1\" category=\"Vocals\"\n"
           "          notes=\"for the &quot;close&quot; mic\"/>\n"
           "  <Folder name=\"Drums\">\n"
           "    <Preset name=\"Snap\" speed=\"120\" mode=\"2\" vent=\"1.0\" shape=\"0.0\" enabled=\"1\"/>\n"
           "  </Folder>\n"
           "  <Preset name=\"Comma\" speed=\"60\" mode=\"0\" vent=\"0,8\" shape=\"0.0\" enabled=\"1\"/>\n"
           "</UserPresets>\n";
}

// One root with `depth` levels of elements below it, one Preset beside the first of them.
inline juce::String nested (int depth)
{
    juce::String text ("<UserPresets><Preset name=\"Top\"/>");
    text << juce::String::repeatedString ("<a>", depth) << juce::String::repeatedString ("</a>", depth) << "</UserPresets>";
    return text;
}
} // namespace presetfixtures
