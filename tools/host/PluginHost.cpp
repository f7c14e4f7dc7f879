#include "PluginHost.h"

namespace kelvane::host
{
namespace
{
std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier,
                                                        double rate, int blockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, identifier);

    if (found.isEmpty())
    {
        error = "no " + format.getName() + " plug-in found at " + identifier;
        return nullptr;
    }

    juce::AudioPluginFormatManager manager;
    return format.createInstanceFromDescription (*found[0], rate, blockSize, error);
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double rate, int blockSize,
                                                     juce::String& error)
{
    juce::VST3PluginFormat format;
    return instantiate (format, bundle.getFullPathName(), rate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri, double rate, int blockSize,
                                                    juce::String& error)
{
    static juce::LV2PluginFormat format; // its plug-in world is slow to build: build it once
    static const bool scanned = [] {
        format.searchPathsForPlugins (format.getDefaultLocationsToSearch(), true, false);
        return true;
    }();
    juce::ignoreUnused (scanned);
    return instantiate (format, uri, rate, blockSize, error);
}

bool prepareStereo (juce::AudioPluginInstance& plugin, double rate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());

    for (int i = 1; i < plugin.getBusCount (true); ++i)
        layout.inputBuses.add (juce::AudioChannelSet::disabled());
    for (int i = 1; i < plugin.getBusCount (false); ++i)
        layout.outputBuses.add (juce::AudioChannelSet::disabled());

    // Some wrappers refuse any layout request, even for two discrete channels they already have.
    const bool alreadyTwoByTwo = plugin.getMainBusNumInputChannels() == 2 && plugin.getMainBusNumOutputChannels() == 2;

    if (! alreadyTwoByTwo && ! plugin.setBusesLayout (layout))
        return false;

    plugin.setRateAndBufferSizeDetails (rate, blockSize);
    plugin.prepareToPlay (rate, blockSize);
    return true;
}
juce::String describeBuses (const juce::AudioPluginInstance& plugin)
{
    juce::String text;
    for (const bool input : { true, false })
        for (int i = 0; i < plugin.getBusCount (input); ++i)
            text << (input ? "in " : "out ") << plugin.getChannelCountOfBus (input, i) << " channels; ";
    return text;
}
} // namespace kelvane::host
