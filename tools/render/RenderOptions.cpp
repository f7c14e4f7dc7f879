#include "RenderOptions.h"

#include "../common/Arguments.h"

namespace kelvane::render
{
namespace
{
constexpr int maxBlockSize = 1 << 16;
constexpr double lowestRate = 8000.0, highestRate = 768000.0;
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
    arguments::Reader reader (args);

    for (; ! reader.done() && error.isEmpty(); reader.next())
    {
        const auto arg = reader.current();
        juce::String value;

        if (reader.readSetting (o.settings, error))
            continue;

        if (arg == "--block")
        {
            if (reader.value (value, error) && ! arguments::parseWholeNumber (value, 1, maxBlockSize, o.blockSize))
                error = "--block must be a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + value + "'";
        }
        else if (arg == "--response")
            reader.value (o.responseCsv, error);
        else if (arg == "--rate")
        {
            if (reader.value (value, error) && ! arguments::parseNumber (value, lowestRate, highestRate, o.responseRate))
                error = "--rate must be a sample rate from 8000 to 768000 Hz, not '" + value + "'";
        }
        else
            reader.readPositional (positional, error);
    }

    if (error.isNotEmpty())
        return {};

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
