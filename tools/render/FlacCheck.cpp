#include "ContainerChecks.h"

#include <FLAC/stream_decoder.h>

#include <limits>

namespace kelvane::render
{
namespace
{
struct Decoding
{
    explicit Decoding (juce::InputStream& f) : file (f) {}

    juce::InputStream& file;
    std::optional<FLAC__StreamMetadata_StreamInfo> info;
    juce::int64 framesDecoded = 0;
    juce::String firstError;
    juce::String disagreement;
};

// The reader decodes every frame by the header's description, so a frame that carries other
// audio (more bits, more channels, another rate) would come out as noise or lose a channel.
juce::String disagreementOf (const FLAC__FrameHeader& frame, const FLAC__StreamMetadata_StreamInfo& header)
{
    juce::StringArray differences;

    if (frame.bits_per_sample != header.bits_per_sample)
        differences.add (juce::String (frame.bits_per_sample) + " bits per sample where its header says "
                         + juce::String (header.bits_per_sample));
    if (frame.channels != header.channels)
        differences.add (juce::String (frame.channels) + " channels where its header says " + juce::String (header.channels));
    if (frame.sample_rate != header.sample_rate)
        differences.add (juce::String (frame.sample_rate) + " Hz where its header says " + juce::String (header.sample_rate));

    return differences.isEmpty() ? juce::String() : "damaged: its frames carry " + differences.joinIntoString (", ");
}

FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const[], void* client)
{
    auto& d = *static_cast<Decoding*> (client);

    if (d.info)
        d.disagreement = disagreementOf (frame->header, *d.info);

    if (d.disagreement.isNotEmpty())
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;

    d.framesDecoded += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void keepStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
        static_cast<Decoding*> (client)->info = metadata->data.stream_info;
}

void noteError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client)
{
    auto& d = *static_cast<Decoding*> (client);

    if (d.firstError.isEmpty())
        d.firstError = FLAC__StreamDecoderErrorStatusString[status];
}

// The decoder reads the file through the stream the caller opened, not by its name again.
FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client)
{
    auto& file = static_cast<Decoding*> (client)->file;
    *bytes = (size_t) file.read (buffer, (int) juce::jmin (*bytes, (size_t) std::numeric_limits<int>::max()));
    return *bytes > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderSeekStatus seekTo (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client)
{
    auto& file = static_cast<Decoding*> (client)->file;
    return offset <= (FLAC__uint64) file.getTotalLength() && file.setPosition ((juce::int64) offset)
               ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
               : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus tell (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client)
{
    *offset = (FLAC__uint64) static_cast<Decoding*> (client)->file.getPosition();
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus lengthOf (const FLAC__StreamDecoder*, FLAC__uint64* length, void* client)
{
    *length = (FLAC__uint64) static_cast<Decoding*> (client)->file.getTotalLength();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool atEnd (const FLAC__StreamDecoder*, void* client) { return static_cast<Decoding*> (client)->file.isExhausted(); }

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete (d); }
};
} // namespace

std::optional<AudioFacts> inspectFlac (juce::InputStream& file, juce::String& error)
{
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    Decoding decoding (file);

    if (decoder == nullptr)
        return error = "cannot start a FLAC decoder", std::nullopt;

    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);

    if (! file.setPosition (0)
        || FLAC__stream_decoder_init_stream (decoder.get(), readBytes, seekTo, tell, lengthOf, atEnd, countFrames,
                                             keepStreamInfo, noteError, &decoding)
               != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return error = "cannot open it as FLAC", std::nullopt;

    FLAC__stream_decoder_process_until_end_of_metadata (decoder.get());

    if (! decoding.info)
        return error = "damaged: its FLAC header is unreadable", std::nullopt;

    AudioFacts facts;
    facts.container = Container::flac;
    facts.channels = (int) decoding.info->channels;
    facts.sampleRate = decoding.info->sample_rate;
    facts.bitsPerSample = (int) decoding.info->bits_per_sample;
    facts.frames = (juce::int64) decoding.info->total_samples;

    if (! checkChannelsAndRate (facts, error))
        return {};

    if (facts.bitsPerSample > 24)
        return error = juce::String (facts.bitsPerSample) + "-bit FLAC is not supported (only up to 24 bits)", std::nullopt;

    if (facts.frames == 0)
        return error = "its FLAC header does not give the length; re-encode it with a FLAC encoder", std::nullopt;

    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    const bool checksumMatches = FLAC__stream_decoder_finish (decoder.get()) != 0;

    if (decoding.disagreement.isNotEmpty())
        return error = decoding.disagreement, std::nullopt;

    if (decoding.framesDecoded < facts.frames)
        return error = truncationMessage (facts.frames, decoding.framesDecoded), std::nullopt;

    if (decoding.firstError.isNotEmpty())
        return error = "damaged: the FLAC decoder reports " + decoding.firstError, std::nullopt;

    if (decoding.framesDecoded > facts.frames)
        return error = "damaged: it holds " + juce::String (decoding.framesDecoded) + " frames, its header says "
                       + juce::String (facts.frames), std::nullopt;

    if (! checksumMatches)
        return error = "damaged: its audio does not match the checksum in its header", std::nullopt;

    return facts;
}
} // namespace kelvane::render
