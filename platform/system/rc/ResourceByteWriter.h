/*
 * Builds a binary resource in memory by appending little-endian integers, UTF-16 text and raw
 * bytes to one growing vector, which `Take` finally moves out to the caller. Appends of wider
 * integers split into halves, low half first, until they reach `U8`.
 */
#pragma once
// Little-endian byte output for the binary resource layouts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"

class CResourceByteWriter {
 public:
  void U8(std::uint8_t v) { m_bytes.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  // 0x11223344 is appended as 44 33 22 11.
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  // UTF-16 text followed by a terminator.
  void Text(WStringView text) {
    for (WCHAR c : text) U16(c);
    U16(0);
  }
  void Bytes(const std::vector<std::uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
  void Bytes(const std::uint8_t* bytes, std::size_t count) { m_bytes.insert(m_bytes.end(), bytes, bytes + count); }
  // Pads from the start of this writer's buffer: 5 bytes grow to 8, and 8 stay 8.
  void AlignTo4() {
    while (m_bytes.size() % 4) U8(0);
  }
  void OrByte(std::size_t offset, std::uint8_t bits) { m_bytes[offset] |= bits; }
  // Both bytes must have been appended already, since indexing does not grow the vector.
  void PatchU16(std::size_t offset, std::uint16_t v) {
    m_bytes[offset] = static_cast<std::uint8_t>(v);
    m_bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
  }

  std::size_t Size() const { return m_bytes.size(); }
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};
