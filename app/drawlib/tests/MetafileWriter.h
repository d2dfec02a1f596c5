#pragma once
// Metafiles made by the tests, record by record: a Windows metafile (with
// or without the placeable header) and an enhanced metafile.

#include <initializer_list>
#include <vector>

#include "platform/base/types/WinTypes.h"

class WmfWriter {
 public:
  // A record of 16-bit parameters (as stored, the WMF order).
  WmfWriter& Record(WORD function, std::initializer_list<int> words);
  WmfWriter& RecordWords(WORD function, const std::vector<WORD>& words);
  // The file: the placeable header (bounds, units per inch) when asked,
  // the 18-byte header, the records and the end record.
  std::vector<BYTE> Bytes(bool placeable, RECT bounds = {0, 0, 0, 0}, WORD unitsPerInch = 0) const;

 private:
  std::vector<BYTE> m_records;
  DWORD m_maxRecord = 3;
};

class EmfWriter {
 public:
  // frame in 0.01 mm; the reference device is 96 dpi.
  explicit EmfWriter(RECT frame);
  // A record of 32-bit values after type and size.
  EmfWriter& Record(DWORD type, std::initializer_list<DWORD> values);
  EmfWriter& RecordValues(DWORD type, const std::vector<DWORD>& values);
  // A record of 32-bit values followed by 16-bit points.
  EmfWriter& Record16(DWORD type, std::initializer_list<DWORD> values, std::initializer_list<int> shorts);
  std::vector<BYTE> Bytes() const;

 private:
  RECT m_frame;
  std::vector<BYTE> m_records;
  DWORD m_count = 0;
};
