#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A named snapshot of everything but the theme.
struct KelvanePreset
{
    juce::String name;
    int speed = 0;
    int mode = 0;
    float vent = 1.0f;
    float shape = 0.0f;
    bool enabled = true;
};

namespace kelvane
{
std::vector<KelvanePreset> makeFactoryPresets();

// Every preset list shows the factory presets first, then the user's own; an index into this
// list is what the panel and the editor pass around.
std::vector<KelvanePreset> factoryThenUser (std::vector<KelvanePreset> factory, const std::vector<KelvanePreset>& user);

// The values a preset sets. The file keeps whatever it was given, so an edited file can hold
// vents and ducts out of range or no numbers at all: the vent and the duct are limited to 0..1,
// and one that is not a number takes the value of a new preset (vent 1, duct 0), the parameters'
// defaults. Speed and mode are whole numbers that their parameters limit themselves.
KelvanePreset applicableValues (const KelvanePreset& stored);

// Whether two names are the same but for case, in every script (Unicode simple case folding),
// as a user who typed the name in the panel would expect.
bool presetNamesMatch (const juce::String& a, const juce::String& b);
}
