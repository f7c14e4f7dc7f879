#include "presets/UserPresetFile.h"
#include "shared/ParameterIds.h"
#include "presets/PresetFileEdits.h"
#include "shared/FileKind.h"
#include "shared/SmallFiles.h"
#include "shared/XmlOutline.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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
    element->setAttribute (kelvane::ids::speed, preset.speed);
    element->setAttribute (kelvane::ids::mode, preset.mode);
    element->setAttribute (kelvane::ids::vent, (double) preset.vent);
    element->setAttribute (kelvane::ids::shape, (double) preset.shape);
    element->setAttribute (kelvane::ids::enabled, preset.enabled ? 1 : 0);
    return element;
}

// The framework's whole-number reading (leading white space, a minus, digits, wrapping as its
// unsigned sum does), without the overflow its final negation has for the lowest int.
int wholeNumberOf (const juce::String& text)
{
    auto s = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *s == '-';
    if (negative)
        ++s;

    juce::uint32 sum = 0;
    while (s.isDigit())
        sum = sum * 10 + (juce::uint32) (s.getAndAdvance() - '0');

    return (int) (negative ? 0u - sum : sum);
}

// The framework reads an exponent into an int, which overflows past nine digits; no double needs
// more than four, so a longer one is read as the largest it could mean.
juce::String withBoundedExponent (const juce::String& text)
{
    constexpr int maxExponentDigits = 4;
    const auto exponentAt = text.indexOfAnyOf ("eE");
    if (exponentAt < 0)
        return text;

    auto digitsAt = exponentAt + 1;
    if (text[digitsAt] == '+' || text[digitsAt] == '-')
        ++digitsAt;

    auto end = digitsAt;
    while (juce::CharacterFunctions::isDigit (text[end]))
        ++end;

    const auto digits = text.substring (digitsAt, end).trimCharactersAtStart ("0");
    if (digits.length() <= maxExponentDigits)
        return text;

    return text.substring (0, digitsAt) + juce::String::repeatedString ("9", maxExponentDigits) + text.substring (end);
}

int wholeNumberAttribute (const juce::XmlElement& element, const juce::Identifier& name)
{
    return wholeNumberOf (element.getStringAttribute (name));
}

float numberAttribute (const juce::XmlElement& element, const juce::Identifier& name)
{
    return (float) withBoundedExponent (element.getStringAttribute (name)).getDoubleValue();
}

KelvanePreset fromXml (const juce::XmlElement& element)
{
    KelvanePreset preset;
    preset.name = element.getStringAttribute ("name");
    preset.speed = wholeNumberAttribute (element, kelvane::ids::speed);
    preset.mode = wholeNumberAttribute (element, kelvane::ids::mode);
    preset.vent = numberAttribute (element, kelvane::ids::vent);
    preset.shape = numberAttribute (element, kelvane::ids::shape);
    preset.enabled = element.getBoolAttribute (kelvane::ids::enabled);
    return preset;
}

std::vector<KelvanePreset> presetsFrom (const juce::XmlElement& root)
{
    std::vector<KelvanePreset> presets;
    for (const auto* child : root.getChildIterator())
        if (child->getTagName() == presetTag) // exact: hasTagName would also take "preset"
            presets.push_back (fromXml (*child));

    return presets;
}

juce::String whyNotOutlined (xml::Problem problem)
{
    if (problem == xml::Problem::tooDeep)
        return "its elements nest more than " + juce::String (xml::maxDepth) + " levels deep";
    if (problem == xml::Problem::documentType)
        return "it declares a document type, which Kelvane does not read";
    return "it is not well-formed XML";
}

// The presets of UTF-8 text, or why there are none. The outline comes first, so that no nesting
// the framework's recursive parser could not take ever reaches it; its Preset elements must be
// the ones the parser finds, or a save could not edit the file element by element.
std::optional<std::vector<KelvanePreset>> presetsFromText (const std::string& text, juce::String& problem)
{
    const auto outlined = xml::outline (text);
    if (! outlined.outline)
        return problem = whyNotOutlined (outlined.problem), std::nullopt;

    juce::XmlDocument document (juce::String::fromUTF8 (text.data(), (int) text.size()));
    const auto root = document.getDocumentElement();
    if (root == nullptr)
    {
        const auto error = document.getLastParseError();
        return problem = "it is not well-formed XML" + (error.isNotEmpty() ? " (" + error + ")" : juce::String()), std::nullopt;
    }

    auto presets = presetsFrom (*root);
    if (countPresetElements (text) != (int) presets.size())
        return problem = "its layout cannot be followed", std::nullopt;

    return presets;
}

const std::string utf8ByteOrderMark ("\xEF\xBB\xBF");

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

// Why a path that is no regular file cannot hold presets, naming what a link leads to.
juce::String whatItIsInstead (const struct stat& info, const juce::File& asked, const juce::File& target)
{
    if (target != asked)
        return "it is a link to " + files::kindOf (info.st_mode) + ", " + target.getFullPathName() + ", not a file";
    return *files::notRegularBecause (info.st_mode);
}

