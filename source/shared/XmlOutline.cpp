#include "shared/XmlOutline.h"

namespace kelvane::xml
{
namespace
{
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The framework's name characters; every byte of a multi-byte character counts, as a letter would.
bool isNameChar (char c)
{
    const auto u = (unsigned char) c;
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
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
                // The framework takes any end tag as the end of the open element.
                if (! skipPast (2, ">"))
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
        if (startsWith ("<?"))
            return skipPast (2, "?>");

        while (at < text.size() && text[at] != '<')
            ++at;
        return true;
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
        ++at;
        const auto closing = text.find (quote, at);
        if (closing == std::string_view::npos)
            return false;
        at = closing + 1;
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

OutlineResult outline (std::string_view text, int depthLimit) { return Scanner (text, depthLimit).run(); }
} // namespace kelvane::xml
