#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

#include "InputCheck.h"

// How an output is encoded: the container by the file's extension, the samples by --bits.
namespace kelvane::render
{
struct Encoding
{
    Container container = Container::wav;
    int bits = 32;
    bool isFloat = true;
};

// "16", "24" or "32f"; nothing for anything else.
std::optional<Encoding> parseBits (const juce::String& text);

// The container for an output file, or nothing (with error) for an extension, or a --bits, it
// cannot take.
std::optional<Container> outputContainer (const juce::File& output, const std::optional<Encoding>& requestedBits,
                                          juce::String& error);

// The --bits asked for, or else the input's own sample format as near as the container holds it:
// 8 and 16 bits give 16, 24 gives 24, float and 32-bit integers give float in WAV and 24 bits in
// AIFF and FLAC (which store integers only).
Encoding encodingFor (Container container, const std::optional<Encoding>& requestedBits, const AudioFacts& input);

// "16-bit", "24-bit" or "32-bit float".
juce::String describe (const Encoding& encoding);

// Writes float audio in the encoding: floats as they are, integers rounded to the nearest step
// (never truncated) and limited to full scale, counting the samples that had to be limited.
class EncodedWriter
{
public:
    EncodedWriter (const Encoding& encoding, std::unique_ptr<juce::OutputStream> stream, double sampleRate, int numChannels);

    bool isOpen() const { return writer != nullptr; }
    bool write (const juce::AudioBuffer<float>& audio, int numSamples);
    void finish() { writer.reset(); } // completes the header
    juce::int64 clippedSamples() const { return clipped; }

private:
    Encoding encoding;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::HeapBlock<int> scratch;
    int scratchSize = 0;
    juce::int64 clipped = 0;
};
} // namespace kelvane::render
