#include "UnitSetup.h"

#include "presets/UserPresetFile.h"

namespace kelvane::render
{
namespace
{
constexpr juce::int64 largestStateBytes = 1 << 20; // a real state is a few hundred bytes
} // namespace

void UnitSetup::applyTo (Kelvane2AudioProcessor& processor) const
{
    if (! state.isEmpty())
        processor.setStateInformation (state.getData(), (int) state.getSize());

    if (preset)
        offline::applySettings (processor, offline::settingsOf (*preset));

    offline::applySettings (processor, flags);
}

bool loadState (const juce::File& file, juce::MemoryBlock& state, juce::String& error)
{
    if (! file.existsAsFile())
        return error = "cannot read " + file.getFullPathName() + ": no such file", false;

    if (file.getSize() > largestStateBytes || ! file.loadFileAsData (state))
        return error = file.getFullPathName() + " is not a saved Kelvane state", false;

    // The processor ignores a blob it cannot use; the tool says so instead of rendering defaults.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr || ! xml->hasTagName ("PARAMS"))
        return error = file.getFullPathName() + " is not a saved Kelvane state", false;

    return true;
}

// In the panel's menu order, so a name found in both means the factory preset, as it does there.
std::vector<KelvanePreset> availablePresets()
{
    return factoryThenUser (makeFactoryPresets(), readUserPresets (userPresetsFile()).value_or (std::vector<KelvanePreset>()));
}

std::optional<KelvanePreset> findPreset (const juce::String& name, juce::String& error)
{
    const auto presets = availablePresets();

    for (const auto& p : presets)
        if (p.name.equalsIgnoreCase (name.trim()))
            return p;

    juce::StringArray names;
    for (const auto& p : presets)
        names.add (p.name);

    error = "--preset: no preset named '" + name + "' (there are: " + names.joinIntoString (", ") + ")";
    return {};
}
} // namespace kelvane::render
