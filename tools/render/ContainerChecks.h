#pragma once

#include "FileBytes.h"
#include "InputCheck.h"

// One check per container; each reads only the structure, the shared checks live in InputCheck.cpp.
namespace kelvane::render
{
// What every container must satisfy: a channel count and a sample rate the unit can run.
bool checkChannelsAndRate (const AudioFacts& facts, juce::String& error);

// Uncompressed samples that are read exactly: 8 to 32-bit integers or 32-bit floats.
bool checkSampleEncoding (const AudioFacts& facts, juce::String& error);

std::optional<AudioFacts> inspectWav (FileBytes& bytes, juce::String& error);
std::optional<AudioFacts> inspectAiff (FileBytes& bytes, juce::String& error);

// FLAC is compressed, so its length can only be checked by decoding it: the whole stream is
// decoded once and compared with its header's length and checksum.
std::optional<AudioFacts> inspectFlac (juce::InputStream& file, juce::String& error);
} // namespace kelvane::render
