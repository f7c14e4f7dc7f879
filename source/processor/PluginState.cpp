#include "processor/PluginProcessor.h"

namespace
{
const juce::Identifier autoGainProperty { "dangerAutoGain" };
}

void Kelvane2AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty (autoGainProperty, dangerAutoGain.load(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void Kelvane2AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // Malformed state is ignored as a whole: nothing is touched before the root is accepted.
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);

    // The framework's text truth: a non-zero integer, or "true"/"yes" in any case, trimmed.
    dangerAutoGain.store ((bool) tree.getProperty (autoGainProperty, false));
    apvts.replaceState (tree);
}
