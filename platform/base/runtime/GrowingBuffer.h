#pragma once
// Bytes held in anonymous private memory of the process's own, grown in
// place: the pages move to a larger mapping without being copied, so that
// growing never holds the bytes twice, and they count as this process's
// memory (its resident size), so that memory running out ends this process
// and no other. A reader that holds a whole input of unknown length (a
// pipe) holds it here.

#include <cstddef>
#include <cstdint>
#include <span>

class GrowingBuffer {
 public:
  GrowingBuffer() = default;
  ~GrowingBuffer();
  GrowingBuffer(const GrowingBuffer&) = delete;
  GrowingBuffer& operator=(const GrowingBuffer&) = delete;

  const std::uint8_t* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::span<const std::uint8_t> Bytes() const { return {m_data, m_size}; }
  // Room for `bytes` in all; false (with errno) when the system has none,
  // the bytes held kept as they were.
  bool Reserve(std::size_t bytes);
  std::size_t Capacity() const { return m_capacity; }
  // Adds `count` bytes, the room grown to fit them when it is short; false
  // as Reserve is.
  bool Append(const std::uint8_t* bytes, std::size_t count);
  // Gives all of its memory back.
  void Clear();

 private:
  std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};
