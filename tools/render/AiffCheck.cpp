#include "ContainerChecks.h"

#include <cmath>

namespace kelvane::render
{
namespace
{
// The 80-bit extended float in which AIFF gives its sample rate.
double extendedToDouble (const juce::MemoryBlock& b, size_t at)
{
    const auto* p = static_cast<const juce::uint8*> (b.getData()) + at;
    const int exponent = ((p[0] & 0x7f) << 8) | p[1];
    juce::uint64 mantissa = 0;

    for (int i = 0; i < 8; ++i)
        mantissa = (mantissa << 8) | p[2 + i];

    if (exponent == 0 && mantissa == 0)
        return 0.0;
    if (exponent == 0x7fff)
        return -1.0; // infinity or not a number: refused by the rate check

    const auto value = std::ldexp ((double) mantissa, exponent - 16383 - 63);
    return (p[0] & 0x80) != 0 ? -value : value;
}

struct Common
{
    int channels = 0, bits = 0;
    juce::int64 frames = 0;
    double rate = 0.0;
    juce::String compression = "NONE";
};

std::optional<Common> readCommon (FileBytes& bytes, juce::int64 at, juce::uint32 size, bool aifc, juce::String& error)
{
    const auto b = bytes.read (at, aifc ? 22 : 18);

    if (size < (aifc ? 22u : 18u) || ! b)
        return error = "damaged: its COMM chunk is too short", std::nullopt;

    Common c;
    c.channels = (juce::int16) be16 (*b, 0);
    c.frames = be32 (*b, 2);
    c.bits = (juce::int16) be16 (*b, 6);
    c.rate = extendedToDouble (*b, 8);

    if (aifc)
        c.compression = fourCC (*b, 18);

    return c;
}

// A MARK or COMT chunk counts its entries in its first two bytes. The framework's reader believes
// that count and reads on past the chunk, so a tiny file could give it tens of thousands of
// entries; every entry here must lie inside the chunk.
bool entriesFitTheirChunk (FileBytes& bytes, const juce::String& id, juce::int64 body, juce::int64 end)
{
    const auto countField = bytes.read (body, 2);
    if (body + 2 > end || ! countField)
        return false;

    const bool markers = id == "MARK";
    auto at = body + 2;

    for (int entry = 0, count = be16 (*countField, 0); entry < count; ++entry)
    {
        // A marker: id (2), position (4), a Pascal string padded to an even length with its
        // length byte. A comment: time (4), marker id (2), text length (2), text padded to even.
        const auto fixedBytes = markers ? 7 : 8;
        const auto fixed = bytes.read (at, (size_t) fixedBytes);
        if (at + fixedBytes > end || ! fixed)
            return false;

        const auto textLength = markers ? (juce::int64) (juce::uint8) (*fixed)[6] : (juce::int64) be16 (*fixed, 6);
        const auto padding = markers ? 1 - (textLength & 1) : textLength & 1;
        at += fixedBytes + textLength + padding;
        if (at > end)
            return false;
    }

    return true;
}

std::optional<AudioFacts> factsOf (const Common& c, juce::String& error)
{
    AudioFacts facts;
    facts.container = Container::aiff;
    facts.channels = c.channels;
    facts.sampleRate = c.rate;
    facts.bitsPerSample = c.bits;
    facts.frames = c.frames;
    facts.isFloat = c.compression == "fl32" || c.compression == "FL32";

    const bool integer = c.compression == "NONE" || c.compression == "twos" || c.compression == "sowt";

    if (! integer && ! facts.isFloat)
        return error = "AIFF-C compression '" + c.compression + "' is not supported", std::nullopt;

    if (! checkSampleEncoding (facts, error))
        return {};

    return facts;
}
} // namespace

std::optional<AudioFacts> inspectAiff (FileBytes& bytes, juce::String& error)
{
    const auto head = bytes.read (0, 12);
    const bool aifc = head && fourCC (*head, 8) == "AIFC";

    std::optional<Common> common;
    juce::int64 soundBytes = -1;
    bool haveSound = false;

    for (juce::int64 at = 12; at + 8 <= bytes.fileSize();)
    {
        const auto header = bytes.read (at, 8);
        if (! header)
            return error = "cannot read its chunk at byte " + juce::String (at), std::nullopt;

        const auto id = fourCC (*header, 0);
        const auto size = be32 (*header, 4);
        const auto body = at + 8;
        const auto end = body + (juce::int64) size;

        if ((id == "COMM" && common) || (id == "SSND" && haveSound))
            return error = "damaged: it has two " + id + " chunks", std::nullopt;

        if (id == "COMM" && ! (common = readCommon (bytes, body, size, aifc, error)))
            return {};

        if ((id == "MARK" || id == "COMT") && end <= bytes.fileSize() && ! entriesFitTheirChunk (bytes, id, body, end))
            return error = "damaged: its " + id + " chunk lists more entries than it holds", std::nullopt;

        if (id == "SSND")
        {
            haveSound = true;
            const auto offsets = bytes.read (body, 8);
            if (! offsets)
                return error = "truncated: its sound chunk is cut short", std::nullopt;
            soundBytes = juce::jmin (end, bytes.fileSize()) - (body + 8 + be32 (*offsets, 0));
        }
        else if (end > bytes.fileSize())
            return error = "truncated: its '" + id.trimEnd() + "' chunk runs past the end of the file", std::nullopt;

        at = end + (end & 1);
    }

    if (! common)
        return error = "damaged: it has no COMM chunk", std::nullopt;

    auto facts = factsOf (*common, error);

    if (! facts)
        return {};

    const auto frameBytes = (juce::int64) juce::jmax (1, facts->channels * (facts->bitsPerSample / 8));

    // The sound chunk must hold every frame the COMM chunk promises.
    if (facts->frames > 0 && (soundBytes < 0 || soundBytes < facts->frames * frameBytes))
        return error = truncationMessage (facts->frames, soundBytes / frameBytes), std::nullopt;

    return facts;
}
} // namespace kelvane::render
