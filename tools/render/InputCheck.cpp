/*
 * Decides what an audio file is from its leading bytes and turns its header into AudioFacts.
 * inspectAudioFile reads the magic, hands over to the inspector for that container and, for WAV
 * and AIFF, puts the result through checkChannelsAndRate. The facts then choose the JUCE format
 * through formatFor, and readerAgrees compares them with what that format's reader found. Failures
 * travel as an empty or false result with the reason in error.
 */
#include "InputCheck.h"

#include "ContainerChecks.h"

namespace kelvane::render
{
namespace
{
constexpr int id3HeaderBytes = 10;

// FLAC files may start with an ID3v2 tag; its size is stored in seven-bit bytes.
juce::int64 afterId3Tag (FileBytes& bytes)
{
    const auto tag = bytes.read (0, id3HeaderBytes);

    if (! tag || juce::String::createStringFromData (tag->begin(), 3) != "ID3")
        return 0;

    const auto* p = static_cast<const juce::uint8*> (tag->getData());
    // Each byte gives seven bits, highest first: the bytes 0, 0, 2, 1 make 2 * 128 + 1 = 257, so
    // the FLAC magic is looked for at 10 + 257 = 267. The stored size leaves out the ten header
    // bytes, which are added on return.
    const auto size = ((juce::int64) (p[6] & 0x7f) << 21) | ((p[7] & 0x7f) << 14) | ((p[8] & 0x7f) << 7) | (p[9] & 0x7f);
    return id3HeaderBytes + size;
}
} // namespace

juce::String describe (Container container)
{
    return container == Container::wav ? "WAV" : container == Container::aiff ? "AIFF" : "FLAC";
}

std::unique_ptr<juce::AudioFormat> formatFor (Container container)
{
    switch (container)
    {
        case Container::aiff: return std::make_unique<juce::AiffAudioFormat>();
        case Container::flac: return std::make_unique<juce::FlacAudioFormat>();
        case Container::wav: break;
    }

    return std::make_unique<juce::WavAudioFormat>();
}

bool readerAgrees (const juce::AudioFormatReader& reader, const AudioFacts& facts)
{
    return (int) reader.numChannels == facts.channels && reader.sampleRate == facts.sampleRate
           && reader.lengthInSamples == facts.frames && (int) reader.bitsPerSample == facts.bitsPerSample
           && reader.usesFloatingPointData == facts.isFloat;
}

bool checkChannelsAndRate (const AudioFacts& facts, juce::String& error)
{
    // The comma operator sets error and then makes false the returned value; the other checks use
    // the same form.
    if (facts.channels < 1 || facts.channels > 2)
        return error = "only mono and stereo files are supported; it has " + juce::String (facts.channels) + " channels",
               false;

    // Written as a negated range so that a NaN rate, for which both comparisons are false, is
    // refused too.
    if (! (facts.sampleRate >= lowestRate && facts.sampleRate <= highestRate))
        return error = "its sample rate of " + juce::String (facts.sampleRate) + " Hz is outside the supported 8000 to "
                       "768000 Hz", false;

    return true;
}

bool checkSampleEncoding (const AudioFacts& facts, juce::String& error)
{
    const auto bits = facts.bitsPerSample;
    const auto kind = describe (facts.container);

    if (facts.isFloat && bits != 32)
        return error = juce::String (bits) + "-bit float " + kind + " is not supported; save it as 32-bit float", false;

    if (! facts.isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return error = juce::String (bits) + " bits per sample is not supported (only 8, 16, 24 and 32)", false;

    return true;
}

std::optional<AudioFacts> inspectAudioFile (juce::InputStream& file, juce::String& error)
{
    FileBytes bytes (file);

    const auto head = bytes.read (0, 12);
    // Without a tag this is 0, so one read finds the FLAC magic either way.
    const auto flacStart = afterId3Tag (bytes);
    const auto flacMagic = bytes.read (flacStart, 4);
    std::optional<AudioFacts> facts;

    if (head && (fourCC (*head, 0) == "RIFF" || fourCC (*head, 0) == "RF64") && fourCC (*head, 8) == "WAVE")
        facts = inspectWav (bytes, error);
    else if (head && fourCC (*head, 0) == "FORM" && (fourCC (*head, 8) == "AIFF" || fourCC (*head, 8) == "AIFC"))
        facts = inspectAiff (bytes, error);
    else if (flacMagic && fourCC (*flacMagic, 0) == "fLaC")
        return inspectFlac (file, error);
    else
        return error = "not a WAV, AIFF or FLAC file", std::nullopt;

    if (facts && ! checkChannelsAndRate (*facts, error))
        return {};

    return facts;
}
} // namespace kelvane::render
