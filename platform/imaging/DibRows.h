#pragma once
// Writing the rows of a new packed bitmap top-down, as decoders produce
// them: the block is locked for the life of the object and row y (counted
// from the top) is the stored row height - 1 - y.

#include "platform/base/types/WinTypes.h"
#include "platform/imaging/PackedDib.h"

class DibRows {
 public:
  // Takes a block made by NewPackedDib; Bits() is null when it cannot be
  // locked.
  explicit DibRows(HGLOBAL block);
  ~DibRows();
  DibRows(const DibRows&) = delete;
  DibRows& operator=(const DibRows&) = delete;

  BYTE* Bits() const { return m_bits; }
  BYTE* Table() const { return m_table; }
  BYTE* RowFromTop(LONG y) const { return m_bits + static_cast<SIZE_T>(m_height - 1 - y) * m_stride; }
  DWORD Stride() const { return m_stride; }

 private:
  HGLOBAL m_block;
  BYTE* m_table = nullptr;
  BYTE* m_bits = nullptr;
  LONG m_height = 0;
  DWORD m_stride = 0;
};
