// kelvane-render: runs audio files through the plug-in exactly as a host would.
#include "../common/Arguments.h"
#include "../common/PendingFile.h"
#include "FileIdentity.h"
#include "Progress.h"
#include "RenderJob.h"
#include "RenderOptions.h"
#include "ResponseExport.h"

#include <iostream>

namespace
{
using namespace kelvane;
using namespace kelvane::render;

constexpr int exitFailed = 1, exitUsage = 2;

int fail (const juce::String& message, int code = exitFailed)
{
    std::cerr << "kelvane-render: " << arguments::forTerminal (message) << std::endl;
    return code;
}

void warn (const juce::String& message)
{
    std::cerr << "kelvane-render: warning: " << arguments::forTerminal (message) << std::endl;
}

juce::File resolve (const juce::String& path) { return arguments::pathArgument (path); }

// Every file the run reads, so that no output can land on one of them by any path.
struct Inputs
{
    std::vector<std::pair<FileIdentity, juce::String>> files;

    void add (const juce::File& file, const juce::String& name)
    {
        if (const auto id = identityOf (file))
            files.push_back ({ *id, name });
    }

    // The input an output would overwrite, if any.
    std::optional<juce::String> overwrittenBy (const juce::File& output) const
    {
        if (const auto id = identityOf (output))
            for (const auto& [inputId, name] : files)
                if (*id == inputId)
                    return name;
        return {};
    }
};

std::optional<juce::String> checkOutputs (const Inputs& inputs, const std::vector<std::pair<juce::File, juce::String>>& outputs)
{
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto& [file, name] = outputs[i];

        if (const auto input = inputs.overwrittenBy (file))
            return name + " is the input " + *input + "; an output must not be an INPUT file";

        if (file.isDirectory())
            return name + " is a directory";

        // Checked before any work, and again when the finished file is moved into place.
        if (const auto problem = output::replaceProblem (file))
            return "cannot write " + name + ": " + *problem;

        if (! file.getParentDirectory().isDirectory())
            return "cannot write " + name + ": the folder " + file.getParentDirectory().getFullPathName() + " does not exist";

        for (size_t j = 0; j < i; ++j)
            if (outputs[j].first == file)
                return "two outputs would both be written to " + name;
    }

    return {};
}

// The jobs the command line asks for, fully checked before anything is written.
std::optional<std::vector<Job>> planJobs (const Options& o, Inputs& inputs, juce::String& error)
{
    const auto output = resolve (o.output);
    const bool intoFolder = o.inputs.size() > 1 || output.isDirectory();

    if (o.inputs.size() > 1 && ! output.isDirectory())
        return error = "with several inputs the last argument must be an existing folder, not " + o.output, std::nullopt;

    std::vector<Job> jobs;

    for (const auto& name : o.inputs)
    {
        Job job;
        job.input = resolve (name);
        job.inputName = name;

        // Before anything opens it: a pipe or a device would block the run or never end.
        if (const auto problem = regularFileProblem (job.input))
            return error = "cannot read " + name + ": " + *problem, std::nullopt;

        job.output = intoFolder ? output.getChildFile (job.input.getFileName()) : output;
        job.outputName = intoFolder ? o.output.trimCharactersAtEnd ("/") + "/" + job.input.getFileName() : o.output;

        const auto encoding = encodingFor (job.output, o.bits, error);
        if (! encoding)
            return error = job.outputName + ": " + error, std::nullopt;

        job.encoding = *encoding;
        inputs.add (job.input, name);
        jobs.push_back (job);
    }

    return jobs;
}

std::optional<UnitSetup> loadSetup (const Options& o, Inputs& inputs, juce::String& error)
{
    UnitSetup setup;
    setup.flags = o.settings;

    if (o.statePath.isNotEmpty())
    {
        if (! loadState (resolve (o.statePath), o.statePath, setup.state, error))
            return {};
        inputs.add (resolve (o.statePath), o.statePath);
    }

    if (o.presetName.isNotEmpty() && ! (setup.preset = findPreset (o.presetName, error)))
        return {};

    return setup;
}

bool saveState (const juce::File& target, const UnitSetup& setup, juce::String& error)
{
    Kelvane2AudioProcessor processor;
    setup.applyTo (processor);
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return output::writeWhole (target, [&blob] (juce::OutputStream& out) { return out.write (blob.getData(), blob.getSize()); },
                               error);
}

void reportJob (const Job& job, const JobReport& r)
{
    if (r.nonFiniteSamples > 0)
        warn (job.inputName + ": " + juce::String (r.nonFiniteSamples)
              + " input samples were not finite numbers (NaN or infinity) and were rendered as silence");

    if (r.clippedSamples > 0)
        warn (job.outputName + ": " + juce::String (r.clippedSamples) + " samples beyond full scale were limited to it");

    std::cout << "wrote " << job.outputName << " (" << speedSummary ((double) r.frames / r.sampleRate, r.wallSeconds) << ")"
              << std::endl;
}

int renderAll (const std::vector<Job>& jobs, const UnitSetup& setup, int blockSize)
{
    int failures = 0;
    double audioSeconds = 0.0, wallSeconds = 0.0;

    for (const auto& job : jobs)
    {
        JobReport report;
        juce::String error;

        if (! renderJob (job, setup, blockSize, report, error))
        {
            fail (error);
            ++failures;
            continue;
        }

        reportJob (job, report);
        audioSeconds += (double) report.frames / report.sampleRate;
        wallSeconds += report.wallSeconds;
    }

    if (jobs.size() > 1)
        std::cout << "rendered " << (jobs.size() - (size_t) failures) << " of " << jobs.size() << " files ("
                  << speedSummary (audioSeconds, wallSeconds) << ")" << std::endl;

    return failures == 0 ? 0 : exitFailed;
}

int run (const Options& o)
{
    juce::String error;
    Inputs inputs;
    const auto jobs = planJobs (o, inputs, error);

    if (! jobs)
        return fail (error);

    const auto setup = loadSetup (o, inputs, error);

    if (! setup)
        return fail (error);

    std::vector<std::pair<juce::File, juce::String>> outputs;
    for (const auto& job : *jobs)
        outputs.push_back ({ job.output, job.outputName });
    for (const auto* name : { &o.saveStatePath, &o.response })
        if (name->isNotEmpty())
            outputs.push_back ({ resolve (*name), *name });

    if (const auto clash = checkOutputs (inputs, outputs))
        return fail (*clash);

    if (o.saveStatePath.isNotEmpty())
    {
        if (! saveState (resolve (o.saveStatePath), *setup, error))
            return fail (error);
        std::cout << "wrote " << o.saveStatePath << std::endl;
    }

    if (o.response.isNotEmpty())
    {
        if (! writeResponse (resolve (o.response), *setup, o.responseRate, error))
            return fail (error);
        std::cout << "wrote " << o.response << std::endl;
    }

    return renderAll (*jobs, *setup, o.blockSize);
}
} // namespace

int main (int argc, char* argv[])
{
    output::removeUnfinishedOnInterrupt();
    juce::ScopedJuceInitialiser_GUI juce;
    juce::String error;
    const auto options = parse (arguments::fromCommandLine (argc, argv), error);

    if (! options)
        return fail (error, exitUsage);

    if (options->help)
    {
        std::cout << usage() << std::endl;
        return 0;
    }

    return run (*options);
}
