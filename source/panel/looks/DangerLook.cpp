#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"

void KelvaneUI::drawDangerModeLabel (juce::Graphics& g, juce::Rectangle<float> box)
{
    kelvane::drawing::text (g, "DANGER MODE", box, juce::Justification::centredRight,
                            kelvane::palette::dangerRed.withAlpha (0.92f), kelvane::drawing::monoFont (9.0f, true));
}
