// libFuzzer target: any bytes in a preference file. The bounded reader must agree with the
// plain reading rule (the whole file as text, trimmed, exactly "1") for every file within its
// limit, and read anything longer as off.
#include <juce_core/juce_core.h>

#include "../TestHome.h"
#include "editor/SettingsFiles.h"
#include "shared/SmallFiles.h"

#include <cstdint>
#include <cstdlib>

namespace
{
struct Session
{
    Session() : home (kelvane::testing::makePrivateHome ([] { return kelvane::files::userDataFolder(); })) {}
    ~Session() { home.deleteRecursively(); }

    juce::File home;
    juce::File file = home.getChildFile ("scale.txt");
};

Session* session = nullptr;

[[noreturn]] void fault (const char* what)
{
    std::fprintf (stderr, "settings fuzzer: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new Session();
    std::atexit ([] { delete session; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const bool fromBytes = kelvane::settings::flagFromBytes (data, size);

    if (! session->file.replaceWithData (data, size))
        return 0;

    const auto read = kelvane::settings::readFlag (session->file);
    if (! read.has_value())
        fault ("a regular file was not read");

    const bool withinLimit = size <= kelvane::settings::maxFileBytes;
    const bool plainRule = session->file.loadFileAsString().trim() == "1";

    if (*read != (withinLimit && plainRule) || (withinLimit && fromBytes != plainRule))
        fault ("the bounded reader disagrees with the reading rule");

    return 0;
}
