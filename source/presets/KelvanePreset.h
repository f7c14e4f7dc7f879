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
}
