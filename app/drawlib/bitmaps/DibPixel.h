#pragma once
// Reading and writing one pixel of a stored row at any of the depths the
// bitmap operations handle: the colour-table index for 1, 4 and 8 bits (1
// bit: most significant bit first; 4 bits: high nibble first), the packed
// blue-green-red bytes (blue in the low byte) for 24 bits.

#include "platform/base/types/WinTypes.h"

inline DWORD GetRawPixel(const BYTE* row, LONG x, int bitCount) {
  switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8: return row[x];
    default: {
      const BYTE* p = row + 3 * static_cast<SIZE_T>(x);
      return p[0] | (p[1] << 8) | (static_cast<DWORD>(p[2]) << 16);
    }
  }
}

inline void SetRawPixel(BYTE* row, LONG x, int bitCount, DWORD value) {
  switch (bitCount) {
    case 1: {
      const BYTE mask = static_cast<BYTE>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<BYTE>(value ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
      break;
    }
    case 4:
      row[x >> 1] = static_cast<BYTE>((x & 1) ? ((row[x >> 1] & 0xF0) | (value & 0x0F))
                                              : ((row[x >> 1] & 0x0F) | ((value & 0x0F) << 4)));
      break;
    case 8: row[x] = static_cast<BYTE>(value); break;
    default: {
      BYTE* p = row + 3 * static_cast<SIZE_T>(x);
      p[0] = static_cast<BYTE>(value);
      p[1] = static_cast<BYTE>(value >> 8);
      p[2] = static_cast<BYTE>(value >> 16);
    }
  }
}
