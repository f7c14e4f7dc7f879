#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours shared by several looks of the body and by the editor's dialogs. What each look shows
// is its style record's (LookStyle.h).
namespace kelvane::palette
{
// The readout: the look's green below speed 79, then red deepening to 99.
juce::Colour readoutColour (int speed, bool darkGreen);

const juce::Colour white { 0xFFFFFFFF }, black { 0xFF000000 };
const juce::Colour dangerRed { 0xFFFF2020 }, sparkGold { 0xFFFFD700 };
const juce::Colour darkGreen { 0xFF00FF41 }, lightGreen { 0xFF00CC33 };

// The near-black behind green text of the menus, dialogs and the About box.
const juce::Colour terminalBackground { 0xFF0A0E14 };
} // namespace kelvane::palette
