/*
 * Appends bytes to a buffer, asking how much memory is free only when the total outgrows the
 * capacity, and refuses before the buffer is touched.
 */
#include "platform/base/runtime/HeldWithinMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

bool HoldWithinHalfOfFreeMemory(GrowingBuffer* held, const std::uint8_t* bytes, std::size_t count,
                                const FreeMemory& memory, std::string* reason) {
  const std::uint64_t needed = static_cast<std::uint64_t>(held->size()) + count;
  if (needed > held->Capacity()) {
    const std::uint64_t most = memory() / 2;
    if (needed > most) {
      *reason = "larger than " + std::to_string(most) + " bytes, half of the memory free to hold it";
      return false;
    }
    // Doubling makes growths rare, capped at the half: 100 bytes held in a capacity of 100, 10
    // more and 300 free give min(max(110, 200), 150) = 150.
    const std::uint64_t grown = std::min(std::max<std::uint64_t>(needed, 2 * held->Capacity()), most);
    if (!held->Reserve(static_cast<std::size_t>(grown))) {
      *reason = std::strerror(errno);
      return false;
    }
  }
  if (held->Append(bytes, count)) return true;
  *reason = std::strerror(errno);
  return false;
}
