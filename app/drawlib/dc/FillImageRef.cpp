#include "app/drawlib/dc/FillImageRef.h"

#include "app/drawlib/bitmaps/VwImageItemFillOps.h"
#include "app/drawlib/parts/VwParts.h"
#include "platform/framework/archive/Archive.h"

namespace {

// Constant-initialised, so it holds before any static constructor runs.
const FillImageOps* g_ops = &kImageItemFillOps;

}  // namespace

void RegisterFillImageOps(const FillImageOps* ops) { g_ops = ops; }

const FillImageOps* GetFillImageOps() { return g_ops; }

void CFillImageRef::Set(CVwImageItem* item) {
  if (item == m_pItem) return;
  Release();
  m_pItem = item;
}

void CFillImageRef::Release() {
  if (m_pItem != nullptr && g_ops != nullptr) g_ops->release(m_pItem);
  m_pItem = nullptr;
}

void CFillImageRef::CopyFrom(const CFillImageRef& other, int share) {
  if (other.m_pItem == nullptr || g_ops == nullptr) {
    Release();
    return;
  }
  if (share) {
    // Sharing the item already held would count this holder twice.
    if (other.m_pItem == m_pItem) return;
    g_ops->addRef(other.m_pItem);
    Set(other.m_pItem);
  } else {
    Set(g_ops->clone(other.m_pItem));
  }
}

void CFillImageRef::Serialize(CArchive& ar, bool withItem) {
  if (ar.IsStoring()) {
    if (!withItem) return;
    // A mode-4 record always carries its item; without one there is no
    // record a reader could take.
    if (m_pItem == nullptr || g_ops == nullptr) ThrowBadPartRecord(ar);
    g_ops->store(ar, m_pItem);
    return;
  }
  Release();
  if (!withItem) return;
  if (g_ops == nullptr) ThrowBadPartRecord(ar);
  m_pItem = g_ops->load(ar);
}

HGLOBAL CFillImageRef::DibHandle() const {
  return m_pItem != nullptr && g_ops != nullptr ? g_ops->dibHandle(m_pItem) : nullptr;
}
