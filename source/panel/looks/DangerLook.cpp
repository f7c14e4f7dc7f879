#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"

void KelvaneUI::drawDangerModeLabel (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (kelvane::palette::dangerRed.withAlpha (0.92f));
    g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 9.0f, juce::Font::bold));
    kelvane::drawing::text (g, "DANGER MODE", box, juce::Justification::centredRight);
}
