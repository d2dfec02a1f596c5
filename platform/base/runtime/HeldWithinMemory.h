#pragma once
// What a reader holds of an input whose length nobody knows before it ends
// (a pipe, the page of a scanner that does not tell it): the room grows as
// the input does, and each growth asks what is free again, so that the room
// never grows past half of it (the bytes held already no longer free) and
// the reader and the other programs keep the rest.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/runtime/GrowingBuffer.h"
#include "platform/base/runtime/UsableMemory.h"

// Adds `count` bytes to those held; false with the reason in `reason`
// ("larger than N bytes, half of the memory free to hold it", or the
// system's own), the bytes held kept as they were.
bool HoldWithinHalfOfFreeMemory(GrowingBuffer* held, const std::uint8_t* bytes, std::size_t count,
                                const FreeMemory& memory, std::string* reason);
