// kelvane-snapshot: renders the plug-in window to a PNG, without a display, in any state.
#include "../common/Arguments.h"
#include "../common/PendingFile.h"
#include "SnapshotRenderer.h"

#include <cmath>
#include <iostream>

namespace
{
using namespace kelvane;

constexpr auto toolName = "kelvane-snapshot";

juce::String usage()
{
    // The ranges and defaults in this text are typed by hand, while the messages in parse read
    // minIconSize, maxIconSize, minScale and maxScale, so a change to one of those has to be
    // repeated here.
    return "Usage: kelvane-snapshot [OPTION]... OUTPUT.png\n"
           "Paints the plug-in window into a PNG, without a display.\n"
           "\n"
           "Options:\n"
           "  --size small|large    560 x 420 (default) or 700 x 525\n"
           "  --scale N             screen pixels per pixel of the unit, from 1 to 4 (default 1;\n"
           "                        2 is a desktop at 200 %): drawn at that resolution, not enlarged\n"
           "  --theme light|dark|retro\n"
           "  --speed N             fan speed 0 to 166\n"
           "  --mode M              LOW, MED, HIGH or SPARK\n"
           "  --vent X, --duct X    0 to 1\n"
           "  --off                 switched off\n"
           "  --auto-gain           danger mode's automatic gain\n"
           "  --hq                  high quality: the shapers run oversampled, so no harmonic folds\n"
           "                        back from above Nyquist (adds a latency, which is taken out)\n"
           "  --panel-open          the service panel open\n"
           "  --time T              the animation clock (vibration and mist)\n"
           "  --icon N              only the unit, in an N x N square with a transparent background\n"
           "                        (N from 8 to 512; painted at the Large size, then scaled)\n"
           "  -h, --help            display this help and exit\n"
           "  -V, --version         output version information and exit";
}

// Returns nothing exactly when it has set error, which main then prints. Options that are absent
// keep the defaults of snapshot::Request. error must come in empty, or the loop never starts.
std::optional<snapshot::Request> parse (const juce::StringArray& args, juce::String& error)
{
    snapshot::Request r;
    juce::StringArray positional;
    arguments::Reader reader (args);

    // Stops at the first error, so a later argument cannot overwrite its message.
    for (; ! reader.done() && error.isEmpty(); reader.next())
    {
        const auto arg = reader.current();
        juce::String value;
        double number = 0.0;

        // Help or version ends the parsing at once: no OUTPUT is needed and later arguments go
        // unchecked, though an error in an earlier one still wins.
        if (reader.readRequest (r.request))
            return r;

        if (reader.readSetting (r.settings, error))
            continue;

        if (arg == "--size")
        {
            if (reader.value (value, error) && value != "small" && value != "large")
                error = "--size must be small or large, not '" + value + "'";
            r.large = value == "large";
        }
        else if (arg == "--theme")
        {
            // The position in this list is the theme number: light 0, dark 1, retro 2. indexOf
            // minds case and gives -1 for anything else, so "Dark" is refused.
            const juce::StringArray themes { "light", "dark", "retro" };
            if (reader.value (value, error) && (r.theme = themes.indexOf (value)) < 0)
                error = "--theme must be light, dark or retro, not '" + value + "'";
        }
        else if (arg == "--icon")
        {
            // The floor test refuses fractions: 64 passes, 64.5 does not. As the least size is 8,
            // an iconSize of 0 is free to mean that no icon was asked for.
            if (reader.value (value, error)
                && (! arguments::parseNumber (value, snapshot::minIconSize, snapshot::maxIconSize, number)
                    || number != std::floor (number)))
                error = "--icon must be a whole number of pixels from " + juce::String (snapshot::minIconSize) + " to "
                        + juce::String (snapshot::maxIconSize) + ", not '" + value + "'";
            r.iconSize = (int) number;
        }
        else if (arg == "--scale")
        {
            if (reader.value (value, error)
                && ! arguments::parseNumber (value, snapshot::minScale, snapshot::maxScale, number))
                error = "--scale must be a number from " + juce::String (snapshot::minScale) + " to "
                        + juce::String (snapshot::maxScale) + ", not '" + value + "'";
            r.scale = (float) number;
        }
        else if (arg == "--panel-open")
            r.panelOpen = true;
        else if (arg == "--time")
        {
            if (reader.value (value, error) && ! arguments::parseNumber (value, 0.0, 1.0e6, number))
                error = "--time must be a number of clock units from 0, not '" + value + "'";
            // A float is coarser than the double parsed: near the upper limit of 1.0e6
            // neighbouring times are 0.0625 apart.
            r.time = (float) number;
        }
        else
            reader.readPositional (positional, error);
    }

    // The braces give an empty optional here, not a default Request.
    if (error.isNotEmpty())
        return {};

    // The comma operator stores the message, then returns the empty optional. This check also has
    // to precede the uses of positional[0] below.
    if (positional.size() != 1)
        return error = "expected one OUTPUT.png (see --help)", std::nullopt;

    // Comparing floats exactly is fine because 1 has an exact float value: "--scale 1 --icon 64"
    // passes, as if --scale were absent.
    if (r.iconSize > 0 && r.scale != 1.0f)
        return error = "--scale and --icon cannot be used together: an icon's size is its pixels", std::nullopt;

    if (! positional[0].endsWithIgnoreCase (".png"))
        return error = "OUTPUT must be a .png file, not '" + positional[0] + "'", std::nullopt;

    r.output = arguments::pathArgument (positional[0]);
    return r;
}
} // namespace

int main (int argc, char* argv[])
{
    output::removeUnfinishedOnInterrupt();
    // Declared before the other locals and so destroyed after them: JUCE stays up for as long as
    // anything here uses it.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto args = arguments::fromCommandLine (argc, argv);
    juce::String error;
    const auto request = parse (args, error);

    if (! request)
        return arguments::fail (toolName, error, arguments::exitUsage);

    // Must come before writePng, since parse returns such a request early, with no output file
    // set.
    if (request->request != arguments::Request::run)
        return arguments::answer (request->request, toolName, usage());

    if (! snapshot::writePng (*request, error))
        return arguments::fail (toolName, error, arguments::exitFailure);

    std::cout << "wrote " << arguments::forTerminal (request->output.getFullPathName()) << std::endl;
    return 0;
}
