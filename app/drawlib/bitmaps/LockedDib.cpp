/*
 * Locks and checks packed bitmaps, and makes new ones modelled on them. The constructor sets
 * m_bits last, after each check has passed, which is what Ok() reports.
 */
#include "app/drawlib/bitmaps/LockedDib.h"

#include <cstring>

#include "platform/base/runtime/GlobalMemory.h"

LockedDib::LockedDib(HGLOBAL block) : m_block(block) {
  if (!block) return;
  m_base = static_cast<BYTE*>(GlobalLock(block));
  if (!m_base) {
    m_lockFailed = true;
    return;
  }
  const SIZE_T size = GlobalSize(block);
  // The block must hold a full header before ReadDibHeader may look at it.
  if (size < kDibHeaderSize) return;
  m_header = ReadDibHeader(m_base);
  if (m_header.size != kDibHeaderSize || m_header.compression != kDibRgb) return;
  if (!ComputeDibLayout(m_header, &m_layout) || m_layout.totalBytes > size) return;
  m_bits = m_base + kDibHeaderSize + m_layout.tableBytes;
}

LockedDib::~LockedDib() {
  // Depends on m_base, not Ok(), so a block that was locked but refused is unlocked too.
  if (m_base) GlobalUnlock(m_block);
}

HGLOBAL NewDibLike(const LockedDib& source, LONG width, LONG height, WORD bitCount) {
  DibHeader h = source.Header();
  h.width = width;
  h.height = height;
  h.bitCount = bitCount;
  const DWORD sourceTable = source.TableLength();
  // A count of used colours fits only its own depth; 0 stands for the full table.
  h.clrUsed = bitCount == source.BitCount() ? source.Header().clrUsed : 0;
  DibLayout layout;
  if (!ComputeDibLayout(h, &layout)) return nullptr;
  h.sizeImage = layout.imageBytes;
  HGLOBAL block = GlobalAlloc(GHND, layout.totalBytes);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  WriteDibHeader(p, h);
  // Copies the shorter table; entries beyond it stay zero from GHND.
  const DWORD copy = layout.tableBytes < 4 * sourceTable ? layout.tableBytes : 4 * sourceTable;
  std::memcpy(p + kDibHeaderSize, source.Table(), copy);
  GlobalUnlock(block);
  return block;
}
