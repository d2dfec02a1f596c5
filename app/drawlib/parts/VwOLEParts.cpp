/*
 * Stores, copies and releases the data of an embedded object together with the part that shows it.
 * The part and its CVwCntrItem point at each other: the item's constructor enters itself in the
 * part, and its destructor clears the part's pointer. Several parts may share one item, counted in
 * m_nShareCount, while m_pPart names at most one of them.
 */
#include "app/drawlib/parts/VwOLEParts.h"

#include <cstdlib>

#include "app/drawlib/parts/VwCntrItem.h"
#include "platform/base/types/ByteOrder.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/MemFile.h"

IMPLEMENT_SERIAL(CVwOLEParts, CVwRectParts, VERSIONABLE_SCHEMA)
IMPLEMENT_SERIAL(CVwCntrItem, CObject, 0)

CVwCntrItem::CVwCntrItem(CVwOLEParts* part) : m_pPart(part) {
  if (part) part->m_pItem = this;
}

CVwCntrItem::~CVwCntrItem() {
  if (m_pPart) m_pPart->m_pItem = nullptr;
}

void CVwCntrItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CMemFile body;
    {
      CArchive inner(&body, CArchive::store);
      inner << kRecordVersion << m_dwAspect << static_cast<LONG>(m_extent.cx) << static_cast<LONG>(m_extent.cy);
      inner << m_strClassName;
      for (const std::vector<BYTE>* block : {&m_native, &m_presentation}) {
        inner << static_cast<DWORD>(block->size());
        if (!block->empty()) inner.Write(block->data(), static_cast<UINT>(block->size()));
      }
      // The archive buffers its output, so it is closed before the length is taken and the bytes
      // are detached.
      inner.Close();
    }
    const auto length = static_cast<DWORD>(body.GetLength());
    // Detach hands the buffer over to this function, which has to free it.
    BYTE* bytes = body.Detach();
    ar << length;
    ar.Write(bytes, length);
    std::free(bytes);
    return;
  }
  // The item's bytes are taken whole by their length, so that an item of a
  // layout this reader does not know leaves the rest of the label readable;
  // such an item stays empty (its part goes after loading anyway).
  DWORD length = 0;
  ar >> length;
  ar.CheckCount(length, 1);
  std::vector<BYTE> bytes(length);
  if (length != 0) ar.ReadExact(bytes.data(), length);
  if (!ReadBody(bytes)) {
    // ReadBody may have filled some fields before it failed, so all of them go back to the empty
    // state.
    m_dwAspect = 1;
    m_extent = SIZE{0, 0};
    m_strClassName.Empty();
    m_native.clear();
    m_presentation.clear();
  }
}

bool CVwCntrItem::ReadBody(std::vector<BYTE>& bytes) {
  if (bytes.size() < sizeof(DWORD)) return false;
  CMemFile body(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive inner(&body, CArchive::load);
  try {
    DWORD version = 0;
    LONG cx = 0, cy = 0;
    inner >> version;
    if (version != kRecordVersion) return false;
    inner >> m_dwAspect >> cx >> cy >> m_strClassName;
    m_extent = SIZE{cx, cy};
    for (std::vector<BYTE>* block : {&m_native, &m_presentation}) {
      DWORD size = 0;
      inner >> size;
      inner.CheckCount(size, 1);
      block->resize(size);
      if (size) inner.ReadExact(block->data(), size);
    }
  } catch (CArchiveException* e) {
    // The catcher owns the exception. The outer archive already stands behind the item's bytes, so
    // reading can go on after this failure.
    e->Delete();
    return false;
  }
  return true;
}

CVwCntrItem* CVwCntrItem::CloneFor(CVwOLEParts* part) const {
  // The constructor also makes the new item part's m_pItem.
  auto* item = new CVwCntrItem(part);
  item->m_dwAspect = m_dwAspect;
  item->m_extent = m_extent;
  item->m_strClassName = m_strClassName;
  item->m_native = m_native;
  item->m_presentation = m_presentation;
  return item;
}

CVwOLEParts::CVwOLEParts(const CVwOLEParts& src) : CVwRectParts(src) {}

CVwOLEParts::~CVwOLEParts() {
  if (!m_pItem) return;
  if (m_pItem->m_nShareCount < 2) {
    // Unlinked first, so that the item's destructor does not write back into this part.
    m_pItem->m_pPart = nullptr;
    delete m_pItem;
  } else {
    // Other parts still use the item: with two holders the count falls to 1, and the last holder
    // deletes it.
    --m_pItem->m_nShareCount;
    if (m_pItem->m_pPart == this) m_pItem->m_pPart = nullptr;
  }
  m_pItem = nullptr;
}

void CVwOLEParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  BYTE extent[8];
  if (ar.IsStoring()) {
    StoreLE32(extent, m_cxExtent);
    StoreLE32(extent + 4, m_cyExtent);
    ar.Write(extent, sizeof extent);
    ar.WriteObject(m_pItem);
    return;
  }
  ar.ReadExact(extent, sizeof extent);
  m_cxExtent = LoadLE32(extent);
  m_cyExtent = LoadLE32(extent + 4);
  auto* item = static_cast<CVwCntrItem*>(ar.ReadNewObject(RUNTIME_CLASS(CVwCntrItem)));
  delete m_pItem;
  // Assigned after the delete, because the old item's destructor can set m_pItem to null through
  // its link.
  m_pItem = item;
  m_pItem->m_pPart = this;
  m_pItem->m_nShareCount = 1;
}

CVwParts* CVwOLEParts::Clone(int) {
  auto* copy = new CVwOLEParts(*this);
  copy->m_cxExtent = m_cxExtent;
  copy->m_cyExtent = m_cyExtent;
  if (!m_pItem) return copy;
  // Without an owning container the copy takes the same item and the count goes up, say from 1 to
  // 2; m_pPart goes on naming the original part.
  if (!GetContainer() || !GetContainer()->GetOwner()) {
    copy->m_pItem = m_pItem;
    ++m_pItem->m_nShareCount;
    return copy;
  }
  // CloneFor has already linked the new item to copy, so only the count is left to set.
  m_pItem->CloneFor(copy)->m_nShareCount = 1;
  return copy;
}
