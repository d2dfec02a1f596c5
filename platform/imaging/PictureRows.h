#pragma once
// The rows of a picture as a decoder produces them, top row first, written
// straight into the packed bitmap they end up in. The block is made once,
// from the sizes the file declares, and zeroed lazily by the allocator: a
// large block is mapped, not filled, so what a loader holds in memory still
// follows the rows a file actually gives. A few bytes that declare a huge
// picture fail at their first missing row having touched next to nothing.
//
// A file that says its picture is to be shown turned or mirrored
// (Orientation.h) gives its rows as stored; they are placed where they are
// shown, so that the block holds the picture the right way up.

#include <optional>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/Orientation.h"

class PictureRows {
 public:
  // A picture stored width x height pixels of `bitCount` bits with a colour
  // table of `tableLength` entries (0 for the depth's full table), shown as
  // `orientation` says. A picture that is not shown as stored needs whole
  // bytes per pixel (8, 24 or 32 bits); another depth makes no block.
  PictureRows(LONG width, LONG height, WORD bitCount, DWORD tableLength = 0, int orientation = kOrientationAsStored);
  ~PictureRows();
  PictureRows(const PictureRows&) = delete;
  PictureRows& operator=(const PictureRows&) = delete;

  // The next stored row to fill (width x the bytes of a pixel, zeroed), or
  // null when the block could not be made or every row has been given. The
  // rows given are in the picture by Finish (a picture not shown as stored
  // takes them a few at a time, as they come).
  BYTE* NextRow();
  LONG RowCount() const { return m_rows; }

  // The packed bitmap, handed to the caller, once every row has been given;
  // null before that or when the block could not be made.
  HGLOBAL Finish();

 private:
  // Stored rows not shown in place wait in `m_pending`, this many at most,
  // and are placed together: a picture turned a quarter takes each stored
  // row as a column, and so its rows are written a run of pixels at a time.
  static constexpr LONG kHeldRows = 64;
  void PlacePendingRows();

  LONG m_width;
  LONG m_height;
  int m_orientation;
  int m_bytesPerPixel;
  LONG m_rows = 0;
  HGLOBAL m_block;
  std::optional<DibRows> m_dib;  // the block, locked until it is handed over
  std::vector<BYTE> m_pending;   // stored rows waiting to be placed
  LONG m_pendingRows = 0;
};
