#include "OfflineRender.h"

namespace kelvane::offline
{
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
    if (s.speed)
        setParameter (processor, "speed", (float) *s.speed);
    if (s.mode)
        setParameter (processor, "mode", (float) *s.mode);
    if (s.vent)
        setParameter (processor, "vent", *s.vent);
    if (s.duct)
        setParameter (processor, "shape", *s.duct);

    setParameter (processor, "enabled", s.off ? 0.0f : 1.0f);
    processor.dangerAutoGain = s.autoGain;
}

void render (Kelvane2AudioProcessor& processor, juce::AudioBuffer<float>& audio, double sampleRate, int blockSize)
{
    const auto numChannels = audio.getNumChannels();
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, length);
        processor.processBlock (block, midi);
    }

    processor.releaseResources();
}

bool writeWavAtomically (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate,
                         juce::String& error)
{
    juce::TemporaryFile temp (target);

    {
        auto stream = temp.getFile().createOutputStream();

        if (stream == nullptr)
        {
            error = "cannot write " + target.getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

        if (writer == nullptr)
        {
            error = "cannot create a WAV writer for " + target.getFullPathName();
            return false;
        }

        stream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            error = "failed writing " + target.getFullPathName();
            return false;
        }
    }

    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot move the finished file to " + target.getFullPathName();
        return false;
    }

    return true;
}
} // namespace kelvane::offline
