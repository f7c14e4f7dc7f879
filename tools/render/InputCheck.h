#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// The render tool trusts no header: before any audio is read, a file's own description of its
// audio is checked against the file itself. Every size it claims must be there, and the encoding
// must be one that is read sample for sample; anything else is refused with one line saying why.
namespace kelvane::render
{
enum class Container
{
    wav,
    aiff,
    flac
};

struct AudioFacts
{
    Container container = Container::wav;
    int channels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::int64 frames = 0;
};

// The sample rates the engine is designed for.
constexpr double lowestRate = 8000.0, highestRate = 768000.0;

// Reads the file from the stream; on failure returns nothing and fills error with the reason,
// without the file's name. The reason may quote the file's own bytes (a chunk's name), so it is
// shown through arguments::forTerminal.
std::optional<AudioFacts> inspectAudioFile (juce::InputStream& file, juce::String& error);

juce::String describe (Container container);

// The framework's reader and writer of the container.
std::unique_ptr<juce::AudioFormat> formatFor (Container container);

// The reader must see what the check saw: a header the two read differently (two chunks of one
// kind, a field one of them stops at) is not trusted, whichever reading is right.
bool readerAgrees (const juce::AudioFormatReader& reader, const AudioFacts& facts);
} // namespace kelvane::render
