#pragma once

#include <juce_core/juce_core.h>

#include "UnitSetup.h"

// The response curve of a setting, as the service panel shows it: as CSV numbers or as the
// panel's own drawing in a PNG.
namespace kelvane::render
{
// True for the extensions the export writes (.csv and .png).
bool isResponseFile (const juce::File& file);

bool writeResponse (const juce::File& target, const UnitSetup& setup, double sampleRate, juce::String& error);
} // namespace kelvane::render
