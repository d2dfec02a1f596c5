/*
 * Builds small metafiles in memory for tests. Calls to the record methods append bytes to
 * m_records and return the writer, so they chain; the largest record (Windows metafile) or the
 * record count (enhanced metafile) is kept up to date beside the bytes. Bytes() then puts a header
 * made from those totals in front and an end record behind. It changes nothing in the writer, so
 * more records can follow and it can be called again.
 */
#include "app/drawlib/tests/MetafileWriter.h"

#include "platform/base/types/ByteOrder.h"

namespace {

// Low byte first whatever the host's byte order, as the formats store it: 0x1234 goes out as 34
// 12.
void Put16(std::vector<BYTE>& out, WORD v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, DWORD v) {
  Put16(out, static_cast<WORD>(v));
  Put16(out, static_cast<WORD>(v >> 16));
}

}  // namespace

// Each value is cut to its low 16 bits, so a negative coordinate is stored in two's complement: -1
// becomes 0xFFFF.
WmfWriter& WmfWriter::Record(WORD function, std::initializer_list<int> words) {
  std::vector<WORD> w;
  for (int v : words) w.push_back(static_cast<WORD>(v));
  return RecordWords(function, w);
}

WmfWriter& WmfWriter::RecordWords(WORD function, const std::vector<WORD>& words) {
  // The size is in 16-bit words and counts itself (two words) and the function (one): two
  // parameters give 5.
  const DWORD size = 3 + static_cast<DWORD>(words.size());
  Put32(m_records, size);
  Put16(m_records, function);
  for (WORD w : words) Put16(m_records, w);
  if (size > m_maxRecord) m_maxRecord = size;
  return *this;
}

std::vector<BYTE> WmfWriter::Bytes(bool placeable, RECT bounds, WORD unitsPerInch) const {
  std::vector<BYTE> out;
  if (placeable) {
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    Put16(out, static_cast<WORD>(bounds.left));
    Put16(out, static_cast<WORD>(bounds.top));
    Put16(out, static_cast<WORD>(bounds.right));
    Put16(out, static_cast<WORD>(bounds.bottom));
    Put16(out, unitsPerInch);
    Put32(out, 0);
    Put16(out, 0);
  }
  // The 9 header words, the records and the 3 words of the end record; the placeable header is not
  // counted. One record of 5 words gives 9 + 5 + 3 = 17. Halving is exact because records are
  // written by whole words.
  const DWORD words = 9 + static_cast<DWORD>(m_records.size()) / 2 + 3;
  Put16(out, 1);       // type: memory metafile
  Put16(out, 9);       // header words
  Put16(out, 0x300);   // version
  Put32(out, words);
  Put16(out, 8);       // objects
  Put32(out, m_maxRecord);
  Put16(out, 0);
  out.insert(out.end(), m_records.begin(), m_records.end());
  Put32(out, 3);
  Put16(out, 0);
  return out;
}

EmfWriter::EmfWriter(RECT frame) : m_frame(frame) {}

EmfWriter& EmfWriter::Record(DWORD type, std::initializer_list<DWORD> values) {
  return RecordValues(type, std::vector<DWORD>(values));
}

EmfWriter& EmfWriter::RecordValues(DWORD type, const std::vector<DWORD>& values) {
  Put32(m_records, type);
  // In bytes here, not words, with 8 for the type and the size itself: three values give 20.
  Put32(m_records, 8 + 4 * static_cast<DWORD>(values.size()));
  for (DWORD v : values) Put32(m_records, v);
  ++m_count;
  return *this;
}

EmfWriter& EmfWriter::Record16(DWORD type, std::initializer_list<DWORD> values, std::initializer_list<int> shorts) {
  DWORD size = 8 + 4 * static_cast<DWORD>(values.size()) + 2 * static_cast<DWORD>(shorts.size());
  // Records must end on a 4-byte boundary. One value and three shorts make 8 + 4 + 6 = 18, stored
  // as 20 with two zero bytes at the end.
  const DWORD padded = (size + 3) & ~3u;
  Put32(m_records, type);
  Put32(m_records, padded);
  for (DWORD v : values) Put32(m_records, v);
  for (int s : shorts) Put16(m_records, static_cast<WORD>(s));
  for (DWORD i = size; i < padded; ++i) m_records.push_back(0);
  ++m_count;
  return *this;
}

std::vector<BYTE> EmfWriter::Bytes() const {
  constexpr DWORD kHeader = 100;
  const DWORD total = kHeader + static_cast<DWORD>(m_records.size()) + 20;
  std::vector<BYTE> out;
  Put32(out, 1);
  Put32(out, kHeader);
  // Bounds in device pixels (96 dpi), then the frame in 0.01 mm.
  Put32(out, static_cast<DWORD>(m_frame.left * 96 / 2540));
  // Whole-number division drops the fraction: 2540 (one inch) gives 96, and 1000 gives 37.
  Put32(out, static_cast<DWORD>(m_frame.top * 96 / 2540));
  Put32(out, static_cast<DWORD>(m_frame.right * 96 / 2540));
  Put32(out, static_cast<DWORD>(m_frame.bottom * 96 / 2540));
  for (LONG v : {m_frame.left, m_frame.top, m_frame.right, m_frame.bottom}) Put32(out, static_cast<DWORD>(v));
  Put32(out, 0x464D4520);
  Put32(out, 0x10000);
  Put32(out, total);
  // The header and the end record count as records too.
  Put32(out, m_count + 2);
  Put16(out, 4);
  Put16(out, 0);
  Put32(out, 0);  // description
  Put32(out, 0);
  Put32(out, 0);  // palette entries
  // Reference device: 96 dpi over 254 mm square.
  Put32(out, 960);
  Put32(out, 960);
  Put32(out, 254);
  Put32(out, 254);
  Put32(out, 0);  // no pixel format, no OpenGL
  Put32(out, 0);
  Put32(out, 0);
  out.insert(out.end(), m_records.begin(), m_records.end());
  Put32(out, 14);  // EMR_EOF
  Put32(out, 20);
  Put32(out, 0);
  Put32(out, 0);
  // The end record closes with its own size repeated: five values of 4 bytes.
  Put32(out, 20);
  return out;
}
