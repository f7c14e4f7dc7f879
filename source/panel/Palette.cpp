#include "panel/Palette.h"

#include "shared/UnitTerms.h"

namespace kelvane::palette
{
PagePalette pagePalette (const LookState& s)
{
    const juce::Colour retroBrown (0xFF6B5B4A);

    if (s.danger)
        return { juce::Colour (0xFF0A0000), dangerRed.withAlpha (0.7f), juce::Colour (0xFFFF6060).withAlpha (0.85f), {} };

    // The size label never turns gold: it follows the theme even in SPARK, white on the Light theme.
    const auto sizeLabel = s.retro ? retroBrown.withAlpha (0.85f) : white.withAlpha (0.85f);

    if (s.spark)
        return { juce::Colour (0xFF0E0D0B), sparkGold.withAlpha (0.5f), sizeLabel, sparkGold };

    if (s.retro)
        return { juce::Colour (0xFFD8D0C0), retroBrown.withAlpha (0.35f), sizeLabel, juce::Colour (0xFF4A3E2E) };

    if (s.dark)
        return { juce::Colour (0xFF080A10), white.withAlpha (0.35f), sizeLabel, white };

    return { juce::Colour (0xFFE9EDF2), black.withAlpha (0.35f), black.withAlpha (0.85f), black };
}

juce::Colour ventAccent (const LookState& s)
{
    if (s.danger)
        return juce::Colour (0xFFE05050);
    if (s.retro)
        return juce::Colour (0xFF6A9A78);
    return s.dark ? juce::Colour (0xFF3080C0) : juce::Colour (0xFF4A90C0);
}

juce::Colour readoutColour (int speed, bool dark)
{
    if (speed < unit::strainFirstSpeed)
        return dark ? darkGreen : lightGreen;

    return juce::Colour (0xFFFF4D4D).interpolatedWith (juce::Colour (0xFFB00020), unit::strain (speed));
}
} // namespace kelvane::palette
