#pragma once
// Narrow text of the ANSI code page as the wide text the text layer works
// on, remembering how many bytes each UTF-16 unit came from (two for a
// double-byte character), so that the per-byte arrays of the narrow calls
// (ExtTextOut distances, GetTextExtentExPoint fits and extents) map to the
// per-unit arrays of the wide ones and back.

#include <vector>

#include "platform/base/strings/WideString.h"

class AnsiText {
 public:
  // count < 0 reads up to the terminating NUL.
  AnsiText(LPCSTR text, int count);

  const WString& Wide() const { return m_wide; }
  // Per-unit distances from per-byte ones: a double-byte character moves by
  // the sum of its two bytes' distances.
  std::vector<int> WideDistances(const int* byteDx) const;
  // Bytes of the first `units` UTF-16 units.
  int BytesOf(int units) const;
  // Per-byte values from per-unit ones: both bytes of a double-byte
  // character get the value of their unit.
  std::vector<int> ByteValues(const std::vector<int>& unitValues) const;

  // One narrow character code (a byte, or a lead byte in bits 8-15 followed
  // by its trail byte) as a UTF-16 unit.
  static WCHAR CharOf(UINT code);

 private:
  WString m_wide;
  std::vector<int> m_bytes;  // per unit: 1 or 2
};