bool isPrintable (juce::juce_wchar c) { return c >= 0x20 && c != 0x7F && ! (c >= 0x80 && c <= 0x9F); }
} // namespace

juce::File userPresetsFile() { return files::userDataFolder().getChildFile ("userPresets.xml"); }

juce::String userPresetsToText (const std::vector<KelvanePreset>& presets)
{
    // Prepended from the end: appending walks the whole list each time, which a list of tens of
    // thousands of presets would feel.
    juce::XmlElement root (rootTag);
    for (auto preset = presets.rbegin(); preset != presets.rend(); ++preset)
        root.prependChildElement (toXml (*preset).release());

    return root.toString(); // the default format: declaration, indented children, CR LF
}

std::optional<std::vector<KelvanePreset>> userPresetsFromText (const juce::String& text)
{
    juce::String problem;
    return presetsFromText (text.toStdString(), problem);
}

std::optional<juce::String> whyNoRegularFile (const juce::File& file)
{
    const auto target = followLinks (file);
    struct stat info {};

    if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT ? std::nullopt
                               : std::optional<juce::String> ("it cannot be opened (" + juce::String (std::strerror (errno)) + ")");

    if (! S_ISREG (info.st_mode))
        return whatItIsInstead (info, file, target);

    return std::nullopt;
}

UserPresetFileContents readUserPresetFile (const juce::File& file)
{
    using Status = UserPresetFileContents::Status;
    const auto target = followLinks (file);
    UserPresetFileContents contents;

    const auto unreadable = [&contents] (const juce::String& why) {
        contents.status = Status::unreadable;
        contents.problem = why;
        return contents;
    };

    if (const auto problem = whyNoRegularFile (file))
        return unreadable (*problem);

    if (! target.existsAsFile())
        return contents;

    contents.isRegularFile = true;
    int openError = 0;
    const auto read = files::readRegularFile (target, maxUserPresetFileBytes, openError);
    if (! read)
        return unreadable ("it cannot be opened (" + juce::String (std::strerror (openError)) + ")");

    if (! read->complete)
        return unreadable ("it is larger than " + juce::String (maxUserPresetFileBytes / (1024 * 1024))
                           + " MB, more than Kelvane reads");

    auto fromBytes = readUserPresetBytes (read->bytes.getData(), read->bytes.getSize());
    fromBytes.isRegularFile = true;
    return fromBytes;
}

UserPresetFileContents readUserPresetBytes (const void* data, size_t size)
{
    UserPresetFileContents contents;
    contents.status = UserPresetFileContents::Status::unreadable;

    if (size == 0)
        return contents.problem = "it is empty", contents;

    const std::string bytes (static_cast<const char*> (data), size);
    auto text = files::textFromBytes (bytes.data(), bytes.size()).toStdString();
    auto presets = presetsFromText (text, contents.problem);
    if (! presets)
        return contents;

    contents.status = UserPresetFileContents::Status::read;
    contents.presets = std::move (*presets);
    contents.byteOrderMark = bytes == utf8ByteOrderMark + text ? utf8ByteOrderMark : std::string();
    contents.text = std::move (text);
    return contents;
}

std::optional<std::vector<KelvanePreset>> readUserPresets (const juce::File& file)
{
    auto contents = readUserPresetFile (file);
    if (contents.status != UserPresetFileContents::Status::read)
        return std::nullopt;
    return std::move (contents.presets);
}

juce::File followLinks (const juce::File& file)
{
    return files::resolvePath (file.getFullPathName(), files::FinalLink::follow);
}

juce::Result writeUserPresets (const juce::File& file, const std::vector<KelvanePreset>& presets)
{
    return writeUserPresetBytes (file, userPresetsToText (presets).toStdString());
}

juce::Result writeUserPresetBytes (const juce::File& file, const std::string& bytes)
{
    const auto target = followLinks (file);
    const auto folder = target.getParentDirectory();

    if (! folder.createDirectory())
        return juce::Result::fail ("the folder " + folder.getFullPathName() + " cannot be created");

    const auto size = bytes.size();

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return juce::Result::fail ("no file can be created in " + folder.getFullPathName() + " ("
                                       + out.getStatus().getErrorMessage() + ")");

        out.write (bytes.data(), size);
        out.flush(); // also syncs it to the disk, so the rename below never exposes an empty file

        if (out.getStatus().failed())
            return juce::Result::fail ("the disk refused the new text (" + out.getStatus().getErrorMessage() + ")");
    }

    // A nearly full disk can take part of the text without reporting an error.
    if (temporary.getFile().getSize() != (juce::int64) size)
        return juce::Result::fail ("the disk is full");

    // The replacement keeps who may read the file: a private file stays private.
    struct stat info {};
    if (::stat (target.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (temporary.getFile().getFullPathName().toRawUTF8(), info.st_mode & 07777);

    // A plain rename: the file is either the old one or the new one, never half of either.
    if (::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail ("it cannot be replaced (" + juce::String (std::strerror (errno)) + ")");

    return juce::Result::ok();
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
