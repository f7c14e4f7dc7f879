#include "presets/KelvanePreset.h"

#include <clocale>
#include <cmath>
#include <locale.h>
#include <wctype.h>

namespace kelvane
{
namespace
{
float unitValue (float stored, float whenNotANumber)
{
    return std::isnan (stored) ? whenNotANumber : juce::jlimit (0.0f, 1.0f, stored);
}

// The framework's case conversion follows the process's locale, which is plain ASCII in most
// hosts; the character tables of a UTF-8 locale know every script. Looked up once, never freed.
locale_t unicodeCharacterTables()
{
    static const locale_t tables = [] {
        for (const char* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" })
            if (const auto found = ::newlocale (LC_CTYPE_MASK, name, (locale_t) nullptr))
                return found;
        return (locale_t) nullptr;
    }();
    return tables;
}

// Simple case folding: upper then lower case maps the few letters with several cases to one.
juce::juce_wchar folded (juce::juce_wchar c)
{
    if (const auto tables = unicodeCharacterTables())
        return (juce::juce_wchar) ::towlower_l (::towupper_l ((wint_t) c, tables), tables);

    return juce::CharacterFunctions::toLowerCase (c);
}
} // namespace

KelvanePreset applicableValues (const KelvanePreset& stored)
{
    const KelvanePreset fresh;
    auto applied = stored;
    applied.vent = unitValue (stored.vent, fresh.vent);
    applied.shape = unitValue (stored.shape, fresh.shape);
    return applied;
}

bool presetNamesMatch (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer(), q = b.getCharPointer();

    for (;;)
    {
        const auto c = p.getAndAdvance(), d = q.getAndAdvance();

        if (c != d && folded (c) != folded (d))
            return false;
        if (c == 0)
            return true;
    }
}
} // namespace kelvane
