#include "RenderJob.h"

#include "../common/PendingFile.h"
#include "InputFile.h"
#include "Progress.h"

#include <cmath>

namespace kelvane::render
{
namespace
{
constexpr int chunkFrames = 1 << 15;

std::unique_ptr<juce::AudioFormatReader> openReader (std::unique_ptr<juce::InputStream> stream, Container container)
{
    auto format = formatFor (container);
    return std::unique_ptr<juce::AudioFormatReader> (stream != nullptr ? format->createReaderFor (stream.release(), true)
                                                                        : nullptr);
}

// A NaN or an infinity would ring through every filter to the end of the file, so it is
// counted and rendered as silence.
juce::int64 silenceNonFinite (juce::AudioBuffer<float>& audio, int numSamples)
{
    juce::int64 count = 0;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        auto* samples = audio.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
            {
                samples[i] = 0.0f;
                ++count;
            }
    }

    return count;
}

// Blocks stay aligned to the host-sized blocks whatever the chunk, so output never depends on it.
int chunkSizeFor (int blockSize) { return juce::jmax (1, chunkFrames / blockSize) * blockSize; }
} // namespace

bool renderJob (const Job& job, const UnitSetup& setup, int blockSize, JobReport& report, juce::String& error)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // Checked again now that its turn has come: it may have been replaced since the run began.
    const auto input = InputFile::open (job.input, error);

    if (! input)
        return error = "cannot read " + job.inputName + ": " + error, false;

    const auto facts = inspectAudioFile (*input->createStream(), error);

    if (! facts)
        return error = job.inputName + ": " + error, false;

    const auto reader = openReader (input->createStream(), facts->container);

    if (reader == nullptr || ! readerAgrees (*reader, *facts))
        return error = job.inputName + ": its " + describe (facts->container) + " header cannot be read consistently",
               false;

    output::PendingFile pending (job.output);

    if (! pending.isOpen())
        return error = pending.error(), false;

    const auto encoding = encodingFor (job.container, job.requestedBits, *facts);
    EncodedWriter writer (encoding, pending.openStream(), facts->sampleRate, facts->channels);

    if (! writer.isOpen())
        return error = "cannot write " + job.outputName, false;

    Kelvane2AudioProcessor processor;
    setup.applyTo (processor);
    report.setting = offline::describeSetting (processor);
    report.encoding = encoding;
    offline::prepare (processor, facts->channels, facts->sampleRate, blockSize);

    const auto chunk = chunkSizeFor (blockSize);
    juce::AudioBuffer<float> audio (facts->channels, chunk);
    Progress progress (job.inputName, facts->frames);
    offline::LatencyTrim trim (processor.getLatencySamples());

    const auto processAndWrite = [&] (int n)
    {
        offline::processInBlocks (processor, audio, n, blockSize);
        const auto kept = trim.keep (audio, n);
        return kept == 0 || writer.write (audio, kept);
    };

    // The disk's own reason where it gave one (a full disk), otherwise the writer's refusal.
    const auto writeFailed = [&]
    {
        if (pending.finishWriting (error))
            error = "cannot write " + job.outputName;
        return false;
    };

    for (juce::int64 done = 0; done < facts->frames;)
    {
        const auto n = (int) juce::jmin ((juce::int64) chunk, facts->frames - done);

        if (! reader->read (&audio, 0, n, done, true, true))
            return error = job.inputName + ": reading failed at frame " + juce::String (done), false;

        report.nonFiniteSamples += silenceNonFinite (audio, n);

        if (! processAndWrite (n))
            return writeFailed();

        done += n;
        progress.update (done);
    }

    // What the latency still holds of the input's end.
    for (int left = trim.tailSamples(); left > 0;)
    {
        const auto n = std::min (chunk, left);
        audio.clear();

        if (! processAndWrite (n))
            return writeFailed();

        left -= n;
    }

    processor.releaseResources();
    report.clippedSamples = writer.clippedSamples();
    writer.finish();

    if (! pending.finishWriting (error))
        return false;

    // Read back what reached the disk before it replaces anything.
    const auto written = openReader (pending.file().createInputStream(), job.container);

    if (written == nullptr || written->lengthInSamples != facts->frames || (int) written->numChannels != facts->channels)
        return error = "cannot write " + job.outputName + ": the written file is incomplete", false;

    if (! pending.commit (error))
        return false;

    report.frames = facts->frames;
    report.sampleRate = facts->sampleRate;
    report.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return true;
}
} // namespace kelvane::render
