#include "presets/PresetFileEdits.h"

#include "presets/UserPresetFile.h"
#include "shared/XmlOutline.h"

namespace kelvane
{
namespace
{
const std::string presetTag ("Preset");

std::string lineEndingOf (const std::string& text)
{
    const auto newline = text.find ('\n');
    return newline == std::string::npos || (newline > 0 && text[newline - 1] == '\r') ? "\r\n" : "\n";
}

void replaceAll (std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
        text.replace (at, from.size(), to);
}

// One element's lines, indented and wrapped exactly as the whole-file writer does it, taken from
// what that writer makes of a list holding only this preset.
std::string presetLines (const KelvanePreset& preset, const std::string& lineEnding)
{
    const auto whole = userPresetsToText ({ preset }).toStdString();
    const auto outline = xml::outline (whole).outline;
    const auto firstLine = whole.find ('\n', outline->contentBegin) + 1;
    auto lines = whole.substr (firstLine, outline->contentEnd - firstLine);
    replaceAll (lines, "\r\n", lineEnding);
    return lines;
}

bool onlySpaceOrTabs (const std::string& text, size_t begin, size_t end)
{
    return text.find_first_not_of (" \t", begin) >= end;
}

// Where the line holding position starts.
size_t lineStart (const std::string& text, size_t position)
{
    const auto newline = position == 0 ? std::string::npos : text.rfind ('\n', position - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

std::vector<xml::Span> presetSpans (const xml::Outline& outline)
{
    std::vector<xml::Span> spans;
    for (const auto& child : outline.children)
        if (child.tag == presetTag) // exact, as the reader takes them
            spans.push_back (child.span);
    return spans;
}
} // namespace

std::optional<std::string> withPresetAdded (const std::string& text, const KelvanePreset& preset)
{
    const auto outline = xml::outline (text).outline;
    if (! outline)
        return std::nullopt;

    const auto newline = lineEndingOf (text);
    const auto lines = presetLines (preset, newline);
    auto edited = text;

    if (outline->rootIsEmptyTag)
    {
        // <Root .../> opens up as the writer writes a list: start tag, the lines, end tag.
        edited.replace (outline->contentBegin, outline->root.span.end - outline->contentBegin,
                        ">" + newline + lines + "</" + outline->root.tag + ">");
        return edited;
    }

    // Before the root's end tag: on a line of its own when the end tag starts one.
    const auto start = lineStart (text, outline->contentEnd);
    if (start >= outline->contentBegin && onlySpaceOrTabs (text, start, outline->contentEnd))
        edited.insert (start, lines);
    else
        edited.insert (outline->contentEnd, newline + lines);

    return edited;
}

std::optional<std::string> withPresetRemoved (const std::string& text, int presetIndex)
{
    const auto outline = xml::outline (text).outline;
    if (! outline)
        return std::nullopt;

    const auto spans = presetSpans (*outline);
    if (presetIndex < 0 || presetIndex >= (int) spans.size())
        return std::nullopt;

    auto [begin, end] = spans[(size_t) presetIndex];

    // The whole line goes when the element stood alone on it (after the root's start tag).
    const auto start = lineStart (text, begin);
    const auto newline = text.find ('\n', end);
    const auto lineEnd = newline == std::string::npos ? text.size() : newline + 1;

    if (start >= outline->contentBegin && onlySpaceOrTabs (text, start, begin) && newline != std::string::npos
        && text.find_first_not_of (" \t\r", end) == newline)
    {
        begin = start;
        end = lineEnd;
    }

    auto edited = text;
    edited.erase (begin, end - begin);
    return edited;
}

std::optional<int> countPresetElements (const std::string& text)
{
    const auto outline = xml::outline (text).outline;
    return outline ? std::optional<int> ((int) presetSpans (*outline).size()) : std::nullopt;
}
} // namespace kelvane
