#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/stat.h>

// What a path holds when it is not the regular file a tool reads or replaces, in the words the
// tools' messages use.
namespace kelvane::files
{
// Nothing for a regular file; otherwise why it cannot stand in for one.
inline std::optional<juce::String> notRegularBecause (mode_t mode)
{
    if (S_ISREG (mode))
        return {};
    if (S_ISDIR (mode))
        return juce::String ("it is a folder, not a file");
    if (S_ISFIFO (mode))
        return juce::String ("it is a pipe, not a regular file");
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return juce::String ("it is a device, not a regular file");
    return juce::String ("it is not a regular file");
}
} // namespace kelvane::files
