/*
 * Reads and writes numbers at byte offsets through a raw pointer, low byte first whatever the
 * machine's own order. The view neither owns the bytes nor knows their length, so the caller keeps
 * the block alive and the offsets inside it.
 */
#pragma once
// Little-endian fields of the driver's byte records (the job settings,
// spool records) read and written by byte offset.

#include <cstdint>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinTypes.h"

class CByteFields {
 public:
  explicit CByteFields(BYTE* bytes) : m_bytes(bytes) {}
  BYTE* Data() const { return m_bytes; }

  BYTE U8(std::size_t at) const { return m_bytes[at]; }
  WORD U16(std::size_t at) const { return LoadLE16(m_bytes + at); }
  SHORT I16(std::size_t at) const { return static_cast<SHORT>(LoadLE16(m_bytes + at)); }
  DWORD U32(std::size_t at) const { return LoadLE32(m_bytes + at); }
  LONG I32(std::size_t at) const { return static_cast<LONG>(LoadLE32(m_bytes + at)); }
  // Loads four bytes even for a low bit, so at + 3 must lie in the block; bit 21 sits in byte at +
  // 2. ByteBit touches one byte only.
  bool Bit(std::size_t at, int bit) const { return (U32(at) >> bit) & 1; }
  bool ByteBit(std::size_t at, int bit) const { return (m_bytes[at] >> bit) & 1; }

  void SetU8(std::size_t at, BYTE v) const { m_bytes[at] = v; }
  void SetU16(std::size_t at, DWORD v) const { StoreLE16(m_bytes + at, static_cast<std::uint16_t>(v)); }
  void SetU32(std::size_t at, DWORD v) const { StoreLE32(m_bytes + at, v); }
  // Keeps the low 32 bits, so -1 is stored as four FF bytes.
  void SetI32(std::size_t at, std::int64_t v) const { StoreLE32(m_bytes + at, static_cast<std::uint32_t>(v)); }
  void SetBit(std::size_t at, int bit, bool on) const {
    SetU32(at, on ? (U32(at) | (1u << bit)) : (U32(at) & ~(1u << bit)));
  }
  void ToggleBit(std::size_t at, int bit) const { SetU32(at, U32(at) ^ (1u << bit)); }
  void SetDouble(std::size_t at, double v) const { StoreLEDouble(m_bytes + at, v); }
  double Double(std::size_t at) const { return LoadLEDouble(m_bytes + at); }

 private:
  BYTE* m_bytes;
};
