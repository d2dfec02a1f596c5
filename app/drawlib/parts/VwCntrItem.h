#pragma once
// The OLE client item of an OLE part. This system embeds no OLE objects (no
// command creates one and every OLE part is removed from a label as soon as
// the label is read), but documents may hold them, so their records are
// read completely and the item lives with its part until then.
//
// The item record, after the item's class reference: a DWORD length and
// that many bytes, which our writer fills with
//   DWORD  record version (1)
//   DWORD  draw aspect (1 content, 2 thumbnail, 4 icon, 8 document print)
//   LONG   extent cx, LONG extent cy   the object's own size, HIMETRIC
//   CString  class name of the object ("Paint.Picture", ...)
//   DWORD N, N bytes   the object's native data
//   DWORD M, M bytes   its cached presentation (a metafile, as the server drew it)
// Every length is checked against what the archive still holds before
// anything is allocated for it. Bytes of another layout are passed over and
// leave the item empty.

#include <vector>

#include "platform/framework/core/Object.h"
#include "platform/framework/types/String.h"

class CVwOLEParts;

class CVwCntrItem : public CObject {
  DECLARE_SERIAL(CVwCntrItem)
 public:
  static constexpr DWORD kRecordVersion = 1;

  CVwCntrItem() = default;
  // The item of `part`, which takes it as its item.
  explicit CVwCntrItem(CVwOLEParts* part);
  ~CVwCntrItem() override;

  void Serialize(CArchive& ar) override;
  // A copy of the object for another part (share count 0).
  CVwCntrItem* CloneFor(CVwOLEParts* part) const;
  // Our layout of the item's bytes; false (the item half filled) for any
  // other.
  bool ReadBody(std::vector<BYTE>& bytes);

  CVwOLEParts* m_pPart = nullptr;
  int m_nShareCount = 0;
  DWORD m_dwAspect = 1;
  SIZE m_extent{0, 0};
  CString m_strClassName;
  std::vector<BYTE> m_native;
  std::vector<BYTE> m_presentation;
};
