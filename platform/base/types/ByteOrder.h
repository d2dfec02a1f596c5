#pragma once
// Little-endian loads and stores at byte addresses, for records that leave
// the process (files, DEVMODE, registry binaries). They work on any host
// byte order and at any alignment.

#include <cstdint>
#include <cstring>

inline std::uint16_t LoadLE16(const void* p) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t LoadLE32(const void* p) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline void StoreLE16(void* p, std::uint16_t v) {
  auto* b = static_cast<std::uint8_t*>(p);
  b[0] = static_cast<std::uint8_t>(v);
  b[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void StoreLE32(void* p, std::uint32_t v) {
  auto* b = static_cast<std::uint8_t*>(p);
  b[0] = static_cast<std::uint8_t>(v);
  b[1] = static_cast<std::uint8_t>(v >> 8);
  b[2] = static_cast<std::uint8_t>(v >> 16);
  b[3] = static_cast<std::uint8_t>(v >> 24);
}

// An IEEE double stored as its eight bytes, low word first.
inline double LoadLEDouble(const void* p) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  const std::uint64_t bits = LoadLE32(b) | (static_cast<std::uint64_t>(LoadLE32(b + 4)) << 32);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline void StoreLEDouble(void* p, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  auto* b = static_cast<std::uint8_t*>(p);
  StoreLE32(b, static_cast<std::uint32_t>(bits));
  StoreLE32(b + 4, static_cast<std::uint32_t>(bits >> 32));
}
