#include "panel/Palette.h"

#include "shared/UnitTerms.h"

namespace kelvane::palette
{
juce::Colour readoutColour (int speed, bool dark)
{
    if (speed < unit::strainFirstSpeed)
        return dark ? darkGreen : lightGreen;

    return juce::Colour (0xFFFF4D4D).interpolatedWith (juce::Colour (0xFFB00020), unit::strain (speed));
}
} // namespace kelvane::palette
