// kelvane-demo: renders a generated demo phrase through each factory setting into WAV files.
#include "../common/Arguments.h"
#include "../common/OfflineRender.h"
#include "../common/PendingFile.h"
#include "presets/KelvanePreset.h"
#include "shared/ParameterIds.h"

#include <cmath>
#include <iostream>
#include <sstream>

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

constexpr int exitFailed = 1, exitUsage = 2;

// Names reach the terminal with their control characters shown, never obeyed.
int fail (const juce::String& message, int code = exitFailed)
{
    std::cerr << "kelvane-demo: " << arguments::forTerminal (message) << std::endl;
    return code;
}

void reportWritten (const juce::File& file, const juce::String& what)
{
    std::cout << "wrote " << arguments::forTerminal (file.getFullPathName() + " (" + what + ")") << std::endl;
}

constexpr auto usage = "Usage: kelvane-demo [FOLDER]\n"
                       "\n"
                       "Renders a generated four-second phrase dry and through each factory preset into\n"
                       "FOLDER (default: renders), as 32-bit float WAV files.\n"
                       "\n"
                       "  --help    this text";
} // namespace

int main (int argc, char* argv[])
{
    output::removeUnfinishedOnInterrupt();
    const auto args = arguments::fromCommandLine (argc, argv);

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage << std::endl;
        return 0;
    }

    if (args.size() > 1 || args[0].startsWith ("-"))
        return fail ((args.size() > 1 ? juce::String ("expected at most one FOLDER") : "unknown option " + args[0]) + " (see --help)",
                     exitUsage);

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = arguments::pathArgument (args.isEmpty() ? "renders" : args[0]);

    if (! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName());

    const auto dry = makeDemoSignal();
    juce::String error;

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
        auto held = [&processor] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
        std::ostringstream values;
        values << preset.name << ": speed " << held (kelvane::ids::speed) << ", mode " << held (kelvane::ids::mode) << ", vent "
               << held (kelvane::ids::vent) << ", duct " << held (kelvane::ids::shape);
        reportWritten (target, juce::String::fromUTF8 (values.str().c_str()));
    }

    return 0;
}
