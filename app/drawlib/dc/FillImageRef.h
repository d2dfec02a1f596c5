#pragma once
// The picture of a fill of mode 4: an image item (CVwImageItem of the
// picture parts) shared between parts and their copies by reference count.
// The figure, polygon and Bezier parts hold it through CFillImageRef.
//
// The figure parts never see the image item's class: they reach it through
// the few operations of FillImageOps. The image item's own operations
// (VwImageItemFillOps.h) are registered from the start; the seam refers to
// them itself, so no link can leave them out. Registering null takes them
// away: a part then has no fill picture (mode 4 fills nothing), and a stored
// part with fill mode 4 cannot be read, since the item's record cannot be
// skipped without its reader: the load is refused.

#include "platform/base/types/WinTypes.h"

class CArchive;
class CVwImageItem;

struct FillImageOps {
  // A new item with count 1, read from the archive.
  CVwImageItem* (*load)(CArchive& ar);
  void (*store)(CArchive& ar, CVwImageItem* item);
  // An own copy with count 1.
  CVwImageItem* (*clone)(CVwImageItem* item);
  // A copy whose picture is corrected by the print gamma, count 1.
  CVwImageItem* (*cloneForPrint)(CVwImageItem* item, double gamma);
  void (*addRef)(CVwImageItem* item);
  // Deletes the item when its count is below 2, else lowers it.
  void (*release)(CVwImageItem* item);
  // The packed bitmap to fill with: the working copy, else the full picture.
  HGLOBAL (*dibHandle)(CVwImageItem* item);
};

// Replaces the registered operations (null unregisters).
void RegisterFillImageOps(const FillImageOps* ops);
const FillImageOps* GetFillImageOps();

class CFillImageRef {
 public:
  CFillImageRef() = default;
  ~CFillImageRef() { Release(); }
  CFillImageRef(const CFillImageRef&) = delete;
  CFillImageRef& operator=(const CFillImageRef&) = delete;

  CVwImageItem* Get() const { return m_pItem; }
  // Takes item (count set to 1 by its maker); the previous item is released
  // unless it is the same.
  void Set(CVwImageItem* item);
  void Release();
  // Shares the other's item (share non-zero: count + 1) or takes an own copy.
  void CopyFrom(const CFillImageRef& other, int share);
  // Stores or loads the item's record; loading releases the current item
  // first and reads a new one only when withItem is set.
  void Serialize(CArchive& ar, bool withItem);
  // The packed bitmap to fill with, or null.
  HGLOBAL DibHandle() const;

 private:
  CVwImageItem* m_pItem = nullptr;
};
