/*
 * Locks a packed bitmap and locates its colour table and rows from the header. A non-null m_bits
 * marks a held lock, so a failed layout unlocks at once and the destructor then does nothing.
 */
#include "platform/imaging/DibRows.h"

#include "platform/base/runtime/GlobalMemory.h"

DibRows::DibRows(HGLOBAL block) : m_block(block) {
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) return;
  const DibHeader h = ReadDibHeader(p);
  DibLayout layout;
  if (!ComputeDibLayout(h, &layout)) {
    GlobalUnlock(block);
    return;
  }
  m_table = p + kDibHeaderSize;
  m_bits = m_table + layout.tableBytes;
  m_height = h.height;
  m_stride = layout.stride;
}

DibRows::~DibRows() {
  if (m_bits) GlobalUnlock(m_block);
}
