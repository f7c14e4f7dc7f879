#include "UnitSetup.h"

#include "presets/UserPresetFile.h"
#include "shared/SmallFiles.h"
#include "FileIdentity.h"

namespace kelvane::render
{
namespace
{
constexpr size_t largestStateBytes = 1 << 20; // a real state is a few hundred bytes
} // namespace

void UnitSetup::applyTo (Kelvane2AudioProcessor& processor) const
{
    if (! state.isEmpty())
        processor.setStateInformation (state.getData(), (int) state.getSize());

    if (preset)
        offline::applySettings (processor, offline::settingsOf (*preset));

    offline::applySettings (processor, flags);
}

bool loadState (const juce::File& file, const juce::String& name, juce::MemoryBlock& state, juce::String& error)
{
    if (const auto problem = regularFileProblem (file))
        return error = "cannot read " + name + ": " + *problem, false;

    const auto read = files::readRegularFile (file, largestStateBytes);

    if (! read)
        return error = "cannot read " + name, false;

    if (! read->complete)
        return error = name + " is not a saved Kelvane state: it is larger than any state could be", false;

    // Exactly the processor's own test: the tool refuses what the plug-in would ignore, instead of
    // rendering at default settings.
    Kelvane2AudioProcessor processor;
    if (! processor.restoreState (read->bytes.getData(), (int) read->bytes.getSize()))
        return error = name + " is not a saved Kelvane state the plug-in would load (it is damaged, or a value in it"
                              " is not a number)", false;

    state = read->bytes;
    return true;
}

AvailablePresets availablePresets()
{
    const auto userFile = userPresetsFile();
    const auto user = readUserPresetFile (userFile);
    AvailablePresets available { factoryThenUser (makeFactoryPresets(), user.presets), {} };

    if (user.status == UserPresetFileContents::Status::unreadable)
        available.userFileProblem = userFile.getFullPathName() + " cannot be read: " + user.problem;

    return available;
}

std::optional<KelvanePreset> findPreset (const juce::String& name, juce::String& error)
{
    const auto available = availablePresets();

    // In the panel's menu order, so a name found in both means the factory preset, as it does there.
    // Spaces around a name are no part of it, in the file as on the command line.
    for (const auto& p : available.presets)
        if (presetNamesMatch (p.name.trim(), name.trim()))
            return p;

    juce::StringArray names;
    for (const auto& p : available.presets)
        names.add (p.name);

    error = "--preset: no preset named '" + name + "' (there are: " + names.joinIntoString (", ") + ")";

    if (available.userFileProblem.isNotEmpty())
        error << "; " << available.userFileProblem;

    return {};
}
} // namespace kelvane::render
