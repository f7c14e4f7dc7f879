// libFuzzer target: any bytes in a preference file. The bounded reader must agree with the
// plain reading rule (the whole file as text, trimmed, exactly "1") for every file within its
// limit, and read anything longer as off.
#include <juce_core/juce_core.h>

#include "FuzzSession.h"
#include "editor/SettingsFiles.h"

#include <cstdint>
#include <cstdlib>

namespace
{
using kelvane::fuzzing::fault;

struct Session
{
    kelvane::fuzzing::PrivateHome home;
    juce::File file = home.folder.getChildFile ("scale.txt");
};

// Writing no bytes would delete the file instead of leaving it empty.
bool writeFile (const juce::File& file, const uint8_t* data, size_t size)
{
    if (size > 0)
        return file.replaceWithData (data, size);
    return file.deleteFile() && file.create().wasOk();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kelvane::fuzzing::session<Session>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& session = kelvane::fuzzing::session<Session>();
    const bool fromBytes = kelvane::settings::flagFromBytes (data, size);

    if (! writeFile (session.file, data, size))
        return 0;

    const auto read = kelvane::settings::readFlag (session.file);
    if (! read.has_value())
        fault ("a regular file was not read");

    const bool withinLimit = size <= kelvane::settings::maxFileBytes;
    const bool plainRule = session.file.loadFileAsString().trim() == "1";

    if (*read != (withinLimit && plainRule) || (withinLimit && fromBytes != plainRule))
        fault ("the bounded reader disagrees with the reading rule");

    return 0;
}
