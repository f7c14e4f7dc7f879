// libFuzzer target: any bytes as an audio input of one container (KELVANE_FUZZ_CONTAINER). Both the
// container's own check and the whole input check must refuse them with one line saying why, or
// accept them with facts the render can run; an accepted file is then read, every frame up to a
// bound, by the reader the render hands it to.
#include <juce_audio_formats/juce_audio_formats.h>

#include "FuzzSession.h"
#include "common/Arguments.h"
#include "render/ContainerChecks.h"

#include <cstdint>

namespace
{
using kelvane::fuzzing::fault;
using namespace kelvane::render;

constexpr auto container = Container::KELVANE_FUZZ_CONTAINER;
constexpr int framesToRead = 1 << 16, framesPerRead = 4096;

std::optional<AudioFacts> inspectContainer (juce::InputStream& file, juce::String& error)
{
    FileBytes bytes (file);

    switch (container)
    {
        case Container::wav: return inspectWav (bytes, error);
        case Container::aiff: return inspectAiff (bytes, error);
        case Container::flac: break;
    }

    return inspectFlac (file, error);
}

// A reason may quote the file's own bytes (a chunk's name); on the terminal it must still be one line.
void checkRefusal (const juce::String& error)
{
    if (error.isEmpty())
        fault ("a file was refused without a reason");

    const auto shown = kelvane::arguments::forTerminal (error);
    for (auto p = shown.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c < 0x20 || (c >= 0x7f && c <= 0x9f))
            fault ("a refusal reaches the terminal with a control character in it");
}

void checkFacts (const AudioFacts& facts)
{
    juce::String error;

    if (! checkSampleEncoding (facts, error))
        fault ("an accepted file has an encoding the render cannot read");
    if (facts.frames < 0)
        fault ("an accepted file has a negative length");
}

// What the render does with an accepted file: reads it through the framework's reader.
void readAsTheRenderDoes (const uint8_t* data, size_t size, const AudioFacts& facts)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        formatFor (facts.container)->createReaderFor (new juce::MemoryInputStream (data, size, false), true));

    if (reader == nullptr || ! readerAgrees (*reader, facts))
        return; // refused by the render as a header read two ways

    juce::AudioBuffer<float> audio (facts.channels, framesPerRead);
    const auto frames = juce::jmin ((juce::int64) framesToRead, facts.frames);

    for (juce::int64 at = 0; at < frames; at += framesPerRead)
        reader->read (&audio, 0, (int) juce::jmin ((juce::int64) framesPerRead, frames - at), at, true, true);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String error;
    juce::MemoryInputStream containerFile (data, size, false);

    if (const auto facts = inspectContainer (containerFile, error))
        checkFacts (*facts);
    else
        checkRefusal (error);

    error.clear();
    juce::MemoryInputStream file (data, size, false);
    const auto facts = inspectAudioFile (file, error);

    if (! facts)
        return checkRefusal (error), 0;

    checkFacts (*facts);
    if (! checkChannelsAndRate (*facts, error))
        fault ("an accepted file has a channel count or a rate the unit cannot run");

    readAsTheRenderDoes (data, size, *facts);
    return 0;
}
