/*
 * Drives the processor without a host: settings go in first, prepare fixes channels, rate and
 * block size, then audio passes through in blocks and the latency is cut from the front. render
 * does this for a whole buffer, while prepare, processInBlocks and LatencyTrim serve a caller that
 * works through a stream. Settings that change the latency must be applied before render, which
 * reads it once, straight after preparing.
 */
#include "OfflineRender.h"

#include <cstring>

#include "PendingFile.h"
#include "shared/ParameterIds.h"

namespace kelvane::offline
{
Settings settingsOf (const KelvanePreset& stored)
{
    const auto preset = applicableValues (stored);
    // Filled in member order: the preset's shape becomes duct, enabled is inverted into off, and
    // auto-gain and HQ stay false.
    return { preset.speed, preset.mode, preset.vent, preset.shape, ! preset.enabled, false };
}

void setParameter (Kelvane2AudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}

void applySettings (Kelvane2AudioProcessor& processor, const Settings& s)
{
    // Tests whether a value was given, not what it is, so a speed of 0 is still applied.
    if (s.speed)
        setParameter (processor, kelvane::ids::speed, (float) *s.speed);
    if (s.mode)
        setParameter (processor, kelvane::ids::mode, (float) *s.mode);
    if (s.vent)
        setParameter (processor, kelvane::ids::vent, *s.vent);
    if (s.duct)
        setParameter (processor, kelvane::ids::shape, *s.duct);
    // The three switches work one way: false leaves the processor as it is, so one that is already
    // off is not turned on here.
    if (s.off)
        setParameter (processor, kelvane::ids::enabled, 0.0f);
    if (s.autoGain)
        processor.dangerAutoGain = true;
    if (s.highQuality)
        processor.setHighQuality (true);
}

juce::String describeSetting (Kelvane2AudioProcessor& processor)
{
    // Reads values in the parameter's own units rather than 0 to 1, so they can be printed as they
    // are.
    const auto held = [&processor] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
    const auto* mode = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (kelvane::ids::mode));

    juce::StringArray parts { mode->getCurrentChoiceName() + " " + juce::String (juce::roundToInt (held (kelvane::ids::speed))),
                              "vent " + juce::String (held (kelvane::ids::vent), 2),
                              "duct " + juce::String (held (kelvane::ids::shape), 2) };
    if (processor.dangerAutoGain)
        parts.add ("auto-gain");
    if (processor.highQuality)
        parts.add ("HQ");
    if (held (kelvane::ids::enabled) < 0.5f)
        parts.add ("off");
    return parts.joinIntoString (", ");
}

void prepare (Kelvane2AudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void processInBlocks (Kelvane2AudioProcessor& processor, juce::AudioBuffer<float>& audio, int numSamples, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 go through as 512 and 488.
        // blockSize must be above zero, or start would never advance.
        const auto length = std::min (blockSize, numSamples - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

int LatencyTrim::keep (juce::AudioBuffer<float>& audio, int n)
{
    // With a latency of 700 and blocks of 512, the first call drops 512 and returns 0; the second
    // drops the remaining 188 and returns 324.
    const auto dropped = std::min (toDrop, n);
    toDrop -= dropped;

    if (dropped > 0)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            auto* samples = audio.getWritePointer (ch);
            // The two ranges overlap when fewer samples are dropped than kept, which memcpy does
            // not allow.
            std::memmove (samples, samples + dropped, sizeof (float) * (size_t) (n - dropped));
        }

    return n - dropped;
}

void render (Kelvane2AudioProcessor& processor, juce::AudioBuffer<float>& audio, double sampleRate, int blockSize)
{
    prepare (processor, audio.getNumChannels(), sampleRate, blockSize);
    const auto latency = processor.getLatencySamples();
    const auto length = audio.getNumSamples();

    // The extra silence pushes out the delayed end of the audio. With a latency of 100 and 1000
    // samples, 1100 are processed and 100 to 1099 are copied back.
    juce::AudioBuffer<float> padded (audio.getNumChannels(), length + latency);
    padded.clear();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        padded.copyFrom (ch, 0, audio, ch, 0, length);

    processInBlocks (processor, padded, padded.getNumSamples(), blockSize);

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        audio.copyFrom (ch, 0, padded, ch, latency, length);

    processor.releaseResources();
}

bool writeWavAtomically (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate,
                         juce::String& error)
{
    const auto writeWav = [&] (std::unique_ptr<juce::OutputStream> stream)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

        if (writer == nullptr)
            return false;

        // Done only once a writer exists: if none was made, the unique_ptr still has to delete the
        // stream. Keeping it here as well would delete it twice.
        stream.release(); // the writer owns the stream now
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    };

    // The writer is destroyed as writeWav returns, so its last header write has reached the record
    // before the file is finished and checked.
    return output::writeWholeThrough (target, writeWav, error);
}
} // namespace kelvane::offline
