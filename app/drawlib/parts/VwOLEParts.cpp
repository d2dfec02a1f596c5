#include "app/drawlib/parts/VwOLEParts.h"

#include "app/drawlib/parts/VwCntrItem.h"
#include "platform/base/ByteOrder.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/framework/Archive.h"
#include "platform/framework/ArchiveException.h"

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
    ar << kRecordVersion << m_dwAspect << static_cast<LONG>(m_extent.cx) << static_cast<LONG>(m_extent.cy);
    ar << m_strClassName;
    for (const std::vector<BYTE>* block : {&m_native, &m_presentation}) {
      ar << static_cast<DWORD>(block->size());
      if (!block->empty()) ar.Write(block->data(), static_cast<UINT>(block->size()));
    }
    return;
  }
  DWORD version = 0;
  LONG cx = 0, cy = 0;
  ar >> version;
  if (version != kRecordVersion) AfxThrowArchiveException(CArchiveException::badSchema);
  ar >> m_dwAspect >> cx >> cy >> m_strClassName;
  m_extent = SIZE{cx, cy};
  for (std::vector<BYTE>* block : {&m_native, &m_presentation}) {
    DWORD size = 0;
    ar >> size;
    ar.CheckCount(size, 1);
    block->resize(size);
    if (size) ar.ReadExact(block->data(), size);
  }
}

CVwCntrItem* CVwCntrItem::CloneFor(CVwOLEParts* part) const {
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
    m_pItem->m_pPart = nullptr;
    delete m_pItem;
  } else {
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
  m_pItem = item;
  m_pItem->m_pPart = this;
  m_pItem->m_nShareCount = 1;
}

CVwParts* CVwOLEParts::Clone(int) {
  auto* copy = new CVwOLEParts(*this);
  copy->m_cxExtent = m_cxExtent;
  copy->m_cyExtent = m_cyExtent;
  if (!m_pItem) return copy;
  if (!GetContainer() || !GetContainer()->GetOwner()) {
    copy->m_pItem = m_pItem;
    ++m_pItem->m_nShareCount;
    return copy;
  }
  m_pItem->CloneFor(copy)->m_nShareCount = 1;
  return copy;
}
