#pragma once
// The rows of a picture as a decoder produces them, top row first, written
// straight into the packed bitmap they end up in. The block is made once,
// from the sizes the file declares, and zeroed lazily by the allocator: a
// large block is mapped, not filled, so what a loader holds in memory still
// follows the rows a file actually gives. A few bytes that declare a huge
// picture fail at their first missing row having touched next to nothing.

#include <optional>

#include "platform/base/types/WinTypes.h"
#include "platform/imaging/DibRows.h"

class PictureRows {
 public:
  // A picture of width x height pixels of `bitCount` bits with a colour
  // table of `tableLength` entries (0 for the depth's full table).
  PictureRows(LONG width, LONG height, WORD bitCount, DWORD tableLength = 0);
  ~PictureRows();
  PictureRows(const PictureRows&) = delete;
  PictureRows& operator=(const PictureRows&) = delete;

  // The next row to fill (Stride() bytes, zeroed), or null when the block
  // could not be made or every row has been given.
  BYTE* NextRow();
  DWORD Stride() const { return m_dib ? m_dib->Stride() : 0; }
  LONG RowCount() const { return m_rows; }

  // The packed bitmap, handed to the caller, once every row has been given;
  // null before that or when the block could not be made.
  HGLOBAL Finish();

 private:
  LONG m_height;
  LONG m_rows = 0;
  HGLOBAL m_block;
  std::optional<DibRows> m_dib;  // the block, locked until it is handed over
};
