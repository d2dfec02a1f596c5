#include "platform/imaging/PictureRows.h"

#include <cstring>
#include <new>

#include "platform/imaging/DibRows.h"
#include "platform/imaging/PackedDib.h"
#include "platform/base/GlobalMemory.h"

PictureRows::PictureRows(LONG width, WORD bitCount)
    : m_width(width), m_bitCount(bitCount), m_stride(static_cast<DWORD>(DibStride(width, bitCount))) {}

BYTE* PictureRows::NextRow() {
  try {
    m_bytes.resize(m_bytes.size() + m_stride);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ++m_rows;
  return m_bytes.data() + m_bytes.size() - m_stride;
}

HGLOBAL PictureRows::Finish(DWORD tableLength) {
  HGLOBAL block = NewPackedDib(m_width, m_rows, m_bitCount, tableLength);
  if (!block) return nullptr;
  {
    DibRows rows(block);
    if (!rows.Bits()) {
      GlobalFree(block);
      return nullptr;
    }
    for (LONG y = 0; y < m_rows; ++y)
      std::memcpy(rows.RowFromTop(y), m_bytes.data() + static_cast<std::size_t>(y) * m_stride, m_stride);
  }
  std::vector<BYTE>().swap(m_bytes);
  m_rows = 0;
  return block;
}
