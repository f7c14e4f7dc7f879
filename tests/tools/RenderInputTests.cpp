// kelvane-render never trusts a header and never loses an input: damaged files, files reached by
// other paths, values that are not numbers, and runs cut short by a signal.
#include "RenderFixture.h"

#include <csignal>
#include <sys/stat.h>

namespace
{
// A WAV file assembled field by field, so a test can make any field lie.
struct WavFields
{
    juce::uint16 tag = 3, channels = 2, bits = 32;
    juce::uint32 rate = 48000;
    std::optional<juce::uint16> blockAlign;       // default: channels * bits / 8
    std::optional<juce::uint32> declaredDataSize; // default: the bytes that follow
    juce::uint32 dataBytes = 4800;
    bool withFormat = true;
};

juce::MemoryBlock wavBytes (const WavFields& f)
{
    juce::MemoryOutputStream out;
    const auto fmtSize = 16;
    const auto riffSize = 4 + (f.withFormat ? 8 + fmtSize : 0) + 8 + f.dataBytes;
    out.write ("RIFF", 4);
    out.writeInt ((int) riffSize);
    out.write ("WAVE", 4);

    if (f.withFormat)
    {
        out.write ("fmt ", 4);
        out.writeInt (fmtSize);
        out.writeShort ((short) f.tag);
        out.writeShort ((short) f.channels);
        out.writeInt ((int) f.rate);
        const auto align = f.blockAlign.value_or ((juce::uint16) (f.channels * f.bits / 8));
        out.writeInt ((int) (f.rate * align));
        out.writeShort ((short) align);
        out.writeShort ((short) f.bits);
    }

    out.write ("data", 4);
    out.writeInt ((int) f.declaredDataSize.value_or (f.dataBytes));
    juce::MemoryBlock silence (f.dataBytes, true);
    out.write (silence.getData(), silence.getSize());
    return out.getMemoryBlock();
}

// Another chunk after the audio, of any name, claiming any size.
juce::MemoryBlock withChunk (juce::MemoryBlock data, const char (&id)[5], juce::uint32 size)
{
    juce::MemoryOutputStream out (data, true);
    out.write (id, 4);
    out.writeInt ((int) size);
    return out.getMemoryBlock();
}

// An iXML chunk around the given text, padded to an even length.
juce::MemoryBlock ixmlChunk (const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream out;
    out.write ("iXML", 4);
    out.writeInt ((int) text.getSize());
    out.write (text.getData(), text.getSize());
    if (text.getSize() % 2 != 0)
        out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock joined (juce::MemoryBlock first, const juce::MemoryBlock& second)
{
    first.append (second.getData(), second.getSize());
    return first;
}

// An AIFF chunk (big-endian size) around the given body, padded to an even length.
juce::MemoryBlock aiffChunk (const char (&id)[5], const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    out.write (id, 4);
    out.writeIntBigEndian ((int) body.getSize());
    out.write (body.getData(), body.getSize());
    if (body.getSize() % 2 != 0)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// Two markers with Pascal-string names ("a": odd length with its length byte, so no pad; "":
// one pad byte) and one comment, the shapes recorders write.
juce::MemoryBlock aiffMarkersAndComment()
{
    juce::MemoryOutputStream markers;
    markers.writeShortBigEndian (2);
    markers.writeShortBigEndian (1), markers.writeIntBigEndian (100), markers.writeByte (1), markers.writeByte ('a');
    markers.writeShortBigEndian (2), markers.writeIntBigEndian (200), markers.writeByte (0), markers.writeByte (0);

    juce::MemoryOutputStream comment;
    comment.writeShortBigEndian (1);
    comment.writeIntBigEndian (0), comment.writeShortBigEndian (1), comment.writeShortBigEndian (3);
    comment.write ("hey", 3), comment.writeByte (0);

    return joined (aiffChunk ("MARK", markers.getMemoryBlock()), aiffChunk ("COMT", comment.getMemoryBlock()));
}

// A count of 60,000 in a chunk that holds one entry: 60,000 entries would be read past it.
juce::MemoryBlock aiffChunkCountingMoreThanItHolds (const char (&id)[5])
{
    juce::MemoryOutputStream body;
    body.writeShortBigEndian ((short) 60000);
    body.writeIntBigEndian (0), body.writeIntBigEndian (0);
    return aiffChunk (id, body.getMemoryBlock());
}

// Two markers in 17 bytes, the first named 255 bytes long: read as a signed byte, that length
// is -1 and steps back onto the second marker, so the pair seemed to fit.
juce::MemoryBlock aiffMarkerNamedLongerThanItsChunk()
{
    juce::MemoryOutputStream body;
    body.writeShortBigEndian (2);
    body.writeShortBigEndian (1), body.writeIntBigEndian (0), body.writeByte ((char) 0xff);
    body.writeShortBigEndian (2), body.writeIntBigEndian (0), body.writeByte (0), body.writeByte (0);
    return aiffChunk ("MARK", body.getMemoryBlock());
}

const juce::MemoryBlock damagedIxml ("\xfd\x2b\x12\x23\x8c\x3c\xfd\xff\xff\xff\x64\x61\x74\x74\xfc\x61", 16);

// Whole chunks put in at a byte offset, the container's own length (RIFF or FORM, at byte 4) grown to hold them.
juce::MemoryBlock withChunksAt (juce::MemoryBlock data, size_t at, const juce::MemoryBlock& chunks, bool bigEndian)
{
    data.insert (chunks.getData(), chunks.getSize(), at);
    const auto grown = (juce::uint32) (data.getSize() - 8);
    for (int i = 0; i < 4; ++i)
        data[4 + (size_t) i] = (char) (grown >> (bigEndian ? 24 - 8 * i : 8 * i));
    return data;
}

juce::MemoryBlock cut (juce::MemoryBlock data, size_t from, size_t count)
{
    data.removeSection (from, count);
    return data;
}

// A FLAC file whose STREAMINFO block (the first, right after "fLaC") describes other audio than
// its frames carry: the sample rate, channel count and sample size fields rewritten in place.
juce::MemoryBlock withStreamInfo (juce::MemoryBlock flac, juce::uint32 rate, juce::uint32 channels, juce::uint32 bits)
{
    constexpr size_t rateField = 4 + 4 + 10; // "fLaC", the block header, then block and frame sizes
    auto* b = reinterpret_cast<juce::uint8*> (flac.begin()) + rateField;
    b[0] = (juce::uint8) (rate >> 12);
    b[1] = (juce::uint8) (rate >> 4);
    b[2] = (juce::uint8) (((rate & 0xf) << 4) | ((channels - 1) << 1) | ((bits - 1) >> 4));
    b[3] = (juce::uint8) ((((bits - 1) & 0xf) << 4) | (b[3] & 0x0f));
    return flac;
}

juce::MemoryBlock flipped (juce::MemoryBlock data, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        data[i] = (char) ~data[i];
    return data;
}

class RenderInput : public RenderFolder
{
protected:
    juce::MemoryBlock encoded (const juce::String& name, int bits)
    {
        write (name, noiseBuffer (2, 20000, 9), 48000.0, bits);
        const auto data = tooltest::contentsOf (file (name));
        file (name).deleteFile();
        return data;
    }

    // The run failed with one line naming the input, wrote nothing and left the input alone.
    void expectRefused (const juce::StringArray& args, const juce::String& says, const juce::String& inputName,
                        const juce::String& context)
    {
        const auto before = tooltest::filesIn (folder);
        const auto inputBefore = tooltest::contentsOf (file (inputName));
        const auto run = render (args);
        EXPECT_EQ (run.exitCode, 1) << context;
        EXPECT_TRUE (tooltest::isOneLine (run.err)) << context << ": " << run.err;
        EXPECT_TRUE (run.err.startsWith ("kelvane-render: ") && run.err.contains (says)) << context << ": " << run.err;
        EXPECT_EQ (tooltest::filesIn (folder), before) << context << ": nothing may be left behind";
        EXPECT_TRUE (tooltest::contentsOf (file (inputName)) == inputBefore) << context;
    }
};
} // namespace

TEST_F (RenderInput, DamagedAndUnsupportedFilesAreRefusedByName)
{
    const auto wav24 = encoded ("x.wav", 24);
    const auto aiff = encoded ("x.aiff", 16);
    const auto flac = encoded ("x.flac", 16);
    const auto flac24 = encoded ("x.flac", 24);
    ASSERT_TRUE (withStreamInfo (flac24, 48000, 2, 24) == flac24) << "the fields are where the test writes them";

    WavFields huge;
    huge.declaredDataSize = 0xfffffff0u; // about 4 GB promised by a small file
    WavFields thirteen;
    thirteen.tag = 1, thirteen.bits = 13, thirteen.blockAlign = 4;
    WavFields oneHz;
    oneHz.rate = 1;
    WavFields fourKHz;
    fourKHz.rate = 4000;
    WavFields double64;
    double64.bits = 64;
    WavFields mp3;
    mp3.tag = 0x55, mp3.bits = 0, mp3.blockAlign = 1;
    WavFields lyingFrame;
    lyingFrame.blockAlign = 6;
    WavFields noFormat;
    noFormat.withFormat = false;
    WavFields threeChannels;
    threeChannels.channels = 3;

    // Where the COMM chunk that the framework writes first ends, that chunk, and one with 1 bit
    // per sample and a rate the framework's reader gives up on.
    constexpr size_t aiffCommonStart = 12, aiffCommonEnd = aiffCommonStart + 8 + 18;
    const juce::MemoryBlock aiffCommon (aiff.begin() + aiffCommonStart, aiffCommonEnd - aiffCommonStart);
    auto unreadableCommon = aiffCommon;
    unreadableCommon[8 + 7] = 1;  // bits per sample
    unreadableCommon[8 + 8] = 0;  // the rate's exponent
    constexpr size_t wavFormatEnd = 12 + 8 + 16;
    const auto wavFormat = [] (juce::uint16 bits)
    {
        WavFields f;
        f.tag = 1, f.bits = bits;
        return juce::MemoryBlock (wavBytes (f).begin() + 12, 8 + 16);
    };

    struct Row { const char* name; juce::String fileName; juce::MemoryBlock bytes; const char* says; };
    const Row rows[] = {
        { "header claims 4 GB", "huge.wav", wavBytes (huge), "truncated: its header promises 536870910 frames, the file holds 600" },
        { "end cut off", "end.wav", cut (wav24, wav24.getSize() - 3000, 3000), "truncated: its header promises 20000 frames, the file holds 19500" },
        { "middle cut out", "middle.wav", cut (wav24, 30000, 6000), "truncated: its header promises 20000 frames, the file holds 19000" },
        { "13 bits per sample", "13.wav", wavBytes (thirteen), "13 bits per sample is not supported" },
        { "1 Hz", "1hz.wav", wavBytes (oneHz), "its sample rate of 1 Hz is outside the supported 8000 to 768000 Hz" },
        { "4 kHz", "4k.wav", wavBytes (fourKHz), "its sample rate of 4000 Hz is outside" },
        { "64-bit float", "f64.wav", wavBytes (double64), "64-bit float WAV is not supported" },
        { "compressed WAV", "mp3.wav", wavBytes (mp3), "WAV format code 0x0055 is not supported" },
        { "frame size lies", "frame.wav", wavBytes (lyingFrame), "damaged: its header's frame size of 6 bytes does not fit 2 channels of 32 bits" },
        { "no format chunk", "nofmt.wav", wavBytes (noFormat), "damaged: it has no format chunk" },
        // Found by the fuzzer: the chunk's name comes from the file, so it is shown, not obeyed.
        { "chunk named with controls", "named.wav", withChunk (wavBytes ({}), "a\nb\x1b", 1000),
          "truncated: its 'a\\x0Ab\\x1B' chunk runs past the end of the file" },
        { "three channels", "three.wav", wavBytes (threeChannels), "only mono and stereo files are supported; it has 3 channels" },
        { "empty file", "empty.wav", {}, "not a WAV, AIFF or FLAC file" },
        { "text", "notes.wav", juce::MemoryBlock ("not audio at all", 16), "not a WAV, AIFF or FLAC file" },
        // Found by the fuzzer: the framework's reader stops at a second, unreadable COMM chunk and
        // would divide by its frame size of 0 bytes, where the check read the last one.
        { "AIFF with two COMM chunks", "comm.aiff", withChunksAt (aiff, aiffCommonEnd, joined (unreadableCommon, aiffCommon), true),
          "damaged: it has two COMM chunks" },
        // Found by the fuzzer: the framework's reader believes these counts and read on past the
        // chunk, building tens of thousands of entries from a 1 KB file for seconds.
        { "AIFF with too many markers", "mark.aiff", withChunksAt (aiff, aiffCommonEnd, aiffChunkCountingMoreThanItHolds ("MARK"), true),
          "damaged: its MARK chunk lists more entries than it holds" },
        // Found by the fuzzer: a name length from 128 up was read as a negative number.
        { "AIFF with a marker name longer than its chunk", "name.aiff",
          withChunksAt (aiff, aiffCommonEnd, aiffMarkerNamedLongerThanItsChunk(), true),
          "damaged: its MARK chunk lists more entries than it holds" },
        { "AIFF with too many comments", "comt.aiff", withChunksAt (aiff, aiffCommonEnd, aiffChunkCountingMoreThanItHolds ("COMT"), true),
          "damaged: its COMT chunk lists more entries than it holds" },
        { "WAV with two format chunks", "fmt.wav", withChunksAt (wavBytes ({}), wavFormatEnd, wavFormat (8), false),
          "damaged: it has two 'fmt' chunks" },
        // Found by the fuzzer: the framework's reader parses an iXML chunk with its XML parser,
        // which read past the end of this one.
        { "WAV with a damaged iXML chunk", "ixml.wav", withChunksAt (wavBytes ({}), wavFormatEnd, ixmlChunk (damagedIxml), false),
          "damaged: its 'iXML' chunk is not well-formed XML" },
        { "AIFF cut short", "short.aiff", cut (aiff, aiff.getSize() - 4000, 4000), "truncated: its header promises 20000 frames, the file holds 19000" },
        { "FLAC cut short", "short.flac", cut (flac, flac.getSize() / 2, flac.getSize() / 2), "truncated" },
        { "FLAC damaged inside", "bad.flac", flipped (flac, flac.getSize() / 2, 64), "damaged" },
        // A header that its frames contradict would be read as noise, or lose a channel.
        { "FLAC header says 16 bits, frames carry 24", "bits.flac", withStreamInfo (flac24, 48000, 2, 16),
          "damaged: its frames carry 24 bits per sample where its header says 16" },
        { "FLAC header says mono, frames are stereo", "mono.flac", withStreamInfo (flac24, 48000, 1, 24),
          "damaged: its frames carry 2 channels where its header says 1" },
        { "FLAC header says 44100 Hz, frames 48000", "rate.flac", withStreamInfo (flac24, 44100, 2, 24),
          "damaged: its frames carry 48000 Hz where its header says 44100" },
    };

    for (const auto& row : rows)
    {
        file (row.fileName).create();
        file (row.fileName).replaceWithData (row.bytes.getData(), row.bytes.getSize());
        file (row.fileName).create(); // replaceWithData removes the file when there is nothing to write
        expectRefused ({ row.fileName, "out.wav" }, row.fileName + ": " + row.says, row.fileName, row.name);
        file (row.fileName).deleteFile();
    }
}

TEST_F (RenderInput, NoPathLeadsAnOutputOntoAnInput)
{
    write ("dir/in.wav", noiseBuffer (2, 3000), 48000.0);
    const auto original = tooltest::contentsOf (file ("dir/in.wav"));
    file ("dir").getChildFile ("in.wav").createSymbolicLink (file ("alias.wav"), true);
    ::link (file ("dir/in.wav").getFullPathName().toRawUTF8(), file ("hard.wav").getFullPathName().toRawUTF8());
    file ("dir").createSymbolicLink (file ("link"), true);
    file ("state.bin").replaceWithText ("not written over");

    struct Row { const char* name; juce::StringArray args; const char* input; };
    const Row rows[] = {
        { "same spelling", { "dir/in.wav", "dir/in.wav" }, "dir/in.wav" },
        { "through ..", { "dir/in.wav", "dir/../dir/in.wav" }, "dir/in.wav" },
        { "output through a linked folder", { "dir/in.wav", "link/in.wav" }, "dir/in.wav" },
        { "input through a linked folder", { "link/in.wav", "dir/in.wav" }, "dir/in.wav" },
        { "output is a link to the input", { "dir/in.wav", "alias.wav" }, "dir/in.wav" },
        { "output is a hard link", { "dir/in.wav", "hard.wav" }, "dir/in.wav" },
        { "into the input's own folder", { "dir/in.wav", "link" }, "dir/in.wav" },
        { "several inputs into their folder", { "dir/in.wav", "hard.wav", "dir" }, "dir/in.wav" },
        { "state saved over the input", { "dir/in.wav", "out.wav", "--save-state", "link/in.wav" }, "dir/in.wav" },
    };

    for (const auto& row : rows)
    {
        expectRefused (row.args, "an output must not be an INPUT file", row.input, row.name);
        EXPECT_TRUE (tooltest::contentsOf (file ("dir/in.wav")) == original) << row.name;
    }
}

TEST_F (RenderInput, NonFiniteSamplesAreCountedAndSilenced)
{
    auto audio = noiseBuffer (2, 4000, 2);
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 2000, std::numeric_limits<float>::infinity());
    audio.setSample (1, 2001, -std::numeric_limits<float>::infinity());
    write ("nan.wav", audio, 48000.0, 32);

    const auto run = render ({ "nan.wav", "out.wav", "--speed", "60" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (tooltest::isOneLine (run.err)) << run.err;
    EXPECT_TRUE (run.err.contains ("nan.wav: 3 input samples were not finite numbers")) << run.err;

    const auto out = read ("out.wav");
    ASSERT_TRUE (out);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out->audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out->audio.getSample (ch, i))) << ch << ":" << i;
}

TEST_F (RenderInput, MissingInputsAndFoldersAreNamed)
{
    file ("sub").createDirectory();
    write ("in.wav", noiseBuffer (1, 100));
    struct Row { const char* name; juce::StringArray args; const char* says; };
    const Row rows[] = {
        { "missing input", { "nope.wav", "out.wav" }, "cannot read nope.wav: no such file" },
        { "input is a folder", { "sub", "out.wav" }, "cannot read sub: it is a folder, not a file" },
        { "several inputs, no folder", { "in.wav", "in.wav", "out.wav" }, "must be an existing folder" },
        { "output in a missing folder", { "in.wav", "no/such/out.wav" }, "does not exist" },
    };

    for (const auto& row : rows)
        expectRefused (row.args, row.says, "in.wav", row.name);
}

// Anything but a regular file is refused before it is opened: a pipe would keep the run waiting
// for a writer, a device would never end, and either would be misread as "not audio".
TEST_F (RenderInput, OnlyRegularFilesAreRead)
{
    ::mkfifo (file ("in.fifo").getFullPathName().toRawUTF8(), 0644);
    write ("in.wav", noiseBuffer (1, 100));

    struct Row { juce::StringArray args; const char* says; };
    const Row rows[] = {
        { { "in.fifo", "out.wav" }, "cannot read in.fifo: it is a pipe, not a regular file" },
        { { "/dev/zero", "out.wav" }, "cannot read /dev/zero: it is a device, not a regular file" },
    };

    for (const auto& row : rows)
    {
        const auto before = tooltest::filesIn (folder);
        const auto [out, err] = tooltest::streamFiles();
        const auto run = tooltest::finishWithin (tooltest::start (KELVANE_RENDER_PATH, row.args, folder, out, err), out, err, 20000);
        EXPECT_EQ (run.signal, 0) << row.says << ": it must not wait";
        tooltest::expectRefusal (run, 1, row.says);
        EXPECT_EQ (tooltest::filesIn (folder), before);
    }

    // A pipe made by the shell (process substitution) is a pipe too.
    const auto shell = tooltest::run ("/bin/bash", { "-c", juce::String (KELVANE_RENDER_PATH) + " <(cat in.wav) out.wav" }, folder);
    EXPECT_EQ (shell.exitCode, 1);
    EXPECT_TRUE (shell.err.contains ("it is a pipe, not a regular file (save the stream to a file first)")) << shell.err;
}

// A long render stopped by a signal leaves neither its unfinished file nor an output, and an
// output that was already there stays as it was.
TEST_F (RenderInput, InterruptedRunsLeaveNothingBehind)
{
    write ("long.wav", noiseBuffer (1, 1 << 20, 5), 48000.0);
    file ("out.wav").replaceWithText ("the previous output");

    for (const auto signalNumber : { SIGTERM, SIGINT })
    {
        const auto [outLog, errLog] = tooltest::streamFiles();
        // Blocks of one sample make the run long enough to be caught while writing.
        const auto pid = tooltest::start (KELVANE_RENDER_PATH, { "long.wav", "out.wav", "--block", "1", "--speed", "70" },
                                          folder, outLog, errLog);

        bool caughtWriting = false;
        for (int waited = 0; waited < 60000 && ! caughtWriting; waited += 2)
        {
            caughtWriting = tooltest::filesIn (folder).size() > 2;
            if (! caughtWriting)
                juce::Thread::sleep (2);
        }

        ASSERT_TRUE (caughtWriting) << "the unfinished file never appeared";
        ::kill (pid, signalNumber);
        const auto run = tooltest::finish (pid, outLog, errLog);

        EXPECT_EQ (run.signal, signalNumber) << "the tool dies of the signal it was sent";
        EXPECT_EQ (tooltest::filesIn (folder), juce::StringArray ({ "long.wav", "out.wav" }));
        EXPECT_EQ (file ("out.wav").loadFileAsString(), "the previous output");
    }
}

// An input is checked again when its turn comes: one replaced by a pipe while an earlier input
// renders is refused in one line, and the batch ends instead of waiting for a writer forever.
TEST_F (RenderInput, AnInputSwappedForAPipeDuringABatchIsRefused)
{
    write ("long.wav", noiseBuffer (1, 1 << 21, 5), 48000.0);
    write ("later.wav", noiseBuffer (1, 1000, 6), 48000.0);
    file ("out").createDirectory();
    ::mkfifo (file ("pipe").getFullPathName().toRawUTF8(), 0644);

    const auto [outLog, errLog] = tooltest::streamFiles();
    // Blocks of one sample keep the first input rendering long enough to swap the second.
    const auto pid = tooltest::start (KELVANE_RENDER_PATH, { "long.wav", "later.wav", "out", "--block", "1" }, folder, outLog,
                                      errLog);

    bool firstIsRendering = false;
    for (int waited = 0; waited < 60000 && ! firstIsRendering; waited += 2)
    {
        firstIsRendering = ! tooltest::filesIn (file ("out")).isEmpty();
        if (! firstIsRendering)
            juce::Thread::sleep (2);
    }

    ASSERT_TRUE (firstIsRendering) << "the first output never appeared";
    ASSERT_EQ (::rename (file ("pipe").getFullPathName().toRawUTF8(), file ("later.wav").getFullPathName().toRawUTF8()), 0);
    const auto run = tooltest::finishWithin (pid, outLog, errLog, 60000);

    EXPECT_EQ (run.signal, 0) << "the batch waited on the pipe";
    tooltest::expectRefusal (run, 1, "cannot read later.wav: it is a pipe, not a regular file");
    EXPECT_TRUE (run.out.contains ("rendered 1 of 2 files")) << run.out;
    EXPECT_EQ (tooltest::filesIn (file ("out")), juce::StringArray ({ "long.wav" }));
}

// Recorders write iXML metadata; well-formed, it is no reason to refuse a file.
TEST_F (RenderInput, WellFormedMetadataChunksAreRead)
{
    const juce::String metadata ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BWFXML><IXML_VERSION>1.5</IXML_VERSION></BWFXML>");
    constexpr size_t wavFormatEnd = 12 + 8 + 16;
    const auto bytes = withChunksAt (wavBytes ({}), wavFormatEnd,
                                     ixmlChunk ({ metadata.toRawUTF8(), metadata.getNumBytesAsUTF8() }), false);
    file ("meta.wav").replaceWithData (bytes.getData(), bytes.getSize());

    EXPECT_EQ (render ({ "meta.wav", "out.wav" }).exitCode, 0);

    // Markers and comments that fit their chunks.
    constexpr size_t aiffCommonEnd = 12 + 8 + 18;
    const auto aiff = withChunksAt (encoded ("x.aiff", 16), aiffCommonEnd, aiffMarkersAndComment(), true);
    file ("marked.aiff").replaceWithData (aiff.getData(), aiff.getSize());
    const auto run = render ({ "marked.aiff", "out.wav" });
    EXPECT_EQ (run.exitCode, 0) << run.err;
}
