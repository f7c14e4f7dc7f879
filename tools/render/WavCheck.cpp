/*
 * Walks the chunks of a WAV file from byte 12 to its end and returns the facts its headers state,
 * or nothing and an error; the audio itself is never decoded. inspectWav drives the walk:
 * readFormat takes the fields of the format chunk, and metadataProblem vets the XML chunks before
 * the framework's reader can meet them. Once the walk is over, factsOf judges the format and the
 * data chunk's size gives the frame count. The format and data chunks may come in either order,
 * but a ds64 chunk counts only when it stands before the data chunk.
 */
#include "ContainerChecks.h"

#include "shared/SmallFiles.h"
#include "shared/XmlOutline.h"

namespace kelvane::render
{
namespace
{
constexpr juce::uint16 pcmTag = 1, floatTag = 3, extensibleTag = 0xfffe;
constexpr juce::uint32 rf64Placeholder = 0xffffffff;

struct Format
{
    juce::uint16 tag = 0, channels = 0, blockAlign = 0, bits = 0;
    juce::uint32 rate = 0;
};

// The framework's reader parses these two metadata chunks with its XML parser, which reads past
// the end of its text on some damaged XML and recurses as deep as the nesting goes: a chunk must
// be empty or XML that the outline takes, within a size the reader may hold.
constexpr juce::uint64 maxMetadataChunkBytes = 16 * 1024 * 1024;

bool isParsedMetadata (const juce::String& id) { return id == "iXML" || id == "axml"; }

// Returns the tail of a message, which inspectWav puts after the chunk's name; nothing means the
// chunk may pass. The size is tested first, so an oversized chunk is not loaded.
std::optional<juce::String> metadataProblem (FileBytes& bytes, juce::int64 body, juce::uint64 size)
{
    if (size > maxMetadataChunkBytes)
        return juce::String ("is larger than 16 MB");

    const auto block = bytes.read (body, (size_t) size);
    if (! block)
        return juce::String ("cannot be read");

    const auto text = files::textFromBytes (block->getData(), block->getSize());
    if (text.trim().isEmpty() || xml::outline (text.toStdString()).outline)
        return {};

    return juce::String ("is not well-formed XML");
}

std::optional<Format> readFormat (FileBytes& bytes, juce::int64 at, juce::uint32 size, juce::String& error)
{
    const auto b = bytes.read (at, juce::jmin<juce::uint32> (size, 40));

    // The last basic field ends at byte 16, so a shorter chunk must be refused before any field is
    // taken from it.
    if (size < 16 || ! b)
        return error = "damaged: its format chunk is too short", std::nullopt;

    // The values follow the member order of Format, not the file's: the rate sits at byte 4 but
    // comes last.
    Format f { le16 (*b, 0), le16 (*b, 2), le16 (*b, 12), le16 (*b, 14), le32 (*b, 4) };

    // The extensible header keeps the real format code in the first two bytes of its GUID.
    if (f.tag == extensibleTag)
    {
        // The GUID fills bytes 24 to 39, so all 40 must be there.
        if (b->getSize() < 40)
            return error = "damaged: its extensible format chunk is too short", std::nullopt;
        f.tag = le16 (*b, 24);
    }

    return f;
}

std::optional<AudioFacts> factsOf (const Format& f, juce::String& error)
{
    if (f.tag != pcmTag && f.tag != floatTag)
        return error = "WAV format code 0x" + juce::String::toHexString ((int) f.tag).paddedLeft ('0', 4)
                       + " is not supported (only PCM and 32-bit float)", std::nullopt;

    AudioFacts facts;
    facts.container = Container::wav;
    facts.channels = f.channels;
    facts.sampleRate = f.rate;
    facts.bitsPerSample = f.bits;
    facts.isFloat = f.tag == floatTag;

    if (! checkSampleEncoding (facts, error))
        return {};

    // Two channels of 24 bits need frames of 2 * 3 = 6 bytes; a header that says 8 is refused.
    if (f.channels > 0 && f.blockAlign != f.channels * (f.bits / 8))
        return error = "damaged: its header's frame size of " + juce::String (f.blockAlign) + " bytes does not fit "
                       + juce::String (f.channels) + " channels of " + juce::String (f.bits) + " bits", std::nullopt;

    return facts;
}
} // namespace

std::optional<AudioFacts> inspectWav (FileBytes& bytes, juce::String& error)
{
    const auto head = bytes.read (0, 12);
    const bool rf64 = head && fourCC (*head, 0) == "RF64";

    std::optional<Format> format;
    std::optional<juce::uint64> rf64DataSize;
    // A negative start means no data chunk yet; a size of 0 could not tell that from an empty one.
    juce::int64 dataStart = -1;
    juce::uint64 dataSize = 0;

    // Fewer than eight bytes left at the end cannot hold a chunk header and are ignored.
    for (juce::int64 at = 12; at + 8 <= bytes.fileSize();)
    {
        const auto header = bytes.read (at, 8);
        if (! header)
            return error = "cannot read its chunk at byte " + juce::String (at), std::nullopt;

        const auto id = fourCC (*header, 0);
        const auto body = at + 8;
        juce::uint64 size = le32 (*header, 4);

        if ((id == "fmt " && format) || (id == "data" && dataStart >= 0))
            return error = "damaged: it has two '" + id.trimEnd() + "' chunks", std::nullopt;

        if (rf64 && id == "ds64")
        {
            const auto ds64 = bytes.read (body, 16);
            if (! ds64)
                return error = "damaged: its ds64 chunk is cut short", std::nullopt;
            rf64DataSize = le64 (*ds64, 8);
        }
        else if (id == "fmt ")
        {
            if (! (format = readFormat (bytes, body, (juce::uint32) size, error)))
                return {};
        }
        else if (id == "data")
        {
            // The 32-bit size field cannot hold a larger length, so the placeholder sends the
            // reader to the size kept from ds64.
            if (rf64 && size == rf64Placeholder && rf64DataSize)
                size = *rf64DataSize;
            dataStart = body;
            dataSize = size;
        }

        const auto end = body + (juce::int64) size;

        if (isParsedMetadata (id) && end <= bytes.fileSize())
            if (const auto problem = metadataProblem (bytes, body, size))
                return error = "damaged: its '" + id + "' chunk " + *problem, std::nullopt;

        if (end > bytes.fileSize())
        {
            // Frames can be counted only for audio whose format came first; other chunks get the
            // general message.
            if (id != "data" || ! format)
                return error = "truncated: its '" + id.trimEnd() + "' chunk runs past the end of the file", std::nullopt;

            // At least 1, since a header may state a frame size of 0. With 4-byte frames, a stated
            // size of 4000 and 2000 bytes present, the message gets 1000 and 500 frames.
            const auto frameBytes = juce::jmax (1, (int) format->blockAlign);
            return error = truncationMessage ((juce::int64) (size / (juce::uint64) frameBytes),
                                              (bytes.fileSize() - body) / frameBytes),
                   std::nullopt;
        }

        at = end + (end & 1); // chunks are padded to an even length
    }

    if (! format)
        return error = "damaged: it has no format chunk", std::nullopt;
    if (dataStart < 0)
        return error = "damaged: it has no audio data chunk", std::nullopt;

    auto facts = factsOf (*format, error);

    // Whole frames only: 1003 bytes of 4-byte frames count as 250.
    if (facts && format->blockAlign > 0)
        facts->frames = (juce::int64) (dataSize / format->blockAlign);

    return facts;
}
} // namespace kelvane::render
