// kelvane-demo: renders a generated demo phrase through each factory setting into WAV files.
#include "../common/Arguments.h"
#include "../common/OfflineRender.h"
#include "../common/PendingFile.h"
#include "presets/KelvanePreset.h"

#include <cmath>
#include <iostream>

namespace
{
using namespace kelvane;

constexpr double demoRate = 48000.0;
constexpr double demoSeconds = 4.0;
constexpr int demoBlockSize = 512;

// A soft chord, a bright hi-hat pattern and a quiet shimmer: something for every character.
juce::AudioBuffer<float> makeDemoSignal()
{
    const auto length = (int) (demoRate * demoSeconds);
    juce::AudioBuffer<float> audio (2, length);
    juce::Random random (1234);
    const double chordHz[] = { 220.0, 277.18, 329.63, 440.0 };

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / demoRate;
        double chord = 0.0;

        for (auto hz : chordHz)
            chord += std::sin (juce::MathConstants<double>::twoPi * hz * t) / 4.0;

        const auto beat = std::fmod (t, 0.25);
        const auto hat = (random.nextFloat() * 2.0f - 1.0f) * std::exp (-beat * 60.0);
        const auto shimmer = 0.02 * std::sin (juce::MathConstants<double>::twoPi * 12000.0 * t);
        const auto left = 0.35 * chord + 0.25 * hat + shimmer;
        const auto right = 0.35 * chord + 0.22 * hat - shimmer;
        audio.setSample (0, i, (float) left);
        audio.setSample (1, i, (float) right);
    }

    return audio;
}

juce::String fileNameFor (const KelvanePreset& preset)
{
    return preset.name.toLowerCase().replaceCharacter (' ', '-') + ".wav";
}

constexpr auto toolName = "kelvane-demo";
constexpr auto defaultFolder = "renders";

int fail (const juce::String& message, int code = arguments::exitFailure) { return arguments::fail (toolName, message, code); }

void reportWritten (const juce::File& file, const juce::String& what)
{
    std::cout << "wrote " << arguments::forTerminal (file.getFullPathName() + " (" + what + ")") << std::endl;
}

const juce::String usage = "Usage: kelvane-demo [OPTION]... [FOLDER]\n"
                           "Renders a generated four-second phrase dry and through each factory preset into\n"
                           "FOLDER (default: renders), which must exist, as 32-bit float WAV files: dry.wav,\n"
                           "subtle-air.wav, ice-blast.wav and stop-calling-me.wav.\n"
                           "\n"
                           "Options:\n"
                           "  -y, --overwrite       replace files of those names in FOLDER\n"
                           "  -h, --help            display this help and exit\n"
                           "  -V, --version         output version information and exit";

struct Request
{
    arguments::Request request = arguments::Request::run;
    juce::String folder = defaultFolder;
    bool overwrite = false;
};

std::optional<Request> parse (const juce::StringArray& args, juce::String& error)
{
    Request r;
    juce::StringArray positional;
    arguments::Reader reader (args);

    for (; ! reader.done() && error.isEmpty(); reader.next())
    {
        if (reader.readRequest (r.request))
            return r;

        if (reader.current() == "--overwrite" || reader.current() == "-y")
            r.overwrite = true;
        else
            reader.readPositional (positional, error);
    }

    if (error.isEmpty() && positional.size() > 1)
        error = "expected at most one FOLDER";
    if (error.isEmpty() && positional.size() == 1 && positional[0].trim().isEmpty())
        error = "FOLDER needs a folder name, not an empty text";
    if (error.isNotEmpty())
        return error << " (see --help)", std::nullopt;

    if (! positional.isEmpty())
        r.folder = positional[0];
    return r;
}

// The files the demo writes, in the order it writes them.
std::vector<juce::String> fileNames()
{
    std::vector<juce::String> names { "dry.wav" };
    for (const auto& preset : makeFactoryPresets())
        names.push_back (fileNameFor (preset));
    return names;
}

// As kelvane-render treats an output folder: it must be there, and nothing in it is replaced
// unless asked for. All checked before any work, so a refusal leaves the folder as it was.
std::optional<juce::String> folderProblem (const juce::File& folder, const Request& r)
{
    if (! folder.isDirectory())
        return "cannot write into " + r.folder + ": " + (folder.exists() ? "it is not a folder" : "the folder does not exist");

    for (const auto& name : fileNames())
    {
        const auto target = folder.getChildFile (name);
        const auto shownName = r.folder.trimCharactersAtEnd ("/") + "/" + name;

        if (const auto problem = output::replaceProblem (target))
            return "cannot write " + shownName + ": " + *problem;

        if (! r.overwrite && (target.exists() || target.isSymbolicLink()))
            return shownName + " exists; -y (--overwrite) replaces it";
    }

    return {};
}
} // namespace

int main (int argc, char* argv[])
{
    output::removeUnfinishedOnInterrupt();
    juce::String error;
    const auto request = parse (arguments::fromCommandLine (argc, argv), error);

    if (! request)
        return fail (error, arguments::exitUsage);

    if (request->request != arguments::Request::run)
        return arguments::answer (request->request, toolName, usage);

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = arguments::pathArgument (request->folder);

    if (const auto problem = folderProblem (folder, *request))
        return fail (*problem);

    const auto dry = makeDemoSignal();

    if (! offline::writeWavAtomically (folder.getChildFile ("dry.wav"), dry, demoRate, error))
        return fail (error);

    reportWritten (folder.getChildFile ("dry.wav"), "the demo signal");

    for (const auto& preset : makeFactoryPresets())
    {
        auto audio = dry;
        Kelvane2AudioProcessor processor;
        offline::applySettings (processor, offline::settingsOf (preset));
        offline::render (processor, audio, demoRate, demoBlockSize);

        const auto target = folder.getChildFile (fileNameFor (preset));

        if (! offline::writeWavAtomically (target, audio, demoRate, error))
            return fail (error);

        // What the parameters hold after the preset, snapped to their steps as a host would see them.
        reportWritten (target, preset.name + ": " + offline::describeSetting (processor));
    }

    return 0;
}
