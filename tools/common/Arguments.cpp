/*
 * Turns a tool's command line into settings, paths and messages. Reader looks at one word at a
 * time: readRequest and readSetting return false for a word they do not know and leave it to
 * readPositional, which therefore comes last. The caller checks done() before reading a word and
 * calls next() after it. A bad value comes back as text in error, ready for fail to print.
 */
#include "Arguments.h"

#include "shared/SmallFiles.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace kelvane::arguments
{
juce::StringArray fromCommandLine (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return args;
}

bool parseWholeNumber (const juce::String& text, int lo, int hi, int& out)
{
    const auto t = text.trim();
    constexpr int maxDigits = 9; // keeps getIntValue far from overflow

    // The dash test lets a sign stand only at the front: "12-3" has its last dash at 2 and is
    // refused. On this return out is untouched, whereas a number outside lo to hi is still written
    // to it.
    if (t.isEmpty() || ! t.containsOnly ("-0123456789") || t.lastIndexOfChar ('-') > 0 || t.length() > maxDigits)
        return false;

    out = t.getIntValue();
    return out >= lo && out <= hi;
}

bool parseNumber (const juce::String& text, double lo, double hi, double& out)
{
    const auto t = text.trim();
    const auto* start = t.toRawUTF8();
    char* end = nullptr;
    out = std::strtod (start, &end);
    // strtod stops at the first character it cannot use, so "0.5x" leaves end on the x and fails.
    // "nan" and "inf" parse whole and are stopped by isfinite.
    return t.isNotEmpty() && end != start && *end == '\0' && std::isfinite (out) && out >= lo && out <= hi;
}

juce::File pathArgument (const juce::String& text) { return files::resolvePath (text, files::FinalLink::keep); }

namespace
{
bool isControl (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The marks and embeddings that reorder the text around them: "a\u202Egnp.wav" reads "avaw.png".
bool isBidiControl (juce::juce_wchar c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

juce::String hexOf (juce::juce_wchar c, int digits) { return juce::String::toHexString ((int) c).paddedLeft ('0', digits).toUpperCase(); }
} // namespace

juce::String forTerminal (const juce::String& text)
{
    juce::String shown;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // A line break counts as a control and becomes \x0A, which keeps a message from fail on
        // one line.
        if (isControl (c))
            shown << "\\x" << hexOf (c, 2);
        else if (isBidiControl (c))
            shown << "\\u" << hexOf (c, 4);
        else
            shown << juce::String::charToString (c);
    }

    return shown;
}

std::optional<int> parseMode (const juce::String& text)
{
    // The position is the mode number that applySettings hands to the processor, so the order
    // matters: "spark" gives 3.
    const juce::StringArray names { "LOW", "MED", "HIGH", "SPARK" };
    const auto index = names.indexOf (text.trim(), true);
    return index >= 0 ? std::optional<int> (index) : std::nullopt;
}

int fail (const char* tool, const juce::String& message, int exitCode)
{
    std::cerr << tool << ": " << forTerminal (message) << std::endl;
    return exitCode;
}

int answer (Request request, const char* tool, const juce::String& usage)
{
    if (request == Request::version)
        std::cout << tool << " " << KELVANE_VERSION << std::endl;
    else
        std::cout << usage << std::endl;
    return 0;
}

bool Reader::readRequest (Request& request) const
{
    if (current() == "--help" || current() == "-h")
        request = Request::help;
    else if (current() == "--version" || current() == "-V")
        request = Request::version;
    else
        return false;
    return true;
}

bool Reader::value (juce::String& out, juce::String& error)
{
    if (index + 1 >= args.size())
    {
        error = args[index] + " needs a value";
        return false;
    }

    // Steps onto the value, so the caller's next() moves past option and value together. The word
    // is taken even if it starts with a dash.
    out = args[++index];
    return true;
}

void Reader::readPositional (juce::StringArray& positional, juce::String& error) const
{
    // A lone "-" is a name; any other word that starts with a dash is an option.
    if (current().startsWithChar ('-') && current() != "-")
        error = "unknown option " + current();
    else
        positional.add (current());
}

bool Reader::readSetting (offline::Settings& s, juce::String& error)
{
    // A copy, because value() moves the index: current() would then be the value, not the option
    // that the tests and messages below need.
    const auto arg = current();
    juce::String text;

    if (arg == "--off")
        s.off = true;
    else if (arg == "--auto-gain")
        s.autoGain = true;
    else if (arg == "--hq")
        s.highQuality = true;
    else if (arg == "--speed")
    {
        int speed = 0;
        if (value (text, error) && ! parseWholeNumber (text, 0, 166, speed))
            error = "--speed must be a whole number from 0 to 166, not '" + text + "'";
        // Set even when the value was missing or bad, so the caller must look at error before
        // using the settings.
        s.speed = speed;
    }
    else if (arg == "--mode")
    {
        if (value (text, error) && ! (s.mode = parseMode (text)))
            error = "--mode must be LOW, MED, HIGH or SPARK, not '" + text + "'";
    }
    else if (arg == "--vent" || arg == "--duct")
    {
        double number = 0.0;
        if (value (text, error) && ! parseNumber (text, 0.0, 1.0, number))
            error = arg + " must be a number from 0 to 1, not '" + text + "'";
        (arg == "--vent" ? s.vent : s.duct) = (float) number;
    }
    else
        return false;

    return true;
}
} // namespace kelvane::arguments
