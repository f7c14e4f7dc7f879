#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/stat.h>

// What a path holds when it is not the regular file the plug-in or a tool reads or replaces, in
// the words their messages use.
namespace kelvane::files
{
// What a path holds that is no regular file, as "a folder".
inline juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISFIFO (mode))
        return "a pipe";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";
    if (S_ISSOCK (mode))
        return "a socket";
    return "a special file";
}

// Nothing for a regular file; otherwise why it cannot stand in for one.
inline std::optional<juce::String> notRegularBecause (mode_t mode)
{
    if (S_ISREG (mode))
        return {};
    if (S_ISDIR (mode))
        return juce::String ("it is a folder, not a file");
    return "it is " + kindOf (mode) + ", not a regular file";
}
} // namespace kelvane::files
