#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The crackle the spark look draws in its vent instead of mist.
namespace kelvane::sparks
{
constexpr int maxSparks = 5;

struct Crackle
{
    juce::Colour colour;
    float thickness = 0.0f;
    int count = 0;
    std::array<juce::Line<float>, maxSparks> lines;
};

// The sparks for this frame: a pattern that holds still for 0.08 of the animation clock, then
// jumps; none at speed 0 or with the vent (almost) shut.
Crackle crackle (juce::Rectangle<float> ventArea, int speed, float vent, float animTime);
} // namespace kelvane::sparks
