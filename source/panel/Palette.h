#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours of the page and those shared by several looks of the body.
namespace kelvane::palette
{
// Which look the state asks for, in the order the colour rules test it.
struct LookState
{
    bool danger = false, spark = false, retro = false, dark = false;
};

struct PagePalette
{
    juce::Colour background, title, windowSizeLabel, themeLabel;
};

PagePalette pagePalette (const LookState& s);

juce::Colour ventAccent (const LookState& s);

// The readout: the look's green below speed 79, then red deepening to 99.
juce::Colour readoutColour (int speed, bool darkGreen);

const juce::Colour white { 0xFFFFFFFF }, black { 0xFF000000 };
const juce::Colour dangerRed { 0xFFFF2020 }, sparkGold { 0xFFFFD700 };
const juce::Colour darkGreen { 0xFF00FF41 }, lightGreen { 0xFF00CC33 };

// The near-black behind green text of the menus, dialogs and the About box.
const juce::Colour terminalBackground { 0xFF0A0E14 };
} // namespace kelvane::palette
