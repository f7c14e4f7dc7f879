#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "shared/UnitTerms.h"
#include "shared/ParameterIds.h"

#include <cmath>

namespace
{
constexpr float dryPathThreshold = 0.999f; // vent moves in 0.01 steps: only 1.0 skips the dry path

// The dry copy covers every channel the engine processes, even when the host prepared fewer, and
// holds this many samples when a host prepares without a block size.
constexpr int engineChannels = 2;
constexpr int fallbackBlockSize = 512;

float finiteOr (float value, float fallback) { return std::isfinite (value) ? value : fallback; }
} // namespace

Kelvane2AudioProcessor::Kelvane2AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMS", createParams()),
      speedParam (apvts.getRawParameterValue (kelvane::ids::speed)),
      modeParam (apvts.getRawParameterValue (kelvane::ids::mode)),
      ventParam (apvts.getRawParameterValue (kelvane::ids::vent)),
      shapeParam (apvts.getRawParameterValue (kelvane::ids::shape)),
      enabledParam (apvts.getRawParameterValue (kelvane::ids::enabled))
{
    ventDefault = defaultValueOf (kelvane::ids::vent);
    shapeDefault = defaultValueOf (kelvane::ids::shape);
    dryDelay.prepare (dsp.getHighQualityLatency()); // in step with the engine even before a prepare
    setLatencySamples (0);
}

Kelvane2AudioProcessor::~Kelvane2AudioProcessor() = default;

float Kelvane2AudioProcessor::defaultValueOf (const juce::String& id) const
{
    const auto* parameter = apvts.getParameter (id);
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0f;
}

void Kelvane2AudioProcessor::requestReprepare()
{
    if (currentSampleRate <= 0.0 || currentBlockSize <= 0)
        return;

    suspendProcessing (true);
    prepareToPlay (currentSampleRate, currentBlockSize);
    suspendProcessing (false);
}

const juce::String Kelvane2AudioProcessor::getName() const { return "Kelvane"; }

void Kelvane2AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = samplesPerBlock;
    const auto numChannels = getTotalNumOutputChannels();
    dsp.prepare (sampleRate, samplesPerBlock, numChannels);

    const auto drySamples = samplesPerBlock > 0 ? samplesPerBlock : fallbackBlockSize;

    if (dryBuffer.getNumChannels() != engineChannels || dryBuffer.getNumSamples() != drySamples)
        dryBuffer.setSize (engineChannels, drySamples);

    dryDelay.prepare (dsp.getHighQualityLatency());
    highQualityRunning = false;
    setLatencySamples (latencyFor (highQuality.load()));
}

int Kelvane2AudioProcessor::latencyFor (bool highQualityOn) const noexcept
{
    return highQualityOn ? dsp.getHighQualityLatency() : 0;
}

void Kelvane2AudioProcessor::setHighQuality (bool on)
{
    highQuality.store (on);
    // The host hears of it at once (VST3 restarts the component for it, LV2 reads the latency
    // port on the next cycle); the audio thread follows at its next block.
    setLatencySamples (latencyFor (on));
}

void Kelvane2AudioProcessor::releaseResources() {}

void Kelvane2AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    captureHostPosition();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    for (auto ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    const auto hq = followHighQuality();

    if (enabledParam->load() < 0.5f)
    {
        if (hq)
            delayWhileSwitchedOff (buffer);
        return;
    }

    const auto speed = (int) speedParam->load();
    const auto mode = juce::jlimit (0, kelvane::unit::numModes - 1, juce::roundToInt (modeParam->load()));
    // A host can set a float parameter to a value that is not a number: the default stands in.
    const auto vent = finiteOr (ventParam->load(), ventDefault);
    const auto shape = finiteOr (shapeParam->load(), shapeDefault);

    const bool mixDry = vent < dryPathThreshold && numChannels >= 1 && numSamples >= 1 && dryBuffer.getNumSamples() > 0;
    const EngineCall call { speed, mode, shape, dangerAutoGain.load(), hq };

    if (! mixDry)
    {
        if (hq)
            keepDryHistory (buffer);

        dsp.process (juce::dsp::AudioBlock<float> (buffer), call.speed, call.mode, call.shape, call.autoGain, hq);
        return;
    }

    // A block longer than the dry copy goes through in pieces that fit it, so the mix holds
    // whatever block the host sends, and nothing is allocated here.
    for (int start = 0; start < numSamples; start += dryBuffer.getNumSamples())
        processWithDryMix (buffer, start, std::min (dryBuffer.getNumSamples(), numSamples - start), call, vent, hq);
}

