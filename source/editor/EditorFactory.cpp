#include "editor/EditorFactory.h"

#include "processor/PluginProcessor.h"

namespace kelvane
{
// Until the drawn front panel lands, hosts get JUCE's generic parameter editor.
juce::AudioProcessorEditor* createEditorFor (Kelvane2AudioProcessor& processor)
{
    return new juce::GenericAudioProcessorEditor (processor);
}
} // namespace kelvane
