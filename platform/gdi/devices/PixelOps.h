#pragma once
// Raster operations on device pixels (32-bit words 0x00RRGGBB). Every
// operation works bit by bit on the 24 colour bits, which is what makes
// R2_XORPEN, SRCINVERT and PATINVERT undo themselves exactly.

#include <cstdint>

#include "platform/base/types/WinTypes.h"

constexpr uint32_t kPixelColorBits = 0x00FFFFFFu;

constexpr uint32_t PixelFromColorRef(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColorRefFromPixel(uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// The binary raster operation r2 (R2_BLACK .. R2_WHITE) of pen p and
// destination d.
inline uint32_t ApplyRop2(int r2, uint32_t p, uint32_t d) {
  // Bit (2 * P + D) of (r2 - 1) is the result for pen bit P and destination bit D.
  unsigned table = static_cast<unsigned>(r2 - 1) & 0xF;
  uint32_t r = 0;
  if (table & 1) r |= ~p & ~d;
  if (table & 2) r |= ~p & d;
  if (table & 4) r |= p & ~d;
  if (table & 8) r |= p & d;
  return r & kPixelColorBits;
}

// The ternary raster operation rop (its bits 16..23 are the truth table) of
// pattern p, source s and destination d.
inline uint32_t ApplyRop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  unsigned table = (rop >> 16) & 0xFF;
  switch (table) {
    case 0xCC: return s & kPixelColorBits;
    case 0x88: return s & d & kPixelColorBits;
    case 0xEE: return (s | d) & kPixelColorBits;
    case 0x66: return (s ^ d) & kPixelColorBits;
    case 0xF0: return p & kPixelColorBits;
    default: break;
  }
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    uint32_t term = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    r |= term;
  }
  return r & kPixelColorBits;
}

// Whether the ternary operation reads the source or the pattern.
constexpr bool Rop3UsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000u) != 0; }
constexpr bool Rop3UsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000u) != 0; }

// The binary operation equal to a ternary one that ignores the source.
constexpr int Rop2FromPatternRop3(DWORD rop) {
  unsigned table = (rop >> 16) & 0xFF;
  unsigned r2 = 0;
  for (unsigned p = 0; p < 2; ++p) {
    for (unsigned d = 0; d < 2; ++d) {
      if (table & (1u << (p * 4 + d))) r2 |= 1u << (p * 2 + d);
    }
  }
  return static_cast<int>(r2) + 1;
}
