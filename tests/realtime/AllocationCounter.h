#pragma once

#include <cstdint>

// Counts heap allocations made by the current thread while armed. Every allocation path of the
// process (operator new and the C allocator, which JUCE's HeapBlock uses) goes through it.
namespace alloccount
{
void arm();
long disarm(); // returns the allocations counted since arm()

// Machine code, start inclusive, end exclusive.
struct CodeRange
{
    std::uintptr_t start = 0, end = 0;
};

// From now on counts only calls made with the given code on the stack (an empty range: all
// calls again), so that a host's and a framework's heap traffic around one function is left out.
void countOnlyUnder (CodeRange code);

// Where a function of a loaded binary lies, by its (mangled) name in the binary's symbol table, as
// plug-ins export only their entry points; empty when the binary has no such symbol (or is stripped).
CodeRange functionInLoadedBinary (const void* addressInBinary, const char* symbolName);
} // namespace alloccount
