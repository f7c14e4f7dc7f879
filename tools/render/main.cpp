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

constexpr auto toolName = "kelvane-render";
using arguments::exitFailure, arguments::exitUsage;

int fail (const juce::String& message, int code = exitFailure) { return arguments::fail (toolName, message, code); }

// Warnings go to stderr and leave the exit code as it is.
void warn (const juce::String& message)
{
    std::cerr << toolName << ": warning: " << arguments::forTerminal (message) << std::endl;
}

juce::File resolve (const juce::String& path) { return arguments::pathArgument (path); }

// Every file the run reads, so that no output can land on one of them by any path.
struct Inputs
{
    // Each file's identity with its name as the user typed it, which the messages quote.
    std::vector<std::pair<FileIdentity, juce::String>> files;

    void add (const juce::File& file, const juce::String& name)
    {
        if (const auto id = identityOf (file))
            files.push_back ({ *id, name });
    }

    // The input an output would overwrite, if any.
    std::optional<juce::String> overwrittenBy (const juce::File& output) const
    {
        // An output for which identityOf gives nothing matches no input.
        if (const auto id = identityOf (output))
            for (const auto& [inputId, name] : files)
                if (*id == inputId)
                    return name;
        return {};
    }
};

// Returns the first reason to refuse an output, or nothing when none is found. It can only see
// clashes with files already in inputs, so planJobs and loadSetup must both have run.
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

        // Looking only at earlier outputs compares each pair once and never a file with itself.
        for (size_t j = 0; j < i; ++j)
            if (outputs[j].first == file)
                return "two outputs would both be written to " + name;
    }

    return {};
}

// Why a run stops before any work, and whose the fault is: the command line's (exitUsage) or a file's.
struct Stop
{
    juce::String message;
    int exitCode = exitFailure;

    // Returns nothing itself; callers follow it with a comma and std::nullopt, which records the
    // reason and leaves in one statement.
    void set (const juce::String& why, int code)
    {
        message = why;
        exitCode = code;
    }
};

// The jobs the command line asks for, fully checked before anything is written.
std::optional<std::vector<Job>> planJobs (const Options& o, Inputs& inputs, Stop& stop)
{
    const auto output = resolve (o.output);
    // A single input may also go into a folder, if the output names an existing one; otherwise the
    // output is the file to write.
    const bool intoFolder = o.inputs.size() > 1 || output.isDirectory();

    if (o.inputs.size() > 1 && ! output.isDirectory())
        // Whether a folder is there is the disk's answer, as for an output in a missing folder.
        return stop.set ("with several inputs the last argument must be an existing folder, not " + o.output, exitFailure),
               std::nullopt;

    // Without inputs the list stays empty, which is not an error: run can still write a state or a
    // response curve.
    std::vector<Job> jobs;

    for (const auto& name : o.inputs)
    {
        Job job;
        job.input = resolve (name);
        job.inputName = name;

        // Before anything opens it: a pipe or a device would block the run or never end.
        if (const auto problem = regularFileProblem (job.input))
            return stop.set ("cannot read " + name + ": " + *problem, exitFailure), std::nullopt;

        // In a folder each output keeps its input's file name. Inputs a/kick.wav and b/kick.wav
        // therefore get the same path, which checkOutputs refuses later.
        job.output = intoFolder ? output.getChildFile (job.input.getFileName()) : output;
        // The name for messages keeps the user's spelling of the folder: "takes/" and kick.wav
        // give "takes/kick.wav", without a doubled slash.
        job.outputName = intoFolder ? o.output.trimCharactersAtEnd ("/") + "/" + job.input.getFileName() : o.output;

        juce::String error;
        const auto container = outputContainer (job.output, o.bits, error);
        if (! container)
            return stop.set (job.outputName + ": " + error, exitUsage), std::nullopt;

        job.container = *container;
        job.requestedBits = o.bits;
        inputs.add (job.input, name);
        jobs.push_back (job);
    }

    return jobs;
}

// Collects the layers that UnitSetup::applyTo puts on a processor. The state file joins the
// inputs, so saving a state over the one just loaded is refused by checkOutputs.
std::optional<UnitSetup> loadSetup (const Options& o, Inputs& inputs, Stop& stop)
{
    UnitSetup setup;
    setup.flags = o.settings;
    juce::String error;

    if (o.statePath.isNotEmpty())
    {
        if (! loadState (resolve (o.statePath), o.statePath, setup.state, error))
            return stop.set (error, exitFailure), std::nullopt;
        inputs.add (resolve (o.statePath), o.statePath);
    }

    // A name that matches nothing is a mistyped argument, whatever the presets file holds.
    if (o.presetName.isNotEmpty() && ! (setup.preset = findPreset (o.presetName, error)))
        return stop.set (error, exitUsage), std::nullopt;

    return setup;
}

