#pragma once

#include <juce_core/juce_core.h>

#include "../TestHome.h"
#include "shared/SmallFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: a home of their own, so no input can ever reach the user's
// files, and state made once before the first input and removed at exit.
namespace kelvane::fuzzing
{
struct PrivateHome
{
    PrivateHome() : folder (testing::makePrivateHome ([] { return files::userDataFolder(); })) {}
    ~PrivateHome() { folder.deleteRecursively(); }

    juce::File folder;
};

template <typename State>
State& session()
{
    static State* state = nullptr;
    if (state == nullptr)
    {
        state = new State();
        std::atexit ([] { delete state; });
    }
    return *state;
}

// A broken promise: the fuzzer saves the input that led here.
[[noreturn]] inline void fault (const char* what)
{
    std::fprintf (stderr, "fuzz target: %s\n", what);
    std::abort();
}
} // namespace kelvane::fuzzing

// The entry points libFuzzer calls, each target defining both.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
