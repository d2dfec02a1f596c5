#include "driver/gfx/stream/SpoolDecoder.h"

#include <cstdarg>
#include <cstdio>

namespace {

// A field read past the end of what the record may hold.
struct RecordCutShort {};

// The fields of one record. Every read is checked against the bytes the
// record may use: the rest of the stream until the record's length is
// known, then that length (Within). A read past them raises RecordCutShort,
// so no decoder below can read outside the stream whatever it forgets to
// check.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t at)
      : m_bytes(bytes), m_at(at), m_limit(bytes.size() - at) {}
  // Narrows the reads to the record's own `length` bytes, which the
  // stream must hold.
  void Within(std::size_t length) {
    if (length > m_limit) throw RecordCutShort{};
    m_limit = length;
  }
  std::uint32_t U8(std::size_t at) const {
    if (at >= m_limit) throw RecordCutShort{};
    return m_bytes[m_at + at];
  }
  std::uint32_t U16(std::size_t at) const { return U8(at) | (U8(at + 1) << 8); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
  std::int32_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::int32_t Coord(std::size_t at, bool wide) const { return wide ? I32(at) : I16(at); }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_at;
  std::size_t m_limit;
};

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return text;
}

long L(std::uint32_t v) { return static_cast<long>(v); }
long L(std::int32_t v) { return v; }

std::string Rect(const Reader& r, std::size_t at, bool wide) {
  const std::size_t step = wide ? 4 : 2;
  return Format("(%ld,%ld)-(%ld,%ld)", L(r.Coord(at, wide)), L(r.Coord(at + step, wide)), L(r.Coord(at + 2 * step, wide)),
                L(r.Coord(at + 3 * step, wide)));
}

