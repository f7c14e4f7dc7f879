#include "processor/PluginProcessor.h"

// The host's parameter order; IDs and ranges are stored in host sessions and must never change.
juce::AudioProcessorValueTreeState::ParameterLayout Kelvane2AudioProcessor::createParams()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterInt> ("speed", "Fan Speed", 0, 166, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> ("mode", "Mode", juce::StringArray { "LOW", "MED", "HIGH", "SPARK" }, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> ("theme", "Theme", juce::StringArray { "Light", "Dark", "Retro" }, 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> ("vent", "Vent", 0.0f, 1.0f, 1.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> ("shape", "Duct", 0.0f, 1.0f, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> ("enabled", "On", true));
    return layout;
}
