#include "processor/PluginProcessor.h"
#include "shared/ParameterIds.h"

// The host's parameter order; IDs and ranges are stored in host sessions and must never change.
juce::AudioProcessorValueTreeState::ParameterLayout Kelvane2AudioProcessor::createParams()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterInt> (kelvane::ids::speed, "Fan Speed", 0, 166, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (kelvane::ids::mode, "Mode", juce::StringArray { "LOW", "MED", "HIGH", "SPARK" }, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (kelvane::ids::theme, "Theme", juce::StringArray { "Light", "Dark", "Retro" }, 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> (kelvane::ids::vent, "Vent", 0.0f, 1.0f, 1.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (kelvane::ids::shape, "Duct", 0.0f, 1.0f, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (kelvane::ids::enabled, "On", true));
    return layout;
}
