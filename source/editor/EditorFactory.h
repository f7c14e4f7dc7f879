#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Kelvane2AudioProcessor;

namespace kelvane
{
// The window a host opens for the processor.
juce::AudioProcessorEditor* createEditorFor (Kelvane2AudioProcessor& processor);
}
