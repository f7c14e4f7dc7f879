#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the parts of an XML document lie in its text, found without recursion: how deep it nests
// is known before any recursive parser sees it, and a file can be edited in place, one element at
// a time, keeping every other byte (comments, unknown attributes and elements) as it was.
// The outline is strict where the framework's parser is lenient in ways that mislead it (end tags
// of another name, unknown entities, '<' in attribute values, processing instructions inside
// elements): what it accepts, that parser reads the same way.
namespace kelvane::xml
{
struct Span
{
    size_t begin = 0, end = 0; // end is one past the last byte
};

struct Element
{
    std::string tag;
    Span span;
};

struct Outline
{
    Element root;
    bool rootIsEmptyTag = false; // written <Root ... />: contentBegin is then where its "/>" starts
    size_t contentBegin = 0;     // just past the root's start tag
    size_t contentEnd = 0;       // where the root's end tag starts
    std::vector<Element> children; // the root's own elements, in document order
};

enum class Problem
{
    none,
    notWellFormed,
    tooDeep,
    documentType // entities a declaration defines could add elements the text does not show
};

struct OutlineResult
{
    std::optional<Outline> outline;
    Problem problem = Problem::none;
};

// Deeper than any file this program writes (three levels) or a later version could need, and
// shallow enough for the framework's recursive parser on the smallest thread stack a host gives.
constexpr int maxDepth = 256;

// The length of the character reference text starts with (at its '&'): one of the five predefined
// entities, or a decimal or hexadecimal reference to a real, non-zero character. 0 for anything
// else, which the framework's parser would look up in a document type or read past its ';'.
size_t referenceLength (std::string_view text);

// Reads UTF-8 text up to the end of its root element; anything after that is left unread, as the
// framework's parser leaves it.
OutlineResult outline (std::string_view text, int depthLimit = maxDepth);
} // namespace kelvane::xml
