#include "RenderOptions.h"

namespace kelvane::render
{
namespace
{
constexpr int maxBlockSize = 1 << 16;

bool parseInt (const juce::String& text, int lo, int hi, int& out)
{
    const auto t = text.trim();

    if (t.isEmpty() || ! t.containsOnly ("-0123456789") || t.lastIndexOfChar ('-') > 0 || t.length() > 9)
        return false;

    out = t.getIntValue();
    return out >= lo && out <= hi;
}

bool parseNumber (const juce::String& text, double lo, double hi, double& out)
{
    const auto t = text.trim();
    auto* start = t.toRawUTF8();
    char* end = nullptr;
    out = std::strtod (start, &end);
    return t.isNotEmpty() && end != start && *end == '\0' && std::isfinite (out) && out >= lo && out <= hi;
}

std::optional<int> parseMode (const juce::String& text)
{
    const juce::StringArray names { "LOW", "MED", "HIGH", "SPARK" };
    const auto index = names.indexOf (text.trim(), true);
    return index >= 0 ? std::optional<int> (index) : std::nullopt;
}
} // namespace

juce::String usage()
{
    return "usage: kelvane-render INPUT OUTPUT [--speed N] [--mode LOW|MED|HIGH|SPARK] [--vent X] [--duct X] "
           "[--off] [--auto-gain] [--block N]\n"
           "       kelvane-render --response FILE.csv [--rate R] [--speed N] [--mode ...] [--vent X] [--duct X] "
           "[--auto-gain]";
}

std::optional<Options> parse (const juce::StringArray& args, juce::String& error)
{
    Options o;
    juce::StringArray positional;

    auto valueAfter = [&] (int& i, juce::String& value) {
        if (i + 1 >= args.size())
        {
            error = args[i] + " needs a value";
            return false;
        }

        value = args[++i];
        return true;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        juce::String value;
        double number = 0.0;
        int whole = 0;

        if (arg == "--off")
            o.settings.off = true;
        else if (arg == "--auto-gain")
            o.settings.autoGain = true;
        else if (arg == "--speed")
        {
            if (! valueAfter (i, value))
                return {};
            if (! parseInt (value, 0, 166, whole))
                return error = "--speed must be a whole number from 0 to 166, not '" + value + "'", std::nullopt;
            o.settings.speed = whole;
        }
        else if (arg == "--mode")
        {
            if (! valueAfter (i, value))
                return {};
            o.settings.mode = parseMode (value);
            if (! o.settings.mode)
                return error = "--mode must be LOW, MED, HIGH or SPARK, not '" + value + "'", std::nullopt;
        }
        else if (arg == "--vent" || arg == "--duct")
        {
            if (! valueAfter (i, value))
                return {};
            if (! parseNumber (value, 0.0, 1.0, number))
                return error = arg + " must be a number from 0 to 1, not '" + value + "'", std::nullopt;
            (arg == "--vent" ? o.settings.vent : o.settings.duct) = (float) number;
        }
        else if (arg == "--block")
        {
            if (! valueAfter (i, value))
                return {};
            if (! parseInt (value, 1, maxBlockSize, whole))
                return error = "--block must be a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + value + "'", std::nullopt;
            o.blockSize = whole;
        }
        else if (arg == "--response")
        {
            if (! valueAfter (i, o.responseCsv))
                return {};
        }
        else if (arg == "--rate")
        {
            if (! valueAfter (i, value))
                return {};
            if (! parseNumber (value, 8000.0, 768000.0, number))
                return error = "--rate must be a sample rate from 8000 to 768000 Hz, not '" + value + "'", std::nullopt;
            o.responseRate = number;
        }
        else if (arg.startsWith ("--"))
            return error = "unknown option " + arg, std::nullopt;
        else
            positional.add (arg);
    }

    if (o.responseCsv.isNotEmpty())
    {
        if (! positional.isEmpty())
            return error = "--response takes no INPUT or OUTPUT", std::nullopt;
        return o;
    }

    if (positional.size() != 2)
        return error = "expected INPUT and OUTPUT", std::nullopt;

    o.input = positional[0];
    o.output = positional[1];
    return o;
}
} // namespace kelvane::render
