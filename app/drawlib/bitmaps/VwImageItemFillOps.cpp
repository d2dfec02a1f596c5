#include "app/drawlib/bitmaps/VwImageItemFillOps.h"

#include <memory>

#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/bitmaps/VwImageItem.h"

namespace {

CVwImageItem* LoadItem(CArchive& ar) {
  // The item is freed again when its record cannot be read.
  auto item = std::make_unique<CVwImageItem>();
  item->m_nRefCount = 1;
  item->Serialize(ar);
  return item.release();
}

void StoreItem(CArchive& ar, CVwImageItem* item) { item->Serialize(ar); }

CVwImageItem* CloneItem(CVwImageItem* item) {
  CVwImageItem* copy = item->Clone();
  copy->m_nRefCount = 1;
  return copy;
}

// The printer gets the picture the user sees once its gamma is corrected;
// the part's own item stays as it is.
CVwImageItem* CloneItemForPrint(CVwImageItem* item, double gamma) {
  CVwImageItem* copy = CloneItem(item);
  if (CDIB* dib = copy->GetWorkingDib()) dib->ApplyAdjustment(0, 0, gamma, FALSE);
  return copy;
}

void AddRefItem(CVwImageItem* item) { ++item->m_nRefCount; }

void ReleaseItem(CVwImageItem* item) { ReleaseShared(item); }

HGLOBAL ItemDibHandle(CVwImageItem* item) { return item->GetDibHandle(); }

}  // namespace

const FillImageOps kImageItemFillOps = {LoadItem,   StoreItem,  CloneItem,    CloneItemForPrint,
                                        AddRefItem, ReleaseItem, ItemDibHandle};
