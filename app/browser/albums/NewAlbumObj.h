#pragma once
// CNewAlbumObj: a thumbnail entry that remembers the size and modification
// time its file had when the thumbnail was made, so that the folder album
// file can tell a stored thumbnail still holds. It makes and shrinks its
// thumbnail itself and is archived into the album file.
//
// Archive form: name and path as archived strings, the modification time
// (CTime's form), DWORD file size, then the bitmap as CDIB stores it.

#include "app/browser/albums/AlbumObj.h"
#include "platform/framework/types/Time.h"

class CNewAlbumObj : public CAlbumObj {
  DECLARE_SERIAL(CNewAlbumObj)
 public:
  // Thumbnails are at most this many pixels wide and high, whatever size
  // the grid shows them at.
  static constexpr int kThumbnailSide = 150;

  CNewAlbumObj() = default;

  // Gives the bitmap to the caller; size, width, height and bit count
  // become 0.
  HGLOBAL Detach();
  void Free();
  // 0 taken, 1 the block cannot be locked, 2 refused (compressed or too
  // small); the bit count is recorded.
  int Attach(HGLOBAL hDib);
  // Shrinks the bitmap to fit the box keeping its proportions (never
  // enlarging it); a height of 0 means the width. 0 done (or nothing to
  // do), 1 resampling failed (the old bitmap stays), 2 empty bitmap.
  int FitWithin(int maxWidth, int maxHeight = 0);
  // The thumbnail of a picture file: 0 loaded, 3 the file cannot be read
  // or decoded, 1 or 2 from Attach. What went wrong, in the readers' terms,
  // is left in m_nLoadResult.
  int LoadFile(LPCSTR path);
  void Serialize(CArchive& ar) override;

  // A caption; always empty here.
  CString m_strName;
  // Last-write time and low 32 bits of the size of the file when the
  // thumbnail was made.
  CTime m_timeModified;
  DWORD m_dwFileSize = 0;
  // biBitCount of the attached bitmap; 0 when it came from an archive.
  int m_nBitCount = 0;
};
