#pragma once
// The rows of a picture as a decoder produces them, top row first, kept in a
// buffer that grows with them. The packed bitmap is made only once the rows
// are all there, so what a loader holds follows the data a file actually
// has, never the sizes it declares: a few bytes that declare a huge picture
// fail at their first missing row with next to nothing allocated.

#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"

class PictureRows {
 public:
  // Rows of `width` pixels of `bitCount` bits, padded as in a packed bitmap.
  PictureRows(LONG width, WORD bitCount);

  // The next row to fill (Stride() bytes, zeroed), or null when memory runs
  // out.
  BYTE* NextRow();
  DWORD Stride() const { return m_stride; }
  LONG RowCount() const { return m_rows; }

  // A packed bitmap of the rows so far with a colour table of `tableLength`
  // entries (0 for the depth's full table, zeroed), or null when memory
  // runs out. The rows are given up.
  HGLOBAL Finish(DWORD tableLength = 0);

 private:
  LONG m_width;
  WORD m_bitCount;
  DWORD m_stride;
  LONG m_rows = 0;
  std::vector<BYTE> m_bytes;
};
