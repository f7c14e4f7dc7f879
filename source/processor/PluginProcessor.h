#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "engine/KelvaneDSP.h"

// The host-facing object: owns the parameters, the engine and the state; mixes the dry signal
// back by the vent amount and publishes the host's tempo and position for the panel.
class Kelvane2AudioProcessor : public juce::AudioProcessor
{
public:
    Kelvane2AudioProcessor();
    ~Kelvane2AudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParams();
    void requestReprepare();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // What setStateInformation does; false when the blob is malformed and so changed nothing.
    bool restoreState (const void* data, int sizeInBytes);
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Every shaper at a raised rate, for highs without folded-back harmonics, at the cost of a
    // latency that is reported to the host. Off by default. Message thread (or a state restore).
    void setHighQuality (bool on);

    // A parameter's default in its own units: what stands in for a value that is not a number.
    float defaultValueOf (const juce::String& id) const;

    juce::AudioProcessorValueTreeState apvts;
    KelvaneDSP dsp;

private:
    bool holdsOnlySoundValues (const juce::ValueTree& state) const;
    void replaceNonFiniteValues (juce::ValueTree& state) const;
    void captureHostPosition();
    struct EngineCall
    {
        int speed, mode;
        float shape;
        bool autoGain, highQuality;
    };

    void processWithDryMix (juce::AudioBuffer<float>& buffer, int start, int length, const EngineCall& call, float vent,
                            bool delayDry);
    // The input, as late as the high-quality engine's output: what the switched-off and the dry
    // paths hand on, so that mixing never combs and switching never jumps in time.
    void delayWhileSwitchedOff (juce::AudioBuffer<float>& buffer);
    void keepDryHistory (const juce::AudioBuffer<float>& buffer);
    bool followHighQuality();
    int latencyFor (bool highQualityOn) const noexcept;

    double currentSampleRate = 0.0;
    int currentBlockSize = 0;
    juce::AudioBuffer<float> dryBuffer;
    kelvane::oversampling::Delay dryDelay;
    bool highQualityRunning = false; // audio thread's view of the switch

    std::atomic<float>* speedParam = nullptr;
    std::atomic<float>* modeParam = nullptr;
    std::atomic<float>* ventParam = nullptr;
    std::atomic<float>* shapeParam = nullptr;
    float ventDefault = 1.0f, shapeDefault = 0.0f; // read from the parameters at construction
    std::atomic<float>* enabledParam = nullptr;

public:
    std::atomic<float> hostBpm { 0.0f };
    std::atomic<double> hostPpqPosition { 0.0 };
    std::atomic<bool> dangerAutoGain { false };
    std::atomic<bool> highQuality { false }; // read it here; change it through setHighQuality

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kelvane2AudioProcessor)
};
