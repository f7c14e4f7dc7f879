// kelvane-render: runs an audio file through the plug-in exactly as a host would.
#include "RenderOptions.h"
#include "ResponseExport.h"
#include "../common/Arguments.h"

#include <iostream>

namespace
{
using namespace kelvane;

int fail (const juce::String& message)
{
    std::cerr << "kelvane-render: " << message << std::endl;
    return 1;
}

int renderFile (const render::Options& options)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto input = cwd.getChildFile (options.input);
    const auto output = cwd.getChildFile (options.output);

    if (! input.existsAsFile())
        return fail ("cannot read " + input.getFullPathName() + ": no such file");

    if (output == input || (output.exists() && output.getLinkedTarget() == input.getLinkedTarget()))
        return fail ("OUTPUT must not be the INPUT file");

    if (output.isDirectory())
        return fail (output.getFullPathName() + " is a directory");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));

    if (reader == nullptr)
        return fail (input.getFullPathName() + " is not an audio file this tool can read");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return fail ("only mono and stereo files are supported; " + input.getFileName() + " has "
                     + juce::String (reader->numChannels) + " channels");

    if (reader->sampleRate <= 0.0 || reader->lengthInSamples > std::numeric_limits<int>::max())
        return fail (input.getFullPathName() + " has an unusable sample rate or length");

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, true))
        return fail ("failed reading " + input.getFullPathName());

    Kelvane2AudioProcessor processor;
    offline::applySettings (processor, options.settings);
    offline::render (processor, audio, reader->sampleRate, options.blockSize);

    juce::String error;

    if (! offline::writeWavAtomically (output, audio, reader->sampleRate, error))
        return fail (error);

    std::cout << "wrote " << output.getFullPathName() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto args = arguments::fromCommandLine (argc, argv);
    juce::String error;
    const auto options = render::parse (args, error);

    if (! options)
    {
        std::cerr << "kelvane-render: " << error << "\n" << render::usage() << std::endl;
        return 2;
    }

    if (options->responseCsv.isNotEmpty())
    {
        if (! render::writeResponseCsv (*options, error))
            return fail (error);

        std::cout << "wrote " << options->responseCsv << std::endl;
        return 0;
    }

    return renderFile (*options);
}
