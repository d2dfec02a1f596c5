#pragma once
// The memory this process can still take, in bytes: what the machine has
// available without swapping (GlobalMemoryStatusEx's available physical
// memory), within what the process's own limits (its address space and data
// segment) and its control group leave it, and never more than the bytes
// that KAVELO_FREE_MEMORY in the environment names, when it names any. A
// reader that holds a whole input in memory bounds it by this, so that a
// long input is refused with a reason instead of ending the process.

#include <cstdint>
#include <functional>
#include <string>

std::uint64_t UsableMemory();

// The memory a reader counts as free, in bytes: asked again each time an
// input of unknown length that it holds grows, as what is free changes
// while the input is read.
using FreeMemory = std::function<std::uint64_t()>;

// Whether KAVELO_FREE_MEMORY, when the environment sets it, is a number of
// bytes read whole (digits alone, no unit, no more than 64 bits hold):
// false with "KAVELO_FREE_MEMORY is "1G", not a number of bytes" in `error`
// for any other value, which a tool refuses to run with rather than take a
// part of it ("1" of "1G") for the memory free. UsableMemory counts no such
// value.
bool CheckFreeMemorySetting(std::string* error);
