#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include "OfflineRender.h"

// Command-line values shared by the tools, each checked strictly: a bad value is an error,
// never a silent default.
namespace kelvane::arguments
{
// Every tool's exit status: 0 done, 1 a failure while working (a file that cannot be read or
// written), 2 a command line that cannot be run (an unknown option, a bad value or name).
constexpr int exitFailure = 1, exitUsage = 2;

// What a command line asks for instead of a run.
enum class Request
{
    run,
    help,
    version
};

// Prints "TOOL: message" as one line on stderr, shown through forTerminal; returns exitCode.
int fail (const char* tool, const juce::String& message, int exitCode);

// Answers --help with the usage, --version with "TOOL VERSION", on stdout; returns 0.
int answer (Request request, const char* tool, const juce::String& usage);

// The program's arguments after its name, as text.
juce::StringArray fromCommandLine (int argc, char* argv[]);

bool parseWholeNumber (const juce::String& text, int lo, int hi, int& out);
bool parseNumber (const juce::String& text, double lo, double hi, double& out);
std::optional<int> parseMode (const juce::String& text);

// A file named on the command line, resolved as the kernel resolves it: "link/../a.wav" is the
// a.wav beside the folder the link points to. A final link is kept as it is, so that an output
// named by a link replaces the link, not the file it points to.
juce::File pathArgument (const juce::String& text);

// Text for a message on the terminal: control characters (C0, DEL, C1) are shown as \xNN and the
// bidirectional controls as \uNNNN, so that names read from files or typed by anyone can never
// move the cursor, recolour or clear the screen, or turn the text around them backwards.
juce::String forTerminal (const juce::String& text);

// Walks argv; the caller handles what this does not know.
class Reader
{
public:
    explicit Reader (const juce::StringArray& a) : args (a) {}

    bool done() const { return index >= args.size(); }
    const juce::String& current() const { return args[index]; }
    void next() { ++index; }

    // -h/--help and -V/--version; true when the current argument was one of them.
    bool readRequest (Request& request) const;

    // The value after the current option; false (with error set) when there is none.
    bool value (juce::String& out, juce::String& error);

    // The unit settings every tool takes: --speed --mode --vent --duct --off --auto-gain --hq.
    // Returns true when the current argument was one of them (error set if its value was bad).
    bool readSetting (offline::Settings& settings, juce::String& error);

    // What no option claimed: an unknown option is an error, anything else a positional value.
    void readPositional (juce::StringArray& positional, juce::String& error) const;

private:
    juce::StringArray args;
    int index = 0;
};
} // namespace kelvane::arguments
