#include "platform/imaging/PictureRows.h"

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/PackedDib.h"

PictureRows::PictureRows(LONG width, LONG height, WORD bitCount, DWORD tableLength)
    : m_height(height), m_block(NewPackedDib(width, height, bitCount, tableLength)) {
  if (m_block) m_dib.emplace(m_block);
}

PictureRows::~PictureRows() {
  m_dib.reset();
  if (m_block) GlobalFree(m_block);
}

BYTE* PictureRows::NextRow() {
  if (!m_dib || !m_dib->Bits() || m_rows >= m_height) return nullptr;
  return m_dib->RowFromTop(m_rows++);
}

HGLOBAL PictureRows::Finish() {
  if (!m_dib || !m_dib->Bits() || m_rows != m_height) return nullptr;
  m_dib.reset();
  HGLOBAL block = m_block;
  m_block = nullptr;
  return block;
}
