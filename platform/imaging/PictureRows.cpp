#include "platform/imaging/PictureRows.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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
  if (m_block) m_dib.emplace(m_block);
}

PictureRows::~PictureRows() {
  m_dib.reset();
  if (m_block) GlobalFree(m_block);
}

void PictureRows::PlacePendingRows() {
  if (m_pendingRows == 0) return;
  const LONG first = m_rows - m_pendingRows;
  const LONG count = m_pendingRows;
  m_pendingRows = 0;
  // The stored rows' pixels lie along lines of the picture shown: a place,
  // a step from pixel to pixel of a stored row and one from stored row to
  // stored row.
  const auto place = [&](LONG x, LONG y) {
    const ShownPoint at = ShownPosition(m_orientation, x, y, m_width, m_height);
    return m_dib->RowFromTop(at.y) + static_cast<std::ptrdiff_t>(at.x) * m_bytesPerPixel;
  };
  BYTE* const origin = place(0, first);
  const std::ptrdiff_t step = m_width > 1 ? place(1, first) - origin : 0;
  const std::ptrdiff_t rowStep = count > 1 ? place(0, first + 1) - origin : 0;
  const std::size_t rowBytes = static_cast<std::size_t>(m_width) * m_bytesPerPixel;
  // The copies follow the picture's rows where the stored rows cross them
  // (a picture turned a quarter), so that the writes stay close together.
  const bool acrossRows = std::abs(step) > std::abs(rowStep);
  const auto copy = [&](auto bytes) {
    if (acrossRows) {
      for (LONG x = 0; x < m_width; ++x) {
        const BYTE* from = m_pending.data() + static_cast<std::size_t>(x) * bytes;
        BYTE* to = origin + x * step;
        for (LONG r = 0; r < count; ++r, from += rowBytes, to += rowStep) std::memcpy(to, from, bytes);
      }
      return;
    }
    for (LONG r = 0; r < count; ++r) {
      const BYTE* from = m_pending.data() + r * rowBytes;
      BYTE* to = origin + r * rowStep;
      for (LONG x = 0; x < m_width; ++x, from += bytes, to += step) std::memcpy(to, from, bytes);
    }
  };
  switch (m_bytesPerPixel) {
    case 1: copy(std::integral_constant<std::size_t, 1>()); break;
    case 3: copy(std::integral_constant<std::size_t, 3>()); break;
    case 4: copy(std::integral_constant<std::size_t, 4>()); break;
    default: copy(static_cast<std::size_t>(m_bytesPerPixel)); break;
  }
}

BYTE* PictureRows::NextRow() {
  if (!m_dib || !m_dib->Bits()) return nullptr;
  if (m_pendingRows == kHeldRows || m_rows >= m_height) PlacePendingRows();
  if (m_rows >= m_height) return nullptr;
  const LONG y = m_rows++;
  if (m_orientation == kOrientationAsStored) return m_dib->RowFromTop(y);
  // Mirrored top to bottom: the stored row is whole, only its place moves.
  if (m_orientation == 4) return m_dib->RowFromTop(m_height - 1 - y);
  // The rows held grow with the rows given, as the picture's block does.
  const std::size_t rowBytes = static_cast<std::size_t>(m_width) * m_bytesPerPixel;
  const std::size_t at = static_cast<std::size_t>(m_pendingRows++) * rowBytes;
  if (m_pending.size() < at + rowBytes) m_pending.resize(at + rowBytes);
  std::memset(m_pending.data() + at, 0, rowBytes);
  return m_pending.data() + at;
}

HGLOBAL PictureRows::Finish() {
  if (!m_dib || !m_dib->Bits()) return nullptr;
  PlacePendingRows();
  if (m_rows != m_height) return nullptr;
  m_dib.reset();
  HGLOBAL block = m_block;
  m_block = nullptr;
  return block;
}
