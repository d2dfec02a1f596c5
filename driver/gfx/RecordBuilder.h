#pragma once
// Builds one spool record field by field, little-endian, and pads it to a
// multiple of 4 bytes.

#include <utility>
#include <vector>

#include "platform/base/types/WinTypes.h"

class CRecordBuilder {
 public:
  CRecordBuilder& U8(DWORD v) {
    m_bytes.push_back(static_cast<BYTE>(v));
    return *this;
  }
  CRecordBuilder& U16(DWORD v) { return U8(v).U8(v >> 8); }
  CRecordBuilder& U32(DWORD v) { return U16(v).U16(v >> 16); }
  CRecordBuilder& I16(LONG v) { return U16(static_cast<DWORD>(v)); }
  CRecordBuilder& I32(LONG v) { return U32(static_cast<DWORD>(v)); }
  // A coordinate in the record's 16- or 32-bit form.
  CRecordBuilder& Coord(LONG v, bool wide) { return wide ? I32(v) : I16(v); }
  CRecordBuilder& Bytes(const void* data, std::size_t count) {
    const auto* at = static_cast<const BYTE*>(data);
    m_bytes.insert(m_bytes.end(), at, at + count);
    return *this;
  }
  CRecordBuilder& Zeros(std::size_t count) {
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
  }
  CRecordBuilder& Pad4() { return Zeros((4 - m_bytes.size() % 4) % 4); }
  // Room for a record of `count` bytes in all, so that a large one is laid
  // down once instead of moved at each growth.
  CRecordBuilder& Reserve(std::size_t count) {
    m_bytes.reserve(count);
    return *this;
  }
  std::size_t Size() const { return m_bytes.size(); }
  const std::vector<BYTE>& Get() const { return m_bytes; }
  // The record handed over; the builder is left empty.
  std::vector<BYTE> Take() { return std::move(m_bytes); }
  BYTE* Data() { return m_bytes.data(); }

 private:
  std::vector<BYTE> m_bytes;
};

// A value fits the 16-bit form of a record.
constexpr bool Fits16(LONG v) { return v >= -32767 && v <= 32767; }
