/*
 * Holds bytes in one anonymous mapping that grows by whole pages. Append asks Reserve for room and
 * then copies; since growth may move the mapping, pointers taken from it earlier must be fetched
 * again.
 */
#include "platform/base/runtime/GrowingBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

// With 4096-byte pages, 5000 becomes 8192 and 4096 stays as it is.
std::size_t WholePages(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

GrowingBuffer::~GrowingBuffer() { Clear(); }

bool GrowingBuffer::Reserve(std::size_t bytes) {
  if (bytes <= m_capacity) return true;
  const std::size_t capacity = WholePages(bytes);
  // Rounding up near the top of the range wraps to a small number, caught here.
  if (capacity < bytes) return false;
  void* grown = m_data == nullptr
                    ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                    : mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) return false;
  m_data = static_cast<std::uint8_t*>(grown);
  m_capacity = capacity;
  return true;
}

bool GrowingBuffer::Append(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return true;
  // The subtraction tests for overflow before the sum is formed.
  if (count > SIZE_MAX - m_size || !Reserve(m_size + count)) return false;
  std::memcpy(m_data + m_size, bytes, count);
  m_size += count;
  return true;
}

void GrowingBuffer::Clear() {
  if (m_data != nullptr) munmap(m_data, m_capacity);
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
}
