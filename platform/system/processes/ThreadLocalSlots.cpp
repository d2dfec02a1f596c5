/*
 * Gives each thread its own value per slot index, using a process-wide table of allocated slots
 * and a thread-local array of values. The mutex guards the table alone; the values need none, as a
 * thread touches only its own. Reads and writes first fetch the slot's live generation, which
 * decides whether a stored value still counts.
 */
#include "platform/system/processes/ThreadLocalSlots.h"

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/base/types/WinError.h"

namespace {

constexpr DWORD kSlotCount = 1088;

// Each allocation of an index gets a new generation; a thread's value counts
// only while it carries the slot's current generation.
struct SlotTable {
  std::mutex mutex;
  std::array<bool, kSlotCount> used{};
  std::array<std::uint64_t, kSlotCount> generation{};
};

SlotTable& Slots() {
  // Never deleted, so it stays usable while static objects are destroyed at exit.
  static auto* table = new SlotTable;
  return *table;
}

struct ThreadValue {
  std::uint64_t generation = 0;
  LPVOID value = nullptr;
};

thread_local std::array<ThreadValue, kSlotCount> t_values;

// The slot's generation, or 0 when the index is not allocated.
std::uint64_t LiveGeneration(DWORD index) {
  if (index >= kSlotCount) return 0;
  SlotTable& slots = Slots();
  std::lock_guard lock(slots.mutex);
  return slots.used[index] ? slots.generation[index] : 0;
}

}  // namespace

DWORD TlsAlloc() {
  SlotTable& slots = Slots();
  std::lock_guard lock(slots.mutex);
  for (DWORD i = 0; i < kSlotCount; ++i) {
    if (!slots.used[i]) {
      slots.used[i] = true;
      // The first allocation yields generation 1, which leaves 0 free to mean "not allocated".
      ++slots.generation[i];
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
  SlotTable& slots = Slots();
  std::lock_guard lock(slots.mutex);
  if (index >= kSlotCount || !slots.used[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Values in the threads stay as they are; the next allocation's higher generation makes them
  // stale.
  slots.used[index] = false;
  return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
  const std::uint64_t generation = LiveGeneration(index);
  if (!generation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  const ThreadValue& slot = t_values[index];
  // A value stored under generation 1 reads as null once the index is at generation 2.
  return slot.generation == generation ? slot.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  const std::uint64_t generation = LiveGeneration(index);
  if (!generation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_values[index] = ThreadValue{generation, value};
  return TRUE;
}
