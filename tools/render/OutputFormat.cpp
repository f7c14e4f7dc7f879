/*
 * Chooses how an output is stored and writes float blocks in that form. outputContainer takes the
 * container from the extension and refuses float samples outside WAV; encodingFor relies on that
 * refusal, as it does not repeat it. The resulting Encoding opens an EncodedWriter, which passes
 * float through or converts to integers in a scratch buffer. isOpen() must be true before write is
 * called, because write uses the writer unchecked, and finish() ends its use.
 */
#include "OutputFormat.h"

#include <cmath>

namespace kelvane::render
{
namespace
{
constexpr int flacQualityIndex = 5; // the encoder's usual balance of size and speed

std::optional<Container> containerForExtension (const juce::String& extension)
{
    const auto e = extension.toLowerCase();

    if (e == ".wav")
        return Container::wav;
    if (e == ".aif" || e == ".aiff")
        return Container::aiff;
    if (e == ".flac")
        return Container::flac;
    return {};
}

constexpr int shortWordBits = 16, longWordBits = 24;
} // namespace

juce::String describe (const Encoding& e) { return e.isFloat ? "32-bit float" : juce::String (e.bits) + "-bit"; }

std::optional<Encoding> parseBits (const juce::String& text)
{
    if (text == "16")
        return Encoding { Container::wav, 16, false };
    if (text == "24")
        return Encoding { Container::wav, 24, false };
    if (text == "32f")
        return Encoding { Container::wav, 32, true };
    return {};
}

std::optional<Container> outputContainer (const juce::File& output, const std::optional<Encoding>& requestedBits,
                                          juce::String& error)
{
    const auto container = containerForExtension (output.getFileExtension());

    if (! container)
        return error = (output.getFileExtension().isEmpty() ? juce::String ("has no extension")
                                                            : "cannot write '" + output.getFileExtension() + "' files")
                       + "; name the output .wav, .aiff or .flac",
               std::nullopt;

    if (requestedBits && requestedBits->isFloat && *container != Container::wav)
        return error = describe (*container) + " output stores 16 or 24 bits; " + describe (*requestedBits) + " needs a .wav output",
               std::nullopt;

    return container;
}

Encoding encodingFor (Container container, const std::optional<Encoding>& requestedBits, const AudioFacts& input)
{
    // The default is 32-bit float WAV, which stands when no bits were requested, the output is WAV
    // and the input is float or has more than 24 bits.
    auto e = requestedBits.value_or (Encoding {});

    if (! requestedBits)
    {
        if (! input.isFloat && input.bitsPerSample <= longWordBits)
            e = { container, input.bitsPerSample <= shortWordBits ? shortWordBits : longWordBits, false };
        else if (container != Container::wav)
            e = { container, longWordBits, false };
    }

    // parseBits marks its result as WAV whatever the output, so the real container is put in here.
    e.container = container;
    return e;
}

EncodedWriter::EncodedWriter (const Encoding& e, std::unique_ptr<juce::OutputStream> stream, double sampleRate,
                              int numChannels)
    : encoding (e)
{
    if (stream == nullptr)
        return;

    auto format = formatFor (e.container);
    writer.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, e.bits, {},
                                           e.container == Container::flac ? flacQualityIndex : 0));

    // Until a writer exists the unique_ptr still owns the stream and deletes it on failure;
    // releasing it here prevents a second delete.
    if (writer != nullptr)
        stream.release(); // the writer owns the stream now
}

bool EncodedWriter::write (const juce::AudioBuffer<float>& audio, int numSamples)
{
    if (encoding.isFloat)
        return writer->writeFromAudioSampleBuffer (audio, 0, numSamples);

    const auto channels = audio.getNumChannels();

    // Grows only; old contents need not survive, as each call fills what it uses.
    if (scratchSize < channels * numSamples)
        scratch.malloc ((size_t) (scratchSize = channels * numSamples));

    // The writers take left-justified 32-bit integers and drop the low bits; rounding here first
    // keeps every sample within half a step of the float value.
    const auto top = (1 << (encoding.bits - 1)) - 1;
    const auto shift = 32 - encoding.bits;
    const int* channelPointers[3] = {};

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* in = audio.getReadPointer (ch);
        auto* out = scratch.get() + ch * numSamples;
        channelPointers[ch] = out;

        for (int i = 0; i < numSamples; ++i)
        {
            // At 16 bits top is 32767: 0.5 becomes 16384, 1.0 becomes 32768 and is limited to
            // 32767 and counted, and -1.0 fits as -32768.
            const auto scaled = std::lround ((double) in[i] * (double) (top + 1));
            const auto limited = juce::jlimit ((long) -(top + 1), (long) top, scaled);
            clipped += limited != scaled ? 1 : 0;
            // Shifting as unsigned keeps a negative sample's bit pattern without shifting a
            // negative number; at 16 bits, 16384 becomes 0x40000000.
            out[i] = (int) ((juce::uint32) limited << shift);
        }
    }

    return writer->write (channelPointers, numSamples);
}
} // namespace kelvane::render