// Factory presets, then the user's, one a line; an unreadable user file is said on stderr.
int listPresets()
{
    const auto available = availablePresets();

    for (const auto& preset : available.presets)
        std::cout << arguments::forTerminal (preset.name) << "\n";
    // Pushes out the whole list before a warning goes to stderr.
    std::cout << std::flush;

    if (available.userFileProblem.isNotEmpty())
        warn (available.userFileProblem);

    // An unreadable user file is no failure here, as the presets that could be found were still
    // listed.
    return 0;
}

// The setting as the "wrote" lines name it.
juce::String describe (const UnitSetup& setup)
{
    // The text is read from a fresh processor with the setup applied, so it tells the merged
    // result and not just the flags.
    Kelvane2AudioProcessor processor;
    setup.applyTo (processor);
    return offline::describeSetting (processor);
}

// The blob is taken from a processor that already has the state, preset and flags applied, so it
// holds their merged result.
bool saveState (const juce::File& target, const UnitSetup& setup, juce::String& error)
{
    Kelvane2AudioProcessor processor;
    setup.applyTo (processor);
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return output::writeWhole (target, [&blob] (juce::OutputStream& out) { return out.write (blob.getData(), blob.getSize()); },
                               error);
}

// Called only for jobs that rendered. What was altered in the samples goes to stderr, the result
// line to stdout.
void reportJob (const Job& job, const JobReport& r)
{
    if (r.nonFiniteSamples > 0)
        warn (job.inputName + ": " + juce::String (r.nonFiniteSamples)
              + " input samples were not finite numbers (NaN or infinity) and were rendered as silence");

    if (r.clippedSamples > 0)
        warn (job.outputName + ": " + juce::String (r.clippedSamples) + " samples beyond full scale were limited to it");

    // Frames over rate give seconds of audio: 480000 frames at 48000 Hz are 10 seconds.
    std::cout << "wrote " << arguments::forTerminal (job.outputName) << " (" << describe (r.encoding) << "; " << r.setting << "; "
              << speedSummary ((double) r.frames / r.sampleRate, r.wallSeconds) << ")" << std::endl;
}

// One failed file does not stop the rest, but any failure makes the exit code exitFailure. The
// totals cover only the files that were rendered.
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
            // Called for its message alone; the exit code is settled after the last job.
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

    return failures == 0 ? 0 : exitFailure;
}

// Plans and checks everything before the first write: planJobs and loadSetup fill inputs, then
// checkOutputs compares every output with them. The state and the response curve are written
// before the audio, and a failure in either ends the run with no audio rendered.
int run (const Options& o)
{
    if (o.listPresets)
        return listPresets();

    Stop stop;
    Inputs inputs;
    const auto jobs = planJobs (o, inputs, stop);

    if (! jobs)
        return fail (stop.message, stop.exitCode);

    const auto setup = loadSetup (o, inputs, stop);

    if (! setup)
        return fail (stop.message, stop.exitCode);

    juce::String error;

    std::vector<std::pair<juce::File, juce::String>> outputs;
    for (const auto& job : *jobs)
        outputs.push_back ({ job.output, job.outputName });
    // An empty name means that this output was not asked for.
    for (const auto* name : { &o.saveStatePath, &o.response })
        if (name->isNotEmpty())
            outputs.push_back ({ resolve (*name), *name });

    if (const auto clash = checkOutputs (inputs, outputs))
        return fail (*clash);

    if (o.saveStatePath.isNotEmpty())
    {
        if (! saveState (resolve (o.saveStatePath), *setup, error))
            return fail (error);
        std::cout << "wrote " << arguments::forTerminal (o.saveStatePath) << " (" << describe (*setup) << ")" << std::endl;
    }

    if (o.response.isNotEmpty())
    {
        if (! writeResponse (resolve (o.response), *setup, o.responseRate, error))
            return fail (error);
        std::cout << "wrote " << arguments::forTerminal (o.response) << " (" << describe (*setup) << ")" << std::endl;
    }

    // With no jobs this renders nothing and returns 0, so a run that only writes a state or a
    // curve succeeds.
    return renderAll (*jobs, *setup, o.blockSize);
}
} // namespace

int main (int argc, char* argv[])
{
    // Set up first, before anything can begin to write an output.
    output::removeUnfinishedOnInterrupt();
    // JUCE must stay initialised while processors and drawing are in use, so this object lives
    // until main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::String error;
    const auto options = parse (arguments::fromCommandLine (argc, argv), error);

    if (! options)
        return fail (error, exitUsage);

    // Requests other than a run are answered here, before any input is opened.
    if (options->request != arguments::Request::run)
        return arguments::answer (options->request, toolName, usage());

    return run (*options);
}
