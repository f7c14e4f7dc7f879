// libFuzzer target: any bytes in the user presets file. Reading never crashes however deep or
// broken the text, and its outline agrees with the parser; a save is either refused or leaves a
// file that reads back as exactly the list it meant: the other presets as they were.
#include <juce_core/juce_core.h>

#include "FuzzSession.h"
#include "presets/PresetFileEdits.h"
#include "presets/SharedPresetFile.h"

#include <cstdint>
#include <cstdlib>

namespace
{
using kelvane::fuzzing::fault;

struct Session
{
    kelvane::fuzzing::PrivateHome home;
};

const KelvanePreset added { "Fuzz & \"added\" <one>", 77, 2, 0.25f, 0.75f, true };

bool samePresets (const std::vector<KelvanePreset>& a, const std::vector<KelvanePreset>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), kelvane::samePreset);
}

// One save: refused, or a text that reads back as exactly the list the save meant.
void checkSave (const std::string& text, const std::vector<KelvanePreset>& presets, const kelvane::PresetChange& change)
{
    auto list = presets;
    const auto edited = kelvane::applyChangesToText (text, list, { change });
    if (! edited)
    {
        if (! samePresets (list, presets))
            fault ("a refused save changed the list");
        return;
    }

    // The save reads its own text back before it hands it out; here its list must be the one
    // the change means.
    auto expected = presets;
    kelvane::applyChanges (expected, { change });
    if (! samePresets (list, expected))
        fault ("a save wrote a list other than the one it meant");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kelvane::fuzzing::session<Session>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto contents = kelvane::readUserPresetBytes (data, size);
    if (contents.status != kelvane::UserPresetFileContents::Status::read)
    {
        if (contents.problem.isEmpty())
            fault ("an unreadable file gives no reason");
        return 0;
    }

    if (kelvane::countPresetElements (contents.text) != (int) contents.presets.size())
        fault ("the outline and the parser disagree on the presets");

    checkSave (contents.text, contents.presets, { kelvane::PresetChange::Kind::add, added, -1 });
    if (! contents.presets.empty())
    {
        checkSave (contents.text, contents.presets, { kelvane::PresetChange::Kind::remove, contents.presets.front(), 0 });
        checkSave (contents.text, contents.presets,
                   { kelvane::PresetChange::Kind::remove, contents.presets.back(), (int) contents.presets.size() - 1 });
    }

    return 0;
}
