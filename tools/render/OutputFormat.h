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

// The encoding for an output file, or nothing (with error) for an extension or a depth it cannot take.
// Without --bits: 32-bit float where the container stores it (WAV), 24-bit otherwise.
std::optional<Encoding> encodingFor (const juce::File& output, const std::optional<Encoding>& requestedBits,
                                     juce::String& error);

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
