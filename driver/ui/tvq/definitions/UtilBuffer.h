#pragma once
// The owner of one heap block: the engine keeps every scratch record (data,
// range and preset records, message buffers) in one, so that the block is
// freed on every way out.

#include <cstddef>
#include <cstdlib>

class CUtilBuffer {
 public:
  CUtilBuffer() = default;
  ~CUtilBuffer() { std::free(m_block); }
  CUtilBuffer(const CUtilBuffer&) = delete;
  CUtilBuffer& operator=(const CUtilBuffer&) = delete;

  // Frees the held block and allocates a zero-filled one of size bytes; null
  // when memory is short (the old block is gone either way).
  void* Alloc(std::size_t size) {
    std::free(m_block);
    m_block = size ? std::calloc(1, size) : nullptr;
    return m_block;
  }
  void* Get() const { return m_block; }

 private:
  void* m_block = nullptr;
};
