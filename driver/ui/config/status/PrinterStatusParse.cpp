// Parsing a status reply: the header check, the binary records of
// "@BDC ST2" and the text fields of "@BDC ST". Every read is checked
// against the body's length; a reply is parsed into a copy of the items,
// which replaces the object's own only when the reply is accepted.

#include <algorithm>
#include <cstring>
#include <new>

#include "driver/ui/config/status/PrinterStatus.h"

namespace {

// A form feed ends the text body: ParseStText stops there even when more bytes follow.
constexpr BYTE kFormFeed = 0x0C;

// The -1 for a non-hex character lets callers tell it from the digit 0. Both letter cases are
// taken, so "1b" and "1B" read alike.
int HexValue(BYTE c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A count byte followed by bytes, as most blocks are kept.
std::vector<BYTE> CountedBlock(const BYTE* data, BYTE n) {
  // The size is worked out as an int, so a full 255-byte record gives a 256-byte block instead of
  // wrapping to 0. With n 0 the block is the single count byte 0, which still differs from the
  // empty vector of an item never received.
  std::vector<BYTE> block(1 + n);
  block[0] = n;
  std::memcpy(block.data() + 1, data, n);
  return block;
}

// The third byte of a binary ink entry: a letter, or the level in percent.
void StoreInk(StatusItems* items, std::size_t index, BYTE mark) {
  BYTE level = 255;
  std::int32_t flag = 0x10;
  // The four letters have byte values from 105 to 119, above the highest percentage, so they
  // cannot collide with a real level. A letter leaves the level at 255 and sets its own flag; any
  // other byte is a level with flag 0x10, held to 100, so 120 is stored as 100.
  switch (mark) {
    case 'i': flag = 8; break;
    case 'n': flag = 4; break;
    case 'r': flag = 1; break;
    case 'w': flag = 2; break;
    default: level = std::min<BYTE>(mark, 100); break;
  }
  items->inkLevels[index] = level;
  items->inkFlags[index] = flag;
}

// Both vectors get count + 1 elements because element 0 holds the count and the inks run from 1 to
// count. This has to come before StoreInk, which writes by index and does not grow them.
void PrepareInks(StatusItems* items, std::size_t count) {
  items->inkLevels.assign(count + 1, 0);
  items->inkFlags.assign(count + 1, 0);
  items->inkLevels[0] = static_cast<BYTE>(count);
  items->inkFlags[0] = static_cast<std::int32_t>(count);
}

// The text body, read with bounds at every step.
class TextCursor {
 public:
  TextCursor(const BYTE* body, LONG size) : m_body(body), m_size(size) {}
  bool AtEnd() const { return m_pos >= m_size; }
  // Past the end this reads as 0, which a zero byte in the body gives too; only AtEnd tells the
  // two apart.
  BYTE Peek(LONG ahead = 0) const { return m_pos + ahead < m_size ? m_body[m_pos + ahead] : 0; }
  bool Has(LONG n) const { return m_pos + n <= m_size; }
  bool Match(const char* tag) const {
    const LONG n = static_cast<LONG>(std::strlen(tag));
    return Has(n) && std::memcmp(m_body + m_pos, tag, static_cast<std::size_t>(n)) == 0;
  }
  void Skip(LONG n) { m_pos += n; }
  LONG Pos() const { return m_pos; }
  // Two hex digits, or -1.
  int HexPair() {
    // On failure the position stays where it was, so a caller such as ParseRc can still step over
    // the two characters itself.
    if (!Has(2)) return -1;
    const int hi = HexValue(m_body[m_pos]), lo = HexValue(m_body[m_pos + 1]);
    if (hi < 0 || lo < 0) return -1;
    m_pos += 2;
    return hi * 16 + lo;
  }
  bool Semicolon() {
    if (Peek() != ';' || AtEnd()) return false;
    ++m_pos;
    return true;
  }
  // The characters of a value up to its ";", commas left out; -1 when the
  // value starts with ";" or has no ";" before the body ends.
  LONG CountValue() const {
    if (AtEnd() || m_body[m_pos] == ';') return -1;
    LONG count = 0;
    // The scan starts one character late but counts the closing ";", and the two cancel out. For
    // "0A,0B;" it counts A, 0, B and ";", giving 4, the number of digits. The position does not
    // move.
    for (LONG q = m_pos + 1; q < m_size; ++q) {
      if (m_body[q] != ',') ++count;
      if (m_body[q] == ';') return count;
    }
    return -1;
  }
  const BYTE* Here() const { return m_body + m_pos; }

 private:
  const BYTE* m_body;
  LONG m_size;
  LONG m_pos = 0;
};

// The count of characters gives the number of pairs, and a comma after a pair is optional:
// "10,12;" counts 4 and yields {2, 0x10, 0x12}. An odd digit left over is not a ";", so the field
// fails, as does an empty value.
bool ParseWarnings(TextCursor& c, StatusItems* items) {
  const LONG count = c.CountValue();
  if (count < 2) return false;
  std::vector<BYTE> codes(1, static_cast<BYTE>(count / 2));
  for (LONG i = 0; i < count / 2; ++i) {
    const int v = c.HexPair();
    if (v < 0) return false;
    codes.push_back(static_cast<BYTE>(v));
    if (c.Peek() == ',') c.Skip(1);
  }
  if (!c.Semicolon()) return false;
  items->warningCodes = std::move(codes);
  return true;
}

bool ParseInkQuantities(TextCursor& c, StatusItems* items) {
  const LONG count = c.CountValue();
  if (count < 2) return false;
  const std::size_t inks = static_cast<std::size_t>(count / 2);
  // The inks are gathered in a scratch object, so a malformed entry halfway leaves the caller's
  // levels and flags untouched and the two vectors always change together.
  StatusItems read;
  PrepareInks(&read, inks);
  for (std::size_t i = 1; i <= inks; ++i) {
    if (!c.Has(2)) return false;
    // The flags match those StoreInk gives for the letters n, r, w and i, so both reply forms
    // yield the same values. None of the words is a valid hex pair, so they must be tried before
    // HexPair, which would fail the field. For "64NA;" the levels become {2, 100, 255} and the
    // flags {2, 0x10, 4}.
    static const struct { const char* word; std::int32_t flag; } kWords[] = {{"NA", 4}, {"RE", 1}, {"WE", 2}, {"CI", 8}};
    bool word = false;
    for (const auto& w : kWords) {
      if (c.Match(w.word)) {
        read.inkLevels[i] = 255;
        read.inkFlags[i] = w.flag;
        c.Skip(2);
        word = true;
        break;
      }
    }
    if (word) continue;
    const int v = c.HexPair();
    if (v < 0) return false;
    read.inkLevels[i] = static_cast<BYTE>(std::min(v, 100));
    read.inkFlags[i] = 0x10;
  }
  if (!c.Semicolon()) return false;
  items->inkLevels = std::move(read.inkLevels);
  items->inkFlags = std::move(read.inkFlags);
  return true;
}

bool ParsePaperPath(TextCursor& c, StatusItems* items) {
  const int first = c.HexPair();
  const int second = first < 0 ? -1 : c.HexPair();
  if (second < 0 || !c.Semicolon()) return false;
  // A first value above 2 does not touch the stored pair, yet the item still counts as present and
  // the field as well formed.
  if (first <= 2) {
    items->pp[0] = static_cast<BYTE>(first);
    items->pp[1] = static_cast<BYTE>(second);
  }
  items->ppPresent = true;
  return true;
}

// "CD:": kind, A (4), B, C, D (4), E, F, G; "NA" reads 255 and "NAVL" 0.
bool ParseCdState(TextCursor& c, StatusItems* items) {
  // Widths are in characters, so a width of 4 is two hex pairs, high byte first: "0102" gives 1 *
  // 256 + 2 = 258.
  static const int kWidths[8] = {2, 4, 2, 2, 4, 2, 2, 2};
  LONG values[8] = {};
  int read = 0;
  for (; read < 8; ++read) {
    // A value list may end early; the fields not reached keep their 0 and are stored as such
    // below. Ending in the middle of a field is an error.
    if (c.Peek() == ';' && !c.AtEnd()) break;
    const int width = kWidths[read];
    if (!c.Has(width)) return false;
    if (width == 2 && c.Match("NA")) {
      values[read] = 255;
      c.Skip(2);
    } else if (width == 4 && c.Match("NAVL")) {
      values[read] = 0;
      c.Skip(4);
    } else {
      LONG v = 0;
      for (int k = 0; k < width / 2; ++k) {
        const int pair = c.HexPair();
        if (pair < 0) return false;
        v = v * 256 + pair;
      }
      values[read] = v;
    }
  }
  // With all eight fields read, whatever else stands before the ";" is passed over, so a longer
  // list is still accepted.
  if (read == 8) {
    while (!c.AtEnd() && c.Peek() != ';') c.Skip(1);
  }
  if (!c.Semicolon()) return false;
  // An empty list leaves the kind as it was, though the values are set to 0 and marked present.
  if (read > 0) items->cdKind = static_cast<BYTE>(values[0]);
  for (int i = 1; i < 8; ++i) items->cd[i - 1] = values[i];
  items->cdPresent = true;
  return true;
}

// "AI:": sub-fields up to ";", separated by commas. "CW:" gives the head
// kind and a run of head bytes (pairs of hex digits, "NA" reading 50) that
// ends at a comma, a ";", an "MI:" or after the number of pairs the value
// counts; "MI:" and two hex digits may follow it directly.
bool ParseHeadData(TextCursor& c, StatusItems* items) {
  while (!c.AtEnd()) {
    if (c.Peek() == ';') return c.Semicolon();
    if (c.Match("CW:")) {
      c.Skip(3);
      const int kind = c.HexPair();
      if (kind < 0) return false;
      // This counts up to the field's ";", later sub-fields included, so it is only an upper limit
      // for the run; the breaks in the loop find its real end. For "CW:0146NA;" the kind is 1, the
      // count 4, and the block {2, 70, 50}.
      const LONG count = c.CountValue();
      if (count < 0) return false;
      std::vector<BYTE> block(1, 0);
      // The size limit keeps at most 255 head bytes, so the count fits in the block's first byte.
      for (LONG i = 0; i < count / 2 && block.size() < 256; ++i) {
        if (c.Peek() == ',' || c.Peek() == ';' || c.Match("MI:")) break;
        if (c.Match("NA")) {
          block.push_back(50);
          c.Skip(2);
          continue;
        }
        const int v = c.HexPair();
        if (v < 0) return false;
        block.push_back(static_cast<BYTE>(v));
      }
      block[0] = static_cast<BYTE>(block.size() - 1);
      items->headKind = static_cast<BYTE>(kind);
      items->headBlock = std::move(block);
      items->headPresent = true;
      if (c.Match("MI:")) {
        c.Skip(3);
        // The digits after "MI:" are checked but not kept; bad ones fail the whole field.
        if (c.HexPair() < 0) return false;
      }
    }
    while (!c.AtEnd() && c.Peek() != ',' && c.Peek() != ';') c.Skip(1);
    if (c.Peek() == ',' && !c.AtEnd()) c.Skip(1);
  }
  return false;
}

bool ParseRc(TextCursor& c, StatusItems* items) {
  if (!c.Has(2)) return false;
  const int v = c.HexPair();
  // Two characters that are not hex count as the value 0 instead of failing, so "RC:NA;" gives {1,
  // 0}. HexPair has not moved, hence the skip here.
  if (v < 0) c.Skip(2);
  if (!c.Semicolon()) return false;
  items->rcData = {1, static_cast<BYTE>(v < 0 ? 0 : v)};
  return true;
}

// Four characters an entry; the code is the run of hex digits at the
// entry's end once non-hex characters there are dropped.
bool ParseInkCodes(TextCursor& c, StatusItems* items) {
  const LONG count = c.CountValue();
  if (count < 0) return false;
  std::vector<std::int32_t> codes(1, count / 4);
  for (LONG i = 0; i < count / 4; ++i) {
    if (!c.Has(4)) return false;
    const BYTE* entry = c.Here();
    // Working backwards, "P12-" loses the "-" and stops at the "P", leaving 0x12, which is 18. An
    // entry without any hex digit gives 0.
    int end = 4;
    while (end > 0 && HexValue(entry[end - 1]) < 0) --end;
    int start = end;
    while (start > 0 && HexValue(entry[start - 1]) >= 0) --start;
    std::int32_t code = 0;
    for (int k = start; k < end; ++k) code = code * 16 + HexValue(entry[k]);
    codes.push_back(code);
    c.Skip(c.Has(5) ? 5 : 4);
  }
  if (!c.Semicolon()) return false;
  items->inkCodes = std::move(codes);
  return true;
}

// Only the form is checked, three hex pairs to a group with an optional comma after each, and
// nothing is stored. A bad group still makes ParseStText refuse the reply.
bool CheckInkGroups(TextCursor& c) {
  const LONG count = c.CountValue();
  if (count < 2) return false;
  for (LONG i = 0; i < count / 6; ++i) {
    for (int k = 0; k < 3; ++k)
      if (c.HexPair() < 0) return false;
    if (c.Peek() == ',') c.Skip(1);
  }
  return c.Semicolon();
}

bool ParseSbText(TextCursor& c, StatusItems* items) {
  // Stepping back relies on the caller having skipped exactly the three characters of "SB:".
  const BYTE* start = c.Here() - 3;  // the tag is kept with the text
  while (!c.AtEnd() && c.Peek() != ';' && c.Peek() != ',') c.Skip(1);
  const BYTE* end = c.Here();
  if (!c.Semicolon()) return false;
  items->sbText.assign(start, end);
  items->sbText.push_back(0);
  return true;
}

}  // namespace

// On any failure m_items and m_isBinary keep their earlier values. The longer header is tested
// first because "@BDC ST" is also the start of "@BDC ST2".
LONG CPrinterStatus::ParseReply() {
  if (m_reply.size() < 2) return -1;
  const std::size_t length = m_reply.size() - 1;
  const BYTE* reply = m_reply.data();
  WORD binary = 0;
  if (length >= 8 && std::memcmp(reply, "@BDC ST2", 8) == 0)
    binary = 1;
  else if (!(length >= 7 && std::memcmp(reply, "@BDC ST", 7) == 0))
    return -1;
  const BYTE* cr = static_cast<const BYTE*>(std::memchr(reply, 0x0D, length));
  if (!cr) return -1;
  // The body starts two bytes after the header's carriage return; the byte between is not checked.
  // If the carriage return is the last byte, the offset passes the end, so size and pointer are
  // both clamped.
  const std::size_t bodyOffset = static_cast<std::size_t>(cr - reply) + 2;
  const LONG bodySize = bodyOffset <= length ? static_cast<LONG>(length - bodyOffset) : 0;
  const BYTE* body = reply + std::min(bodyOffset, length);

  StatusItems items;
  try {
    // Starting from the current items means that an item this reply does not carry keeps its
    // earlier value. The copy allocates, so it belongs inside the try.
    items = m_items;
    if ((binary ? ParseSt2(body, bodySize, &items) : ParseStText(body, bodySize, &items)) != 0) return -1;
  } catch (const std::bad_alloc&) {
    return -1;  // an item that cannot be kept fails the parse
  }
  // A status code is required, and status 0 also needs an error code. Either may have been carried
  // over from an earlier reply.
  if (!items.statusCode || (*items.statusCode == 0 && !items.errorCode)) return -1;
  if (!items.ppPresent) items.pp[0] = items.pp[1] = 255;
  if (!items.cdPresent) std::fill(items.cd, items.cd + 6, 0);
  m_items = std::move(items);
  m_isBinary = binary;
  return 0;
}

LONG CPrinterStatus::ParseSt2(const BYTE* body, LONG bodySize, StatusItems* items) const {
  if (bodySize < 2) return -1;
  // The length is little-endian and counts its own two bytes, as pos starts at 2: for 05 00 01 01
  // 04 the total is 5, and the one record sets status 4.
  const LONG total = body[0] | (body[1] << 8);
  if (total == 0) return -1;
  LONG pos = 2;
  while (pos < total && pos + 2 <= bodySize) {
    const BYTE type = body[pos];
    const BYTE n = body[pos + 1];
    // A record cut off by the end of the body stops the loop without failing, so the records
    // before it are kept.
    if (pos + 2 + n > bodySize) break;
    StoreBinaryRecord(type, body + pos + 2, n, items);
    pos += n + 2;
  }
  return 0;
}

// The caller has checked that n bytes are readable at d. Records too short for their type are
// ignored, leaving the item as it was.
void CPrinterStatus::StoreBinaryRecord(BYTE type, const BYTE* d, BYTE n, StatusItems* items) const {
  switch (type) {
    case 1: if (n >= 1) items->statusCode = d[0]; break;
    case 2: if (n >= 1) items->errorCode = d[0]; break;
    case 4: items->warningCodes = CountedBlock(d, n); break;
    case 6:
      if (n >= 2) {
        items->pp[0] = d[0];
        items->pp[1] = d[1];
        items->ppPresent = true;
      }
      break;
    case 10:
      if (n < 1) break;
      items->cdKind = d[0];
      // The two-byte values are high byte first. Other kinds, or a shorter record, update only
      // cdKind.
      if (d[0] == 3 && n >= 10) {
        items->cd[0] = (d[1] << 8) | d[2];
        items->cd[1] = d[3];
        items->cd[2] = d[4];
        items->cd[3] = (d[5] << 8) | d[6];
        items->cd[4] = d[7];
        items->cd[5] = d[8];
        items->cd[6] = d[9];
        items->cdPresent = true;
      }
      break;
    case 11: {
      if (n < 1) break;
      const BYTE k = static_cast<BYTE>(HeadCount() * HeadGroups());
      // One byte goes to the kind, so 2 heads of 3 groups need a record of at least 7 bytes;
      // longer ones are cut to k.
      if (n - 1 < k) break;
      items->headKind = d[0];
      items->headBlock = CountedBlock(d + 1, k);
      items->headPresent = true;
      break;
    }
    case 15: {
      // Each entry holds the ink code in its first two bytes and the level
      // or a letter in its third: entries smaller than that carry no ink.
      if (n < 1 || d[0] < 3) break;
      const BYTE size = d[0];
      // The first byte is the entry size, and a partial entry at the end is dropped: n 7 with size
      // 3 gives 2 inks. At size 3 or more the count is at most 84, so it fits the count byte.
      const std::size_t count = static_cast<std::size_t>(n - 1) / size;
      PrepareInks(items, count);
      items->inkCodes.assign(count + 1, 0);
      items->inkCodes[0] = static_cast<std::int32_t>(count);
      for (std::size_t i = 1; i <= count; ++i) {
        const BYTE* entry = d + 1 + (i - 1) * size;
        items->inkCodes[i] = entry[0] * 256 + entry[1];
        StoreInk(items, i, entry[2]);
      }
      break;
    }
    case 14: items->rcData = CountedBlock(d, n); break;
    case 18:
      // The tag is put in front so that the text looks the same as the one ParseSbText keeps.
      items->sbText.assign({'S', 'B', ':'});
      items->sbText.insert(items->sbText.end(), d, d + n);
      items->sbText.push_back(0);
      break;
    case 20: if (n >= 1) items->item20 = d[0]; break;
    case 21: items->iwfInfo = CountedBlock(d, n); break;
    case 24: if (n >= 1) items->item24 = d[0]; break;
    case 27: items->htInfo = CountedBlock(d, n); break;
    case 28: if (n >= 1) items->item28 = d[0]; break;
    case 29: if (n >= 1) items->rtInfo = d[0]; break;
    case 31:
      items->serialText.assign(d, d + n);
      items->serialText.push_back(0);
      break;
    case 32:
      // Type and length bytes are put back in front of the data, as this item is kept as the whole
      // record.
      items->highPrecisionId.assign({32, n});
      items->highPrecisionId.insert(items->highPrecisionId.end(), d, d + n);
      break;
    case 36: items->item36 = CountedBlock(d, n); break;
    // This value is low byte first, unlike the ink codes. The cast keeps a top byte of 0x80 or
    // more from shifting into the sign bit of an int.
    case 40: if (n >= 4) items->item40 = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<DWORD>(d[3]) << 24); break;
    default: break;  // 16, 39 and unknown types are not kept
  }
}

