#include "processor/StateBlob.h"
#include "shared/XmlOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kelvane::state
{
namespace
{
constexpr juce::uint32 blobMagic = 0x21324356;
constexpr int headerBytes = 8;
constexpr int maxExponentDigits = 4;

// A strict, non-recursive check of the XML subset a saved state uses: a declaration, comments
// and processing instructions around one root; elements with quoted attributes (each name once);
// white space, comments and child elements as content; the predefined and numeric character
// references. Whatever passes parses the same way in the framework's parser, at the same depth.
class WellFormedness
{
public:
    WellFormedness (const char* textStart, size_t numBytes) : p (textStart), end (textStart + numBytes) {}

    bool check()
    {
        if (! skipMisc() || ! startsWith ("<") || ! element())
            return false;

        return skipMisc() && p == end;
    }

private:
    bool element()
    {
        // Iterative: one stack entry per open element.
        std::vector<juce::String> open;

        for (;;)
        {
            // At a '<' that opens an element.
            if ((int) open.size() >= maxNestingDepth)
                return false;
            ++p;
            const auto name = readName();
            if (name.isEmpty() || ! attributes())
                return false;

            if (startsWith ("/>"))
                p += 2;
            else if (startsWith (">"))
            {
                ++p;
                open.push_back (name);
            }
            else
                return false;

            // Content up to the next element that opens, closing elements on the way.
            for (;;)
            {
                if (open.empty())
                    return true;

                if (! skipMisc())
                    return false;
                if (startsWith ("</"))
                {
                    p += 2;
                    if (readName() != open.back())
                        return false;
                    skipWhiteSpace();
                    if (! startsWith (">"))
                        return false;
                    ++p;
                    open.pop_back();
                    continue;
                }

                if (startsWith ("<") && p + 1 < end && isNameChar (p[1]))
                    break;

                return false; // text, CDATA, a declaration or the end of the input
            }
        }
    }

    bool attributes()
    {
        std::vector<juce::String> names;

        for (;;)
        {
            const auto* beforeSpace = p;
            skipWhiteSpace();
            if (p == end || *p == '>' || *p == '/')
                return true;
            if (p == beforeSpace)
                return false; // attributes are separated by white space

            const auto name = readName();
            if (name.isEmpty() || std::find (names.begin(), names.end(), name) != names.end())
                return false;
            names.push_back (name);

            skipWhiteSpace();
            if (! startsWith ("="))
                return false;
            ++p;
            skipWhiteSpace();
            if (! quotedValue())
                return false;
        }
    }

    bool quotedValue()
    {
        if (p == end || (*p != '"' && *p != '\''))
            return false;

        const char quote = *p++;
        while (p < end && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! reference())
                    return false;
            }
            else
                ++p;
        }

        if (p == end)
            return false;
        ++p;
        return true;
    }

    // The five predefined entities or a character reference to a real, non-zero character:
    // any other name would send the framework's parser looking through a declared DTD.
    bool reference()
    {
        const auto length = xml::referenceLength ({ p, (size_t) (end - p) });
        p += length;
        return length > 0;
    }

    // White space, comments and processing instructions (the declaration is one); false when
    // one of them is never closed.
    bool skipMisc()
    {
        for (;;)
        {
            skipWhiteSpace();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else
                return true;
        }
    }

    bool skipPast (size_t opening, const char* terminator)
    {
        const auto length = std::strlen (terminator);
        for (const char* q = p + opening; q + length <= end; ++q)
        {
            if (std::memcmp (q, terminator, length) == 0)
            {
                p = q + length;
                return true;
            }
        }
        return false;
    }

    juce::String readName()
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        // fromUTF8 reads nothing for an empty name; the (pointer, length) constructor reads one
        // byte first, which lies past the blob when the name would start at its end.
        return juce::String::fromUTF8 (start, (int) (p - start));
    }

    void skipWhiteSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    }

    bool startsWith (const char* s) const
    {
        const auto length = std::strlen (s);
        return (size_t) (end - p) >= length && std::memcmp (p, s, length) == 0;
    }

    // ASCII names only: every name a saved state holds.
    static bool isNameChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    }

    const char* p;
    const char* end;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != blobMagic)
        return {};

    // The text must all be there: a blob cut short is not read as the shorter document it holds.
    const auto length = (juce::uint32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length == 0 || length > (juce::uint32) (sizeInBytes - headerBytes))
        return {};

    // Some writers count the closing zero byte in the length; a zero byte inside the text would
    // end the framework's reading early, so it marks a damaged blob.
    const auto* text = bytes + headerBytes;
    auto textBytes = (size_t) length;
    while (textBytes > 0 && text[textBytes - 1] == 0)
        --textBytes;

    if (textBytes == 0 || std::memchr (text, 0, textBytes) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (text, (int) textBytes))
        return {};

    if (! WellFormedness (text, textBytes).check())
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) textBytes));
}

bool isFiniteNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto s = trimmed.getCharPointer();

    const auto digits = [&s] {
        int n = 0;
        while (juce::CharacterFunctions::isDigit (*s))
        {
            ++s;
            ++n;
        }
        return n;
    };

    if (*s == '+' || *s == '-')
        ++s;

    int mantissaDigits = digits();
    if (*s == '.')
    {
        ++s;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;

    if (*s == 'e' || *s == 'E')
    {
        ++s;
        if (*s == '+' || *s == '-')
            ++s;
        const auto exponentStart = s;
        if (digits() == 0)
            return false;

        // The framework's reader overflows an int on long exponents; no finite float needs one.
        if (juce::String (exponentStart, s).trimCharactersAtStart ("0").length() > maxExponentDigits)
            return false;
    }

    // The framework reads a parameter's text through the same conversion.
    return s.isEmpty() && std::isfinite (trimmed.getFloatValue());
}
} // namespace kelvane::state
