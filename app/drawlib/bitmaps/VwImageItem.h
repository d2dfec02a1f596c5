#pragma once
// One picture: where it came from (a format code), the bytes of its source
// file for JPEG and PNG pictures, the decoded full-size CDIB and, for large
// pictures, a reduced working copy. Shared by reference count between
// picture parts, their clones, the face background and text fills
// (SharedObject.h).
//
// Formats: 0 none, 1 a packed bitmap handed over, 2 BMP (or a metafile
// rendered to a bitmap), 3 Photo CD, 5 TIFF, 6 JPEG, 7 PNG (6 and 7 keep
// their source bytes, so documents store the compressed file).
//
// Archive record: DWORD format, DWORD N (source size, 0 when none), then N
// source bytes or, with N = 0, the full picture's CDIB record.

#include <memory>

#include "app/drawlib/bitmaps/Dib.h"
#include "platform/framework/core/Object.h"

class CVwImageItem : public CObject {
  DECLARE_SERIAL(CVwImageItem)
 public:
  enum Format { kNone = 0, kDib = 1, kBmp = 2, kPhotoCd = 3, kTiff = 5, kJpeg = 6, kPng = 7 };

  CVwImageItem() = default;
  ~CVwImageItem() override;

  void Clear();
  // A copy with count 0 (the caller sets 1); its pictures have count 1.
  CVwImageItem* Clone() const;
  // Takes over a packed bitmap (format 1); FALSE and the caller keeps it
  // when it is refused.
  BOOL SetDib(HGLOBAL hDib);
  // Reads a picture file by its extension; resolution and option matter for
  // Photo CD only (3 and 11 when null).
  BOOL LoadFile(LPCSTR path, const int* resolution, const int* option);
  // A picture whose longer side exceeds the working-picture size is reduced:
  // the full picture itself when the source bytes can decode it again, else
  // a separate working copy.
  BOOL MakeWorkingCopy();
  HGLOBAL GetDibHandle() const;
  // The working copy, else the full picture, else null.
  CDIB* GetWorkingDib() const { return m_pWorking ? m_pWorking : m_pFull; }
  void Serialize(CArchive& ar) override;

  int GetFormat() const { return m_nFormat; }
  DWORD GetSourceSize() const { return m_dwSourceSize; }
  const BYTE* GetSource() const { return m_pSource.get(); }
  CDIB* GetFullDib() const { return m_pFull; }

  int m_nRefCount = 0;

 private:
  // Decodes kept source bytes through a temporary file; raises the file
  // exception when they cannot be decoded again.
  void DecodeSource();

  int m_nFormat = kNone;
  DWORD m_dwSourceSize = 0;
  std::unique_ptr<BYTE[]> m_pSource;
  CDIB* m_pFull = nullptr;
  CDIB* m_pWorking = nullptr;
};