// One malformed known field refuses the whole reply, while unknown text is skipped a character at
// a time until a tag matches. A body with no known field returns 0; ParseReply then decides by the
// status code.
LONG CPrinterStatus::ParseStText(const BYTE* body, LONG bodySize, StatusItems* items) const {
  TextCursor c(body, bodySize);
  while (!c.AtEnd() && c.Peek() != kFormFeed) {
    bool ok = true;
    if (c.Match("ST:") || c.Match("ER:")) {
      // The tag has to be remembered before the skip, since it picks the item that receives the
      // value.
      const bool status = c.Match("ST:");
      c.Skip(3);
      const int v = c.HexPair();
      ok = v >= 0 && c.Semicolon();
      if (ok) (status ? items->statusCode : items->errorCode) = static_cast<BYTE>(v);
    } else if (c.Match("WR:")) {
      c.Skip(3);
      ok = ParseWarnings(c, items);
    } else if (c.Match("IQ:")) {
      c.Skip(3);
      ok = ParseInkQuantities(c, items);
    } else if (c.Match("PP:")) {
      c.Skip(3);
      ok = ParsePaperPath(c, items);
    } else if (c.Match("CD:")) {
      c.Skip(3);
      ok = ParseCdState(c, items);
    } else if (c.Match("AI:")) {
      c.Skip(3);
      ok = ParseHeadData(c, items);
    } else if (c.Match("RC:")) {
      c.Skip(3);
      ok = ParseRc(c, items);
    } else if (c.Match("INK:")) {
      c.Skip(4);
      ok = ParseInkCodes(c, items);
    } else if (c.Match("IG:")) {
      c.Skip(3);
      ok = CheckInkGroups(c);
    } else if (c.Match("SB:")) {
      c.Skip(3);
      ok = ParseSbText(c, items);
    } else {
      c.Skip(1);
    }
    if (!ok) return -1;
  }
  return 0;
}
