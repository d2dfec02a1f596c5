#pragma once
// Small BMP files made by the tests, field by field, so that every fixture
// shows exactly the case it is about.

#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

struct BmpLayout {
  DWORD headerSize = 40;  // 40 or 12 (core header)
  LONG width = 1;
  LONG height = 1;        // negative: top-down
  WORD bitCount = 24;
  DWORD compression = 0;
  DWORD clrUsed = 0;  // 0: the length of `table`
  std::vector<DWORD> table;  // colours 0x00RRGGBB as stored (blue low)
  std::vector<DWORD> masks;  // red, green, blue bit fields
  std::vector<BYTE> bits;    // the pixel data as stored in the file
};

std::vector<BYTE> MakeBmp(const BmpLayout& layout);
// Writes the bytes to a new file under the test's temporary folder and
// answers its path.
std::string WriteTestFile(const std::string& name, const std::vector<BYTE>& bytes);
// A packed 24-bit bitmap (bottom row first) of the given size filled by
// `pixel(x, yFromTop)` answering 0x00BBGGRR.
template <typename Fn>
HGLOBAL MakeDib24(LONG width, LONG height, Fn pixel);
// A packed bitmap with a colour table.
HGLOBAL MakeIndexedDib(LONG width, LONG height, WORD bitCount, const std::vector<DWORD>& table,
                       const std::vector<BYTE>& bits);

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/DibRows.h"

template <typename Fn>
HGLOBAL MakeDib24(LONG width, LONG height, Fn pixel) {
  HGLOBAL block = NewPackedDib(width, height, 24);
  DibRows rows(block);
  for (LONG y = 0; y < height; ++y) {
    BYTE* p = rows.RowFromTop(y);
    for (LONG x = 0; x < width; ++x, p += 3) {
      const COLORREF c = pixel(x, y);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  return block;
}
