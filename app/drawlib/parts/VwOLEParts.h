#pragma once
// The OLE part: a rectangle part that shows an embedded OLE object through
// its client item. OLE parts reach a label only through a document and are
// removed right after it is read (ShouldDiscard), so what matters is that
// their record is read completely and the item released with the part.
//
// Record after the rectangle part's: 8 bytes of extent (DWORD cx, cy), then
// the object record of a CVwCntrItem (VwCntrItem.h).

#include "app/drawlib/parts/VwRectParts.h"

class CVwCntrItem;

class CVwOLEParts : public CVwRectParts {
  DECLARE_SERIAL(CVwOLEParts)
 public:
  CVwOLEParts() = default;
  // The rectangle part only: no item, extent (0, 0); Clone fills them.
  CVwOLEParts(const CVwOLEParts& src);
  ~CVwOLEParts() override;

  void Serialize(CArchive& ar) override;
  int HasStandardRatio() override { return 0; }
  // Copies share the item when the part belongs to no container; otherwise
  // the copy gets its own copy of the object.
  CVwParts* Clone(int flag) override;

  CVwCntrItem* m_pItem = nullptr;
  DWORD m_cxExtent = 0;
  DWORD m_cyExtent = 0;
};