bool Kelvane2AudioProcessor::followHighQuality()
{
    const auto hq = highQuality.load();

    if (hq != highQualityRunning)
    {
        dryDelay.reset();
        dsp.restartHighQuality();
        highQualityRunning = hq;
    }

    return hq;
}

void Kelvane2AudioProcessor::delayWhileSwitchedOff (juce::AudioBuffer<float>& buffer)
{
    keepDryHistory (buffer);
    dsp.passSwitchedOff (juce::dsp::AudioBlock<float> (buffer));
}

// The dry path is not heard now, but the vent may open at the next block: it must then hand on
// the input from exactly the latency ago.
void Kelvane2AudioProcessor::keepDryHistory (const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = std::min (buffer.getNumChannels(), engineChannels);

    for (int ch = 0; ch < numChannels; ++ch)
        dryDelay.feed (buffer.getReadPointer (ch), buffer.getNumSamples(), ch);
}

void Kelvane2AudioProcessor::processWithDryMix (juce::AudioBuffer<float>& buffer, int start, int length,
                                                const EngineCall& call, float vent, bool delayDry)
{
    // Channels past the engine's two are left alone by it, so they are their own mix.
    const auto numChannels = std::min (buffer.getNumChannels(), dryBuffer.getNumChannels());

    for (int ch = 0; ch < numChannels; ++ch)
    {
        dryBuffer.copyFrom (ch, 0, buffer, ch, start, length);

        if (delayDry)
            dryDelay.process (dryBuffer.getWritePointer (ch), length, ch);
    }

    const auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t) start, (size_t) length);
    dsp.process (piece, call.speed, call.mode, call.shape, call.autoGain, call.highQuality);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch, start);
        juce::FloatVectorOperations::multiply (out, vent, length);
        juce::FloatVectorOperations::addWithMultiply (out, dryBuffer.getReadPointer (ch), 1.0f - vent, length);
    }
}

void Kelvane2AudioProcessor::captureHostPosition()
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    if (const auto position = hostPlayHead->getPosition())
    {
        if (const auto bpm = position->getBpm())
            hostBpm.store ((float) *bpm);

        if (const auto ppq = position->getPpqPosition())
            hostPpqPosition.store (*ppq);
    }
}

double Kelvane2AudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool Kelvane2AudioProcessor::acceptsMidi() const { return false; }
bool Kelvane2AudioProcessor::producesMidi() const { return false; }
bool Kelvane2AudioProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorEditor* Kelvane2AudioProcessor::createEditor() { return new Kelvane2AudioProcessorEditor (*this); }
bool Kelvane2AudioProcessor::hasEditor() const { return true; }
int Kelvane2AudioProcessor::getNumPrograms() { return 1; }
int Kelvane2AudioProcessor::getCurrentProgram() { return 0; }
void Kelvane2AudioProcessor::setCurrentProgram (int) {}
// Hosts list the single program by this name; an empty one shows as a blank entry.
const juce::String Kelvane2AudioProcessor::getProgramName (int) { return "Default"; }
void Kelvane2AudioProcessor::changeProgramName (int, const juce::String&) {}

bool Kelvane2AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& main = layouts.getMainOutputChannelSet();

    if (main != layouts.getMainInputChannelSet())
        return false;

    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Kelvane2AudioProcessor();
}
