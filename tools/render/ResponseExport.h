#pragma once

#include "RenderOptions.h"

namespace kelvane::render
{
// Writes the response curve of the settings as CSV (frequency_hz,magnitude_db).
bool writeResponseCsv (const Options& options, juce::String& error);
}
