#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"
#include "shared/ParameterIds.h"

#include <cmath>

namespace
{
const juce::Identifier autoGainProperty { kelvane::ids::dangerAutoGain };
const juce::Identifier highQualityProperty { kelvane::ids::highQuality };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
} // namespace

void Kelvane2AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty (autoGainProperty, dangerAutoGain.load(), nullptr);
    state.setProperty (highQualityProperty, highQuality.load(), nullptr);
    replaceNonFiniteValues (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

// Every child the parameter tree would read a value from (it matches children by id, whatever
// their type) holds a finite number, and no parameter is named twice. A value that is not a
// number would otherwise reach the audio as NaN while the window shows something else, and be
// saved back into every later project.
bool Kelvane2AudioProcessor::holdsOnlySoundValues (const juce::ValueTree& tree) const
{
    juce::StringArray named;

    for (const auto& child : tree)
    {
        const auto id = child.getProperty (idProperty).toString();
        if (apvts.getParameter (id) == nullptr)
            continue;

        if (named.contains (id))
            return false;
        named.add (id);

        // A missing value gives the default, as the parameter tree handles it.
        if (const auto* value = child.getPropertyPointer (valueProperty))
            if (! value->isString() || ! kelvane::state::isFiniteNumber (value->toString()))
                return false;
    }

    return true;
}

// A parameter can be handed a value that is not a number (by a host's automation, or by a preset
// file that an earlier version applied); the plug-in would refuse such a state when the project is
// opened again, and every setting in it would be lost. Each such value is saved as its default.
void Kelvane2AudioProcessor::replaceNonFiniteValues (juce::ValueTree& tree) const
{
    for (auto child : tree)
    {
        const auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());
        const auto* value = child.getPropertyPointer (valueProperty);

        if (parameter != nullptr && value != nullptr && ! std::isfinite ((double) *value))
            child.setProperty (valueProperty, defaultValueOf (parameter->paramID), nullptr);
    }
}

void Kelvane2AudioProcessor::setStateInformation (const void* data, int sizeInBytes) { restoreState (data, sizeInBytes); }

bool Kelvane2AudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto xml = kelvane::state::parseStateBlob (data, sizeInBytes);

    // Malformed state is ignored as a whole: nothing is touched before all of it is accepted.
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! holdsOnlySoundValues (tree))
        return false;

    // The framework's text truth: a non-zero integer, or "true"/"yes" in any case, trimmed.
    dangerAutoGain.store ((bool) tree.getProperty (autoGainProperty, false));
    // A state saved before high quality existed loads as it always sounded: off.
    setHighQuality ((bool) tree.getProperty (highQualityProperty, false));
    apvts.replaceState (tree);
    return true;
}
