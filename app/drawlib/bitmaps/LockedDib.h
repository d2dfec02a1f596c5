#pragma once
// A packed bitmap locked for work: its header read and its layout checked
// against the block, so that no operation indexes past the memory it has.
// A block is usable when it is uncompressed, has the 40-byte header, a
// positive size, and is at least as long as header + table + rows.

#include "platform/imaging/PackedDib.h"

class LockedDib {
 public:
  explicit LockedDib(HGLOBAL block);
  ~LockedDib();
  LockedDib(const LockedDib&) = delete;
  LockedDib& operator=(const LockedDib&) = delete;

  // False when the block is null, cannot be locked or fails the checks.
  bool Ok() const { return m_bits != nullptr; }
  // True when the lock itself failed (as opposed to a refused layout).
  bool LockFailed() const { return m_lockFailed; }

  BYTE* Base() const { return m_base; }
  const DibHeader& Header() const { return m_header; }
  const DibLayout& Layout() const { return m_layout; }
  LONG Width() const { return m_header.width; }
  LONG Height() const { return m_header.height; }
  int BitCount() const { return m_header.bitCount; }
  // True for the depths the bitmap operations work on: 1, 4, 8 and 24.
  bool HasWorkingDepth() const {
    return m_header.bitCount == 1 || m_header.bitCount == 4 || m_header.bitCount == 8 || m_header.bitCount == 24;
  }
  DWORD Stride() const { return m_layout.stride; }
  DWORD TableLength() const { return m_layout.tableBytes / 4; }
  BYTE* Table() const { return m_base + kDibHeaderSize; }
  BYTE* Bits() const { return m_bits; }
  // Stored row r (row 0 is the bottom row).
  BYTE* Row(LONG r) const { return m_bits + static_cast<SIZE_T>(r) * m_layout.stride; }

 private:
  HGLOBAL m_block;
  BYTE* m_base = nullptr;
  BYTE* m_bits = nullptr;
  bool m_lockFailed = false;
  DibHeader m_header;
  DibLayout m_layout;
};

// A new packed bitmap with the header and colour table of `source` (its
// other fields kept) and the given size; rows zero-filled. Null when the
// size is invalid or memory runs out.
HGLOBAL NewDibLike(const LockedDib& source, LONG width, LONG height, WORD bitCount);
