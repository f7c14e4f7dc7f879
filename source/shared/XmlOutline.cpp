#include "shared/XmlOutline.h"

namespace kelvane::xml
{
namespace
{
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Names in ASCII only: whether the framework's parser takes a letter beyond it depends on the
// process's locale, and a name it stops short in leaves the rest of the tag to be read as text.
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

int digitValue (char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

size_t numericReferenceLength (std::string_view text)
{
    // "&#" digits ";" or "&#x" hex digits ";", at most seven digits: no character needs more.
    constexpr size_t maxDigits = 7;
    const bool hex = text.size() > 2 && text[2] == 'x';
    size_t at = hex ? 3 : 2;
    long code = 0;

    for (const auto first = at; at < text.size() && text[at] != ';'; ++at)
    {
        const auto value = digitValue (text[at], hex);
        if (value < 0 || at - first >= maxDigits)
            return 0;
        code = code * (hex ? 16 : 10) + value;
    }

    const bool hasDigits = at > (hex ? 3u : 2u);
    if (at >= text.size() || ! hasDigits || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return at + 1;
}

class Scanner
{
public:
    Scanner (std::string_view t, int limit) : text (t), depthLimit (limit) {}

    OutlineResult run()
    {
        skipMarkupAndSpace();
        if (startsWith ("<!DOCTYPE"))
            return failed (Problem::documentType);
        skipMarkupAndSpace();

        if (! startsWith ("<") || ! readElements())
            return failed (problem == Problem::none ? Problem::notWellFormed : problem);

        return { std::move (result), Problem::none };
    }

private:
    // Every element from the root's start tag to its end tag, with a stack of open elements
    // instead of recursion.
    bool readElements()
    {
        std::vector<Element> open;

        for (;;)
        {
            // Outside the root there is nothing to end and no text: the root's start tag comes first.
            if (open.empty() && (startsWithMarkup() || peek() != '<' || startsWith ("</")))
                return false;

            if (startsWithMarkup() || peek() != '<')
            {
                if (! skipContent())
                    return false;
            }
            else if (! startsWith ("</"))
            {
                if ((int) open.size() >= depthLimit)
                    return problem = Problem::tooDeep, false;

                Element element;
                bool isEmptyTag = false;
                element.span.begin = at;
                if (! readStartTag (element.tag, isEmptyTag))
                    return false;

                if (open.empty())
                {
                    result.root = element;
                    result.rootIsEmptyTag = isEmptyTag;
                    result.contentBegin = isEmptyTag ? at - 2 : at;
                }

                if (isEmptyTag)
                {
                    element.span.end = at;
                    if (! finished (open, element))
                        return true;
                }
                else
                    open.push_back (std::move (element));
            }
            else
            {
                const auto closeStart = at;
                if (! readEndTag (open.back().tag))
                    return false;
                auto element = std::move (open.back());
                open.pop_back();
                element.span.end = at;
                if (open.empty())
                    result.contentEnd = closeStart;
                if (! finished (open, element))
                    return true;
            }
        }
    }

    // Records an element that just ended; false when it was the root, and the reading is done.
    bool finished (const std::vector<Element>& open, Element& element)
    {
        if (open.empty())
        {
            result.root.span.end = element.span.end;
            return false;
        }

        if (open.size() == 1)
            result.children.push_back (std::move (element));

        return true;
    }

    // Text, character data, comments and processing instructions, up to the next tag.
    bool skipContent()
    {
        if (at >= text.size())
            return false;

        if (startsWith ("<![CDATA["))
            return skipPast (9, "]]>");
        if (startsWith ("<!--"))
            return skipPast (4, "-->");

        // The framework's parser rolls back to the start of a processing instruction that text
        // follows, and reads it again, forever: inside an element there must be none.
        if (startsWith ("<?"))
            return false;

        while (at < text.size() && text[at] != '<')
            if (! skipCharacterOrReference())
                return false;
        return true;
    }

    // The framework takes any end tag as the end of the open element; here it must name it.
    bool readEndTag (const std::string& tag)
    {
        at += 2;
        if (readName() != tag)
            return false;
        skipSpace();
        if (peek() != '>')
            return false;
        ++at;
        return true;
    }

    bool skipCharacterOrReference()
    {
        if (text[at] != '&')
            return ++at, true;

        const auto length = referenceLength (text.substr (at));
        at += length;
        return length > 0;
    }

    bool readStartTag (std::string& tag, bool& isEmptyTag)
    {
        ++at;
        skipSpace(); // the framework allows a gap after '<'
        tag = std::string (readName());
        if (tag.empty())
            return false;

        for (;;)
        {
            skipMarkupAndSpace();
            if (startsWith ("/>"))
                return at += 2, isEmptyTag = true, true;
            if (startsWith (">"))
                return ++at, isEmptyTag = false, true;
            if (! readAttribute())
                return false;
        }
    }

    bool readAttribute()
    {
        if (readName().empty())
            return false;
        skipMarkupAndSpace();
        if (peek() != '=')
            return false;
        ++at;
        skipMarkupAndSpace();

        const auto quote = peek();
        if (quote != '"' && quote != '\'')
            return false;
        for (++at; at < text.size() && text[at] != quote;)
            if (text[at] == '<' || ! skipCharacterOrReference())
                return false;

        if (at >= text.size())
            return false;
        ++at;
        return true;
    }

    std::string_view readName()
    {
        const auto start = at;
        while (at < text.size() && isNameChar (text[at]))
            ++at;
        return text.substr (start, at - start);
    }

    // White space, comments and processing instructions, where the framework skips them.
    void skipMarkupAndSpace()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return;
            }
            else
                return;
        }
    }

    void skipSpace()
    {
        while (at < text.size() && isSpace (text[at]))
            ++at;
    }

    // Moves just past the terminator that follows an opening of the given length; false (staying
    // put) when there is none.
    bool skipPast (size_t opening, std::string_view terminator)
    {
        const auto found = text.find (terminator, at + opening);
        if (found == std::string_view::npos)
            return false;
        at = found + terminator.size();
        return true;
    }

    bool startsWithMarkup() const { return startsWith ("<![CDATA[") || startsWith ("<!--") || startsWith ("<?"); }

    bool startsWith (std::string_view s) const { return text.substr (at).substr (0, s.size()) == s; }
    char peek() const { return at < text.size() ? text[at] : '\0'; }

    OutlineResult failed (Problem why) { return { std::nullopt, why }; }

    std::string_view text;
    int depthLimit;
    size_t at = 0;
    Outline result;
    Problem problem = Problem::none;
};
} // namespace

size_t referenceLength (std::string_view text)
{
    for (std::string_view predefined : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        if (text.substr (0, predefined.size()) == predefined)
            return predefined.size();

    return text.substr (0, 2) == "&#" ? numericReferenceLength (text) : 0;
}

OutlineResult outline (std::string_view text, int depthLimit) { return Scanner (text, depthLimit).run(); }
} // namespace kelvane::xml
