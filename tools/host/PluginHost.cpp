#include "PluginHost.h"

#include <cstring>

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
namespace
{
// Kelvane's blob within a decoded text: its magic number, as the framework writes it.
int blobOffset (const juce::MemoryBlock& data)
{
    static constexpr char magic[] = { 0x56, 0x43, 0x32, 0x21 };
    for (size_t i = 0; i + sizeof (magic) <= data.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (data.getData()) + i, magic, sizeof (magic)) == 0)
            return (int) i;
    return -1;
}

// The next run of JUCE's base-64 form ("<size>." then its alphabet) from a position.
juce::Range<int> nextBase64Run (const juce::String& text, int from)
{
    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };
    const auto isCode = [] (juce::juce_wchar c)
    { return juce::CharacterFunctions::isLetterOrDigit (c) || c == '.' || c == '+'; };

    for (auto start = from; start < text.length(); ++start)
    {
        if (! isDigit (text[start]) || (start > 0 && isCode (text[start - 1])))
            continue;

        auto dot = start;
        while (dot < text.length() && isDigit (text[dot]))
            ++dot;
        if (dot >= text.length() || text[dot] != '.')
            continue;

        auto end = dot + 1;
        while (end < text.length() && isCode (text[end]))
            ++end;
        return { start, end };
    }

    return {};
}
} // namespace

bool setKelvaneStateAttribute (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& value)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    // JUCE's VST3 hosting wraps its XML the framework's way; its LV2 hosting keeps Turtle text.
    const auto wrapped = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    auto text = wrapped != nullptr ? wrapped->toString (juce::XmlElement::TextFormat().singleLine()) : saved.toString();

    auto found = false;

    // Every copy of the blob: a VST3 host keeps the component's and the controller's.
    for (auto run = nextBase64Run (text, 0); ! run.isEmpty(); run = nextBase64Run (text, run.getEnd()))
    {
        juce::MemoryBlock decoded;
        if (! decoded.fromBase64Encoding (text.substring (run.getStart(), run.getEnd())))
            continue;

        const auto offset = blobOffset (decoded);
        if (offset < 0)
            continue;

        auto* blob = static_cast<const char*> (decoded.getData()) + offset;
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob, (int) decoded.getSize() - offset);
        if (xml == nullptr)
            continue;

        xml->setAttribute (name, value);
        juce::MemoryBlock changed (decoded.getData(), (size_t) offset);
        juce::MemoryBlock ours;
        juce::AudioProcessor::copyXmlToBinary (*xml, ours);
        changed.append (ours.getData(), ours.getSize());
        const auto encoded = changed.toBase64Encoding();
        text = text.replaceSection (run.getStart(), run.getLength(), encoded);
        run = { run.getStart(), run.getStart() + encoded.length() };
        found = true;
    }

    if (! found)
        return false;

    juce::MemoryBlock restored;
    if (wrapped != nullptr)
    {
        const auto outer = juce::parseXML (text);
        if (outer == nullptr)
            return false;
        juce::AudioProcessor::copyXmlToBinary (*outer, restored);
    }
    else
    {
        restored.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    plugin.setStateInformation (restored.getData(), (int) restored.getSize());
    return true;
}
} // namespace kelvane::host
