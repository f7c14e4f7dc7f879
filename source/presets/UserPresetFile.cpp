#include "presets/UserPresetFile.h"
#include "shared/SmallFiles.h"

namespace kelvane
{
namespace
{
const juce::Identifier rootTag ("UserPresets");
const juce::String presetTag ("Preset");

std::unique_ptr<juce::XmlElement> toXml (const KelvanePreset& preset)
{
    auto element = std::make_unique<juce::XmlElement> (presetTag);
    element->setAttribute ("name", preset.name);
    element->setAttribute ("speed", preset.speed);
    element->setAttribute ("mode", preset.mode);
    element->setAttribute ("vent", (double) preset.vent);
    element->setAttribute ("shape", (double) preset.shape);
    element->setAttribute ("enabled", preset.enabled ? 1 : 0);
    return element;
}

KelvanePreset fromXml (const juce::XmlElement& element)
{
    KelvanePreset preset;
    preset.name = element.getStringAttribute ("name");
    preset.speed = element.getIntAttribute ("speed");
    preset.mode = element.getIntAttribute ("mode");
    preset.vent = (float) element.getDoubleAttribute ("vent");
    preset.shape = (float) element.getDoubleAttribute ("shape");
    preset.enabled = element.getBoolAttribute ("enabled");
    return preset;
}

std::optional<std::vector<KelvanePreset>> presetsFrom (std::unique_ptr<juce::XmlElement> root)
{
    if (root == nullptr)
        return std::nullopt;

    std::vector<KelvanePreset> presets;
    for (const auto* child : root->getChildIterator())
        if (child->getTagName() == presetTag) // exact: hasTagName would also take "preset"
            presets.push_back (fromXml (*child));

    return presets;
}

// Everything from an escape character to the end of its sequence, or nothing when the escape
// does not start one; the returned index is the last character the sequence covers.
int endOfEscapeSequence (const juce::String& text, int escapeIndex)
{
    if (text[escapeIndex + 1] != '[')
        return escapeIndex;

    for (int i = escapeIndex + 1; i < text.length(); ++i)
        if (text[i] == 'm' || text[i] == 'K')
            return i;

    return text.length() - 1;
}

bool isPrintable (juce::juce_wchar c) { return c >= 0x20 && c != 0x7F && ! (c >= 0x80 && c <= 0x9F); }
} // namespace

juce::File userPresetsFile() { return files::userDataFolder().getChildFile ("userPresets.xml"); }

juce::String userPresetsToText (const std::vector<KelvanePreset>& presets)
{
    juce::XmlElement root (rootTag);
    for (const auto& preset : presets)
        root.addChildElement (toXml (preset).release());

    return root.toString(); // the default format: declaration, indented children, CR LF
}

std::optional<std::vector<KelvanePreset>> userPresetsFromText (const juce::String& text)
{
    return presetsFrom (juce::XmlDocument::parse (text));
}

std::optional<std::vector<KelvanePreset>> readUserPresets (const juce::File& file)
{
    // Far more presets than anyone keeps; a file cut off at the limit would not parse anyway.
    constexpr size_t maxFileBytes = 16 * 1024 * 1024;

    const auto read = files::readRegularFile (file, maxFileBytes);
    if (! read || ! read->complete)
        return std::nullopt;

    return userPresetsFromText (files::textFromBytes (read->bytes.getData(), read->bytes.getSize()));
}

bool writeUserPresets (const juce::File& file, const std::vector<KelvanePreset>& presets)
{
    file.getParentDirectory().createDirectory();

    // The format's own line ending is CR LF, so the text goes out byte for byte.
    const auto text = userPresetsToText (presets);
    const auto size = text.getNumBytesAsUTF8();

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        out.write (text.toRawUTF8(), size);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A nearly full disk can take part of the text without reporting an error.
    if (temporary.getFile().getSize() != (juce::int64) size)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

juce::String cleanPresetName (const juce::String& typed)
{
    const auto text = typed.trim();
    juce::String cleaned;

    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];

        if (isPrintable (c))
            cleaned << juce::String::charToString (c);
        else if (c == 0x1B)
            i = endOfEscapeSequence (text, i);
    }

    return cleaned.trim();
}
} // namespace kelvane
