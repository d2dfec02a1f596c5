#pragma once
// CAlbumObj: one thumbnail of a browser grid, the small packed bitmap of a
// picture file together with the file's path. The entry owns its bitmap.
// CNewAlbumObj adds what the folder album file needs to tell whether a
// thumbnail is still valid.
//
// Nothing is archived: Serialize stays the framework's empty one.

#include "platform/framework/core/Object.h"
#include "platform/framework/types/String.h"
#include "platform/base/types/WinTypes.h"

class CDC;

class CAlbumObj : public CObject {
  DECLARE_SERIAL(CAlbumObj)
 public:
  CAlbumObj() = default;
  ~CAlbumObj() override;

  // Frees the bitmap; size, width and height become 0.
  void Free();
  // Frees the current bitmap, then takes the block when it is a usable
  // uncompressed packed bitmap (its pixel-data size is written into its
  // header). FALSE leaves the block with the caller.
  BOOL Attach(HGLOBAL hDib);
  // The whole bitmap stretched into the rectangle (halftone stretching),
  // with a palette of its colour table when asked.
  void Draw(CDC* dc, const RECT& rect, BOOL realizePalette, BOOL paletteBackground) const;

  HGLOBAL GetHandle() const { return m_hDib; }
  bool IsEmpty() const { return m_hDib == nullptr; }
  // An entry kept for a picture that cannot be read (no bitmap, and what
  // its reader said in m_nLoadResult).
  bool IsUnreadable() const { return m_hDib == nullptr && m_nLoadResult != 0; }

  // Full path of the file the thumbnail stands for.
  CString m_strPath;
  // 1 for a Windows or enhanced metafile, else 0.
  int m_bMetafile = 0;
  HGLOBAL m_hDib = nullptr;
  // Byte size of the packed bitmap (header, colour table and rows).
  DWORD m_dwSize = 0;
  LONG m_nWidth = 0;
  LONG m_nHeight = 0;
  // For an entry without a bitmap because its picture cannot be read: what
  // the picture's reader said (LoaderResult.h). 0 otherwise; not stored.
  int m_nLoadResult = 0;

 protected:
  // The checks and the take-over of Attach: 0 taken, 1 the block cannot be
  // locked, 2 refused (compressed or too small). The old bitmap is freed
  // first either way.
  int TakeBlock(HGLOBAL hDib, int* bitCount);
};
