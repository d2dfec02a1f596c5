/*
 * Replaces the global operator new and delete so that a test can make a chosen allocation fail.
 * The throwing and nothrow forms of new both go through Allocate, which keeps a count and a
 * countdown per thread, so other threads are not disturbed. A test arms the countdown, runs its
 * code and then calls Disarm.
 */
#include "driver/ui/tvq/tests/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long g_countdown = -1;
thread_local long g_count = 0;

void* Allocate(std::size_t size) {
  ++g_count;
  // With 2 armed, the calls see 2, 1 and 0; the third throws and leaves -1, the disarmed state, so
  // later calls succeed.
  if (g_countdown >= 0 && g_countdown-- == 0) throw std::bad_alloc();
  // malloc(0) may return null, but operator new must not.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void* AllocateNoThrow(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace failing_allocation {

void FailAllocation(long after) { g_countdown = after; }

long TakeAllocationCount() {
  const long count = g_count;
  g_count = 0;
  return count;
}

bool Disarm() {
  // Meaningful only after arming with 0 or more, since the idle state is negative too.
  const bool happened = g_countdown < 0;
  g_countdown = -1;
  return happened;
}

}  // namespace failing_allocation

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
// Blocks come from malloc, so every form of delete must end in free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
