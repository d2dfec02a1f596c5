#include "platform/imaging/PictureRows.h"

#include <cstring>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/PackedDib.h"

namespace {

bool ValidOrientation(int orientation) {
  return orientation >= kOrientationAsStored && orientation <= kOrientationLast;
}

HGLOBAL NewShownBlock(LONG width, LONG height, WORD bitCount, DWORD tableLength, int orientation) {
  if (!ValidOrientation(orientation)) return nullptr;
  if (orientation != kOrientationAsStored && (bitCount % 8 != 0 || bitCount == 0)) return nullptr;
  return OrientationSwapsSides(orientation) ? NewPackedDib(height, width, bitCount, tableLength)
                                            : NewPackedDib(width, height, bitCount, tableLength);
}

}  // namespace

PictureRows::PictureRows(LONG width, LONG height, WORD bitCount, DWORD tableLength, int orientation)
    : m_width(width),
      m_height(height),
      m_orientation(orientation),
      m_bytesPerPixel(bitCount / 8),
      m_block(NewShownBlock(width, height, bitCount, tableLength, orientation)) {
  if (!m_block) return;
  m_dib.emplace(m_block);
  if (!RowsInPlace() && m_dib->Bits()) m_pending.assign(static_cast<std::size_t>(width) * m_bytesPerPixel, 0);
}

PictureRows::~PictureRows() {
  m_dib.reset();
  if (m_block) GlobalFree(m_block);
}

bool PictureRows::RowsInPlace() const { return m_orientation == kOrientationAsStored || m_orientation == 4; }

void PictureRows::PlacePendingRow() {
  if (!m_hasPending) return;
  m_hasPending = false;
  const LONG y = m_rows - 1;
  const BYTE* from = m_pending.data();
  for (LONG x = 0; x < m_width; ++x, from += m_bytesPerPixel) {
    const ShownPoint at = ShownPosition(m_orientation, x, y, m_width, m_height);
    std::memcpy(m_dib->RowFromTop(at.y) + static_cast<std::size_t>(at.x) * m_bytesPerPixel, from, m_bytesPerPixel);
  }
}

BYTE* PictureRows::NextRow() {
  if (!m_dib || !m_dib->Bits()) return nullptr;
  PlacePendingRow();
  if (m_rows >= m_height) return nullptr;
  const LONG y = m_rows++;
  if (m_orientation == kOrientationAsStored) return m_dib->RowFromTop(y);
  // Mirrored top to bottom: the stored row is whole, only its place moves.
  if (m_orientation == 4) return m_dib->RowFromTop(m_height - 1 - y);
  std::memset(m_pending.data(), 0, m_pending.size());
  m_hasPending = true;
  return m_pending.data();
}

HGLOBAL PictureRows::Finish() {
  if (!m_dib || !m_dib->Bits()) return nullptr;
  PlacePendingRow();
  if (m_rows != m_height) return nullptr;
  m_dib.reset();
  HGLOBAL block = m_block;
  m_block = nullptr;
  return block;
}
