#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reads fixed-size fields of a file's headers at given offsets, never past its end.
namespace kelvane::render
{
class FileBytes
{
public:
    explicit FileBytes (juce::InputStream& s) : stream (s), size (s.getTotalLength()) {}

    juce::int64 fileSize() const { return size; }

    // count bytes at offset, or nothing when they are not all in the file.
    std::optional<juce::MemoryBlock> read (juce::int64 offset, size_t count)
    {
        if (offset < 0 || offset + (juce::int64) count > size || ! stream.setPosition (offset))
            return {};

        juce::MemoryBlock block (count);
        if (stream.read (block.getData(), (int) count) != (int) count)
            return {};
        return block;
    }

private:
    juce::InputStream& stream;
    juce::int64 size;
};

inline juce::uint16 le16 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianShort (b.begin() + at); }
inline juce::uint32 le32 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianInt (b.begin() + at); }
inline juce::uint64 le64 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianInt64 (b.begin() + at); }
inline juce::uint16 be16 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::bigEndianShort (b.begin() + at); }
inline juce::uint32 be32 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::bigEndianInt (b.begin() + at); }

inline juce::String fourCC (const juce::MemoryBlock& b, size_t at)
{
    return juce::String::createStringFromData (b.begin() + at, 4);
}

// A header's promise of audio that the file does not hold.
inline juce::String truncationMessage (juce::int64 framesPromised, juce::int64 framesPresent)
{
    return "truncated: its header promises " + juce::String (framesPromised) + " frames, the file holds "
           + juce::String (juce::jmax ((juce::int64) 0, framesPresent));
}
} // namespace kelvane::render
