#pragma once

// Counts heap allocations made by the current thread while armed. Every allocation path of the
// process (operator new and the C allocator, which JUCE's HeapBlock uses) goes through it.
namespace alloccount
{
void arm();
long disarm(); // returns the allocations counted since arm()
} // namespace alloccount
