/*
 * Splits a print job's byte stream into records, giving each its offset, kind, length and a line
 * of text. DecodeSpoolStream walks from offset 0, putting a Reader at the start of each record.
 * Decode picks the layout by the kind byte and returns the length, which is the step to the next
 * record. That length is the sole link between records, so the first unreadable one ends the walk
 * with an error, and those before it are kept.
 */
#include "tools/spooldump/SpoolDecoder.h"

#include <cstdio>

namespace {

// Reads little-endian fields at offsets counted from the start of one record. The accessors check
// no bounds themselves; Has answers whether that many bytes remain from the record's start. The
// bytes are held by reference and must outlive the Reader.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}
  bool Has(std::size_t count) const { return m_at + count <= m_bytes.size(); }
  std::uint32_t U8(std::size_t at) const { return m_bytes[m_at + at]; }
  std::uint32_t U16(std::size_t at) const { return U8(at) | (U8(at + 1) << 8); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
  // The cast through int16_t extends the sign, so the bytes FF FF give -1 and not 65535.
  std::int32_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::int32_t Coord(std::size_t at, bool wide) const { return wide ? I32(at) : I16(at); }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_at;
};

// The arguments are all long, so every conversion in the format needs the l modifier. Text beyond
// 255 characters is cut off.
std::string Format(const char* format, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
  char text[256];
  std::snprintf(text, sizeof(text), format, a, b, c, d, e, f);
  return text;
}

// Four coordinates in a row: from offset 4 the narrow form reads at 4, 6, 8 and 10, the wide form
// at 4, 8, 12 and 16.
std::string Rect(const Reader& r, std::size_t at, bool wide) {
  const std::size_t step = wide ? 4 : 2;
  return Format("(%ld,%ld)-(%ld,%ld)", r.Coord(at, wide), r.Coord(at + step, wide), r.Coord(at + 2 * step, wide),
                r.Coord(at + 3 * step, wide));
}

// The record at `at`: its length (0 when it cannot be read) and description.
std::size_t Decode(const Reader& r, std::string* text) {
  // The shortest records take four bytes, so a tail of one to three bytes is unreadable whatever
  // its kind.
  if (!r.Has(4)) return 0;
  const std::uint32_t kind = r.U8(0), flags = r.U8(1);
  const bool wide = flags & 0x80;
  switch (kind) {
    case 0x11:
    case 0x12: {
      const std::size_t n = r.U16(2);
      // Rounded up to a multiple of four: n = 0 gives 2400, n = 1 gives 2404.
      const std::size_t length = (4 + 2396 + n + 3) / 4 * 4;
      if (!r.Has(length)) return 0;
      *text = std::string(kind == 0x11 ? "job header" : "settings change") +
              Format(" block %ld devmode %ld printable %ldx%ld paper %ld", 2396, static_cast<long>(n), r.U32(8),
                     r.U32(12), r.U32(16));
      *text += Format("x%ld", r.U32(20));
      *text += Format(" private %ld", r.U16(4 + 1224));
      return length;
    }
    case 0x13: *text = "page start"; return 4;
    case 0x14: *text = Format("page end flags 0x%lx size %ld", flags, r.U8(2)); return 4;
    case 0x17: {
      const std::size_t length = 16 + r.U32(4);
      if (!r.Has(length)) return 0;
      *text = Format("pass-through %ld bytes", r.U32(4));
      return length;
    }
    case 0x23:
    case 0x24: {
      const bool big = kind == 0x24;
      // The payload count leaves out the first 4 bytes and the 4 after them (8 and 8 in the large
      // form): a small glyph with payload 2200 is 2208 bytes long.
      const std::size_t length = (big ? 8 : 4) + (big ? r.U32(4) : r.U16(2)) + (big ? 8 : 4);
      if (!r.Has(length)) return 0;
      const std::size_t g = big ? 16 : 8;
      *text = Format("glyph at (%ld,%ld) %ldx%ld bits %ld payload %ld", big ? r.I32(8) : r.I16(4),
                     big ? r.I32(12) : r.I16(6), big ? r.I32(g + 8) : r.U16(g + 4), big ? r.I32(g + 12) : r.U16(g + 6),
                     big ? r.U32(g + 4) : r.U16(g + 2), big ? r.U32(4) : r.U16(2));
      return length;
    }
    case 0x31:
    case 0x51: {
      // The rectangle is there only when bit 0 of the flags is set, so the length is 4, 12 or,
      // with wide coordinates, 20.
      const std::size_t length = 4 + ((flags & 1) ? (wide ? 16 : 8) : 0);
      if (!r.Has(length)) return 0;
      *text = kind == 0x31 ? Format("path start flags 0x%lx", flags) : Format("clip on flags 0x%lx", flags);
      if (flags & 1) *text += " " + Rect(r, 4, wide);
      return length;
    }
    case 0x32: {
      if (!r.Has(8)) return 0;
      const std::size_t count = r.U32(4);
      const std::size_t length = 8 + count * (wide ? 8 : 4);
      if (!r.Has(length)) return 0;
      const std::uint32_t type = r.U16(2);
      *text = std::string(type == 6 ? "rectangles" : type == 1 ? "beziers" : "polyline") +
              Format(" flags 0x%lx count %ld", flags, static_cast<long>(count));
      // Only the first eight points are listed, though the length covers them all.
      for (std::size_t i = 0; i < count && i < 8; ++i) {
        *text += Format(" %ld,%ld", r.Coord(8 + i * (wide ? 8 : 4), wide), r.Coord(8 + i * (wide ? 8 : 4) + (wide ? 4 : 2), wide));
      }
      return length;
    }
    case 0x33: *text = Format("path end flags 0x%lx", flags); return 4;
    case 0x41:
    case 0x42: {
      // Here the kind, not flag 0x80, chooses the wide layout.
      const bool big = kind == 0x42;
      std::size_t length = big ? 20 : 12;
      if (!r.Has(length)) return 0;
      *text = Format("image parts %ld rop 0x%lx dest ", flags, r.U16(2)) + Rect(r, 4, big);
      if (flags & 1) {
        const std::size_t at = length;
        if (!r.Has(at + (big ? 20 : 12))) return 0;
        // L counts from info, not from the start of the source part. In a small image with both
        // parts, L = 28 and M = 2, info is 24, the mask part starts at 52 and the record ends at
        // 62.
        const std::size_t L = r.U32(at + (big ? 16 : 8));
        const std::size_t info = at + (big ? 20 : 12);
        if (!r.Has(info + 28)) return 0;
        *text += " source " + Rect(r, at, big) +
                 Format(" format %ld encoding %ld %ldx%ld row %ld palette %ld", r.U16(info), r.U16(info + 2),
                        r.U32(info + 4), r.U32(info + 8), r.U32(info + 12), r.U32(info + 16));
        length = info + L;
      }
      if (flags & 2) {
        const std::size_t at = length;
        if (!r.Has(at + (big ? 12 : 8))) return 0;
        const std::size_t M = r.U32(at + (big ? 8 : 4));
        *text += Format(" mask at (%ld,%ld)", r.Coord(at, big), r.Coord(at + (big ? 4 : 2), big));
        length = at + (big ? 12 : 8) + M;
      }
      // On this failure the text is already partly filled; the caller drops the record with it.
      if (!r.Has(length)) return 0;
      return length;
    }
    case 0x52: *text = "clip off"; return 4;
    case 0x61: {
      if (!r.Has(16)) return 0;
      const std::uint32_t penFlags = r.U16(2);
      // The low four bits alone decide this. A styled pen with two style entries takes 20 + 4 * 2
      // = 28 bytes, any other 16.
      const bool styled = (penFlags & 0xF) == 7;
      const std::size_t length = styled ? 20 + 4 * static_cast<std::size_t>(r.U32(16)) : 16;
      if (!r.Has(length)) return 0;
      *text = Format("pen flags 0x%lx width %ld colour %06lx", penFlags, r.U16(6), r.U32(8));
      if (styled) {
        *text += " style";
        for (std::size_t i = 0; i < r.U32(16); ++i) *text += Format(" %ld", r.U32(20 + 4 * i));
      }
      return length;
    }
    case 0x62: {
      if (!r.Has(12)) return 0;
      // Kind 3 carries extra data whose size is at offset 12: a size of 40 makes 56 bytes. Zero
      // stands for a header that does not fit.
      const std::size_t length = r.U8(2) == 3 ? (r.Has(16) ? 16 + r.U32(12) : 0) : 12;
      if (length == 0 || !r.Has(length)) return 0;
      *text = Format("brush kind %ld hatch %ld colours %06lx %06lx text %ld", r.U8(2), r.U8(3), r.U32(4), r.U32(8),
                     flags & 1);
      return length;
    }
    case 0x63: *text = Format("colour %02lx%02lx%02lx (r g b)", r.U8(1), r.U8(2), r.U8(3)); return 4;
    case 0x64: *text = Format("mix 0x%04lx", r.U16(2)); return 4;
    // An unknown kind has no known length, so it cannot be skipped.
    default: return 0;
  }
}

}  // namespace

DecodedStream DecodeSpoolStream(const std::vector<std::uint8_t>& bytes) {
  DecodedStream stream;
  for (std::size_t at = 0; at < bytes.size();) {
    DecodedRecord record;
    record.kind = bytes[at];
    record.offset = at;
    record.length = Decode(Reader(bytes, at), &record.text);
    // Stopping here also keeps the loop finite, since a zero length would not move it on.
    if (record.length == 0) {
      stream.error = Format("unreadable record 0x%02lx at offset %ld", bytes[at], static_cast<long>(at));
      break;
    }
    stream.records.push_back(record);
    at += record.length;
  }
  return stream;
}

// Gives the kinds as two-digit hex with single spaces, such as "13 62 32", or an empty string when
// there are no records. A stream that stopped early gives the kinds read before the stop, so check
// its error separately.
std::string SpoolKinds(const DecodedStream& stream) {
  std::string kinds;
  for (const DecodedRecord& record : stream.records) {
    if (!kinds.empty()) kinds += ' ';
    kinds += Format("%02lx", record.kind);
  }
  return kinds;
}
