/*
 * Turns the command line into Options, or into nothing with an error. parse offers each argument
 * in turn to the request reader, the settings reader, the options that take a text and then the
 * remaining flags; what is left is handed on as positional. Only after the loop does
 * checkPositionals decide which kind of run was asked for and whether the positional arguments
 * suit it, so that choice does not depend on where an option stands. The first error ends the
 * parsing.
 */
#include "RenderOptions.h"

#include "../common/Arguments.h"
#include "ResponseExport.h"

namespace kelvane::render
{
namespace
{
// This is 65536, also quoted in usage(). A block larger than renderJob's chunkFrames makes its
// chunk one block long.
constexpr int maxBlockSize = 1 << 16;

// Options whose value is a file or preset name, and where each goes.
juce::String* textOption (Options& o, const juce::String& arg)
{
    if (arg == "--response")
        return &o.response;
    if (arg == "--state")
        return &o.statePath;
    if (arg == "--save-state")
        return &o.saveStatePath;
    if (arg == "--preset")
        return &o.presetName;
    return nullptr;
}

bool checkPositionals (Options& o, const juce::StringArray& positional, juce::String& error)
{
    // The right side runs only when the left is false; it sets error and, through the comma,
    // yields false.
    if (o.listPresets)
        return (positional.isEmpty() && o.response.isEmpty() && o.saveStatePath.isEmpty())
               || (error = "--list-presets takes no INPUT, OUTPUT, --response or --save-state", false);

    if (o.response.isNotEmpty())
    {
        if (! positional.isEmpty())
            return error = "--response takes no INPUT or OUTPUT", false;
        if (! isResponseFile (arguments::pathArgument (o.response)))
            return error = "--response writes .csv or .png files, not '" + o.response + "'", false;
        return true;
    }

    // Saving a state alone needs no audio.
    if (positional.isEmpty() && o.saveStatePath.isNotEmpty())
        return true;

    // A single name fails here even with --save-state, because the shortcut above needs no
    // positional arguments at all.
    if (positional.size() < 2)
        return error = "expected INPUT and OUTPUT (see --help)", false;

    o.inputs = positional;
    // The last argument is the output and the rest are inputs: a.wav b.wav out gives two inputs
    // and the output out. The size check above makes sure that at least one input remains.
    o.output = o.inputs.strings.getLast();
    o.inputs.remove (o.inputs.size() - 1);
    return true;
}
} // namespace

juce::String usage()
{
    // The ranges, formats and defaults are spelled out as text, so a change to maxBlockSize,
    // lowestRate, highestRate or parseBits has to be repeated here.
    return "Usage: kelvane-render [OPTION]... INPUT OUTPUT\n"
           "  or:  kelvane-render [OPTION]... INPUT... FOLDER\n"
           "  or:  kelvane-render [OPTION]... --response FILE.csv|FILE.png [--rate R]\n"
           "  or:  kelvane-render [OPTION]... --save-state FILE\n"
           "  or:  kelvane-render --list-presets\n"
           "Runs audio files through Kelvane as a host would. Inputs: WAV, AIFF or FLAC, mono or stereo,\n"
           "8000 to 768000 Hz. The output's format follows its extension (.wav, .aif, .aiff, .flac), its\n"
           "samples follow the input's unless --bits says otherwise; with several inputs (or a folder as\n"
           "the last argument) each input is written under its own name into FOLDER, which must exist.\n"
           "\n"
           "Options:\n"
           "\n"
           "Settings (applied in this order: --state, --preset, then the flags):\n"
           "  --state FILE          a state blob as a host stores it (see --save-state)\n"
           "  --preset NAME         a factory preset or one of the user's presets\n"
           "  --speed N             fan speed 0 to 166 (100 and up is danger mode in HIGH)\n"
           "  --mode M              LOW, MED, HIGH or SPARK\n"
           "  --vent X, --duct X    0 to 1, in steps of 0.01\n"
           "  --off                 switched off (audio passes untouched)\n"
           "  --auto-gain           danger mode's automatic gain\n"
           "  --hq                  high quality: the shapers run oversampled, so no harmonic folds\n"
           "                        back from above Nyquist (adds a latency, which is taken out)\n"
           "\n"
           "Output:\n"
           "  --bits 16|24|32f      sample format (default: the input's; AIFF and FLAC store 16 or 24)\n"
           "  --block N             block size in samples, 1 to 65536 (default 512)\n"
           "  --save-state FILE     also write the settings as the state blob a host stores\n"
           "  --response FILE       the response curve instead of audio: .csv numbers or the panel's .png\n"
           "  --rate R              sample rate of the response curve (default 48000)\n"
           "\n"
           "Information:\n"
           "  --list-presets        print the factory presets, then the user's, one a line, and exit\n"
           "  -h, --help            display this help and exit\n"
           "  -V, --version         output version information and exit";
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

        // Returns at once with the request set, without looking at later arguments or checking the
        // positional ones, so the other fields may be incomplete.
        if (reader.readRequest (o.request))
            return o;

        // True means the argument was dealt with; if error was set as well, the loop's condition
        // stops the parsing after next().
        if (reader.readSetting (o.settings, error))
            continue;

        if (auto* text = textOption (o, arg))
        {
            // An empty name (a variable that was never set) would otherwise mean "not given".
            if (reader.value (*text, error) && text->trim().isEmpty())
                error = arg + (arg == "--preset" ? " needs a preset name" : " needs a file name") + ", not an empty text";
        }
        else if (arg == "--list-presets")
            o.listPresets = true;
        else if (arg == "--block")
        {
            // parseWholeNumber is skipped when reader.value gives false, so an error set there is
            // not replaced. The lower limit of 1 matters to chunkSizeFor, which divides by the
            // block size.
            if (reader.value (value, error) && ! arguments::parseWholeNumber (value, 1, maxBlockSize, o.blockSize))
                error = "--block must be a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + value + "'";
        }
        else if (arg == "--bits")
        {
            // The assignment stores the result and tests it at once: an empty optional means the
            // text was not recognised.
            if (reader.value (value, error) && ! (o.bits = parseBits (value)))
                error = "--bits must be 16, 24 or 32f, not '" + value + "'";
        }
        else if (arg == "--rate")
        {
            if (reader.value (value, error) && ! arguments::parseNumber (value, lowestRate, highestRate, o.responseRate))
                error = "--rate must be a sample rate from 8000 to 768000 Hz, not '" + value + "'";
        }
        else
            reader.readPositional (positional, error);
    }

    // An error from the loop skips checkPositionals, so the first reason is the one reported.
    if (error.isNotEmpty() || ! checkPositionals (o, positional, error))
        return {};

    return o;
}
} // namespace kelvane::render