// The record at the reader's place: its length and description, 0 for a
// kind this listing does not know. A record that the stream cuts short
// raises RecordCutShort.
std::size_t Decode(Reader& r, std::string* text) {
  const std::uint32_t kind = r.U8(0), flags = r.U8(1);
  const bool wide = flags & 0x80;
  switch (kind) {
    case 0x11:
    case 0x12: {
      const std::size_t n = r.U16(2);
      const std::size_t length = (4 + 2396 + n + 3) / 4 * 4;
      r.Within(length);
      *text = std::string(kind == 0x11 ? "job header" : "settings change") +
              Format(" block %d devmode %ld printable %ldx%ld paper %ldx%ld private %ld", 2396, static_cast<long>(n),
                     L(r.U32(8)), L(r.U32(12)), L(r.U32(16)), L(r.U32(20)), L(r.U16(4 + 1224)));
      return length;
    }
    case 0x13: r.Within(4); *text = "page start"; return 4;
    case 0x14: r.Within(4); *text = Format("page end flags 0x%lx size %ld", L(flags), L(r.U8(2))); return 4;
    case 0x17: {
      const std::size_t length = 16 + static_cast<std::size_t>(r.U32(4));
      r.Within(length);
      *text = Format("pass-through %ld bytes", L(r.U32(4)));
      return length;
    }
    case 0x23:
    case 0x24: {
      const bool big = kind == 0x24;
      const std::size_t payload = big ? r.U32(4) : r.U16(2);
      const std::size_t length = (big ? 8 : 4) + payload + (big ? 8 : 4);
      r.Within(length);
      const std::size_t g = big ? 16 : 8;
      *text = Format("glyph at (%ld,%ld) %ldx%ld bits %ld payload %ld", L(big ? r.I32(8) : r.I16(4)),
                     L(big ? r.I32(12) : r.I16(6)), L(big ? r.I32(g + 8) : r.U16(g + 4)),
                     L(big ? r.I32(g + 12) : r.U16(g + 6)), L(big ? r.U32(g + 4) : r.U16(g + 2)),
                     static_cast<long>(payload));
      return length;
    }
    case 0x31:
    case 0x51: {
      const std::size_t length = 4 + ((flags & 1) ? (wide ? 16 : 8) : 0);
      r.Within(length);
      *text = Format(kind == 0x31 ? "path start flags 0x%lx" : "clip on flags 0x%lx", L(flags));
      if (flags & 1) *text += " " + Rect(r, 4, wide);
      return length;
    }
    case 0x32: {
      const std::size_t count = r.U32(4);
      const std::size_t point = wide ? 8 : 4;
      const std::size_t length = 8 + count * point;
      r.Within(length);
      const std::uint32_t type = r.U16(2);
      *text = std::string(type == 6 ? "rectangles" : type == 1 ? "beziers" : "polyline") +
              Format(" flags 0x%lx count %ld", L(flags), static_cast<long>(count));
      for (std::size_t i = 0; i < count && i < 8; ++i)
        *text += Format(" %ld,%ld", L(r.Coord(8 + i * point, wide)), L(r.Coord(8 + i * point + point / 2, wide)));
      return length;
    }
    case 0x33: r.Within(4); *text = Format("path end flags 0x%lx", L(flags)); return 4;
    case 0x41:
    case 0x42: {
      // The destination, then an optional source part (rectangle, length L
      // and L bytes of bitmap description and bits) and an optional mask
      // part (position, length M and M bytes): the whole length is known
      // only once both lengths are read.
      const bool big = kind == 0x42;
      const std::size_t source = big ? 20 : 12;
      const std::size_t info = source + (big ? 20 : 12);
      std::size_t length = source;
      if (flags & 1) length = info + r.U32(source + (big ? 16 : 8));
      const std::size_t mask = length;
      if (flags & 2) length = mask + (big ? 12 : 8) + r.U32(mask + (big ? 8 : 4));
      r.Within(length);
      *text = Format("image parts %ld rop 0x%lx dest ", L(flags), L(r.U16(2))) + Rect(r, 4, big);
      if (flags & 1) {
        *text += " source " + Rect(r, source, big) +
                 Format(" format %ld encoding %ld %ldx%ld row %ld palette %ld", L(r.U16(info)), L(r.U16(info + 2)),
                        L(r.U32(info + 4)), L(r.U32(info + 8)), L(r.U32(info + 12)), L(r.U32(info + 16)));
      }
      if (flags & 2) *text += Format(" mask at (%ld,%ld)", L(r.Coord(mask, big)), L(r.Coord(mask + (big ? 4 : 2), big)));
      return length;
    }
    case 0x52: r.Within(4); *text = "clip off"; return 4;
    case 0x61: {
      const std::uint32_t penFlags = r.U16(2);
      const bool styled = (penFlags & 0xF) == 7;
      const std::size_t dashes = styled ? r.U32(16) : 0;
      const std::size_t length = styled ? 20 + 4 * dashes : 16;
      r.Within(length);
      *text = Format("pen flags 0x%lx width %ld colour %06lx", L(penFlags), L(r.U16(6)), L(r.U32(8)));
      if (styled) {
        *text += " style";
        for (std::size_t i = 0; i < dashes; ++i) *text += Format(" %ld", L(r.U32(20 + 4 * i)));
      }
      return length;
    }
    case 0x62: {
      const std::size_t length = r.U8(2) == 3 ? 16 + static_cast<std::size_t>(r.U32(12)) : 12;
      r.Within(length);
      *text = Format("brush kind %ld hatch %ld colours %06lx %06lx text %ld", L(r.U8(2)), L(r.U8(3)), L(r.U32(4)),
                     L(r.U32(8)), L(flags & 1));
      return length;
    }
    case 0x63: r.Within(4); *text = Format("colour %02lx%02lx%02lx (r g b)", L(r.U8(1)), L(r.U8(2)), L(r.U8(3))); return 4;
    case 0x64: r.Within(4); *text = Format("mix 0x%04lx", L(r.U16(2))); return 4;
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
    Reader reader(bytes, at);
    try {
      record.length = Decode(reader, &record.text);
    } catch (RecordCutShort) {
      stream.error = Format("record 0x%02x at offset %zu is cut short", bytes[at], at);
      break;
    }
    if (record.length == 0) {
      stream.error = Format("unknown record 0x%02x at offset %zu", bytes[at], at);
      break;
    }
    stream.records.push_back(record);
    at += record.length;
  }
  return stream;
}

std::string SpoolKinds(const DecodedStream& stream) {
  std::string kinds;
  for (const DecodedRecord& record : stream.records) {
    if (!kinds.empty()) kinds += ' ';
    kinds += Format("%02x", record.kind);
  }
  return kinds;
}
