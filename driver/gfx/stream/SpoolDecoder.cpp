#include "driver/gfx/stream/SpoolDecoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {

// A field read past the end of what the record may hold.
struct RecordCutShort {};

// The fields of one record, read from the stream's window as they are
// asked for. Every read is checked against the bytes the record may use:
// the rest of the stream until the record's length is known, then that
// length (Within), which the stream must hold (as far as its length tells
// before it is read) and no field read before may pass either. A read past
// them raises RecordCutShort, so no decoder below can read outside the
// record whatever it forgets to check.
class Reader {
 public:
  Reader(ByteWindow& window, std::uint64_t at) : m_window(window), m_at(at) {}
  // Narrows the reads to the record's own `length` bytes.
  void Within(std::size_t length) {
    if (m_read > length || m_window.EndsBefore(m_at + length)) throw RecordCutShort{};
    m_limit = length;
  }
  // Lets go of the record's bytes before `at`, which are not read again:
  // the data between the fields read is never held.
  void Skip(std::size_t at) {
    if (m_window.EndsBefore(m_at + at)) throw RecordCutShort{};
    m_window.Release(m_at + at);
  }
  std::uint32_t U8(std::size_t at) {
    if (at >= m_limit || !m_window.Reach(m_at + at + 1)) throw RecordCutShort{};
    m_read = std::max(m_read, at + 1);
    return *m_window.At(m_at + at);
  }
  std::uint32_t U16(std::size_t at) { return U8(at) | (U8(at + 1) << 8); }
  std::uint32_t U32(std::size_t at) { return U16(at) | (U16(at + 2) << 16); }
  std::int32_t I16(std::size_t at) { return static_cast<std::int16_t>(U16(at)); }
  std::int32_t I32(std::size_t at) { return static_cast<std::int32_t>(U32(at)); }
  std::int32_t Coord(std::size_t at, bool wide) { return wide ? I32(at) : I16(at); }

 private:
  ByteWindow& m_window;
  std::uint64_t m_at;
  std::size_t m_limit = SIZE_MAX;
  std::size_t m_read = 0;  // past the farthest byte read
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

std::string Rect(Reader& r, std::size_t at, bool wide) {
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
      // only once both lengths are read. The fields before the bits are
      // read first, then those of the mask part behind them.
      const bool big = kind == 0x42;
      const std::size_t source = big ? 20 : 12;
      const std::size_t info = source + (big ? 20 : 12);
      std::size_t length = source;
      if (flags & 1) length = info + r.U32(source + (big ? 16 : 8));
      const std::size_t mask = length;
      *text = Format("image parts %ld rop 0x%lx dest ", L(flags), L(r.U16(2))) + Rect(r, 4, big);
      if (flags & 1) {
        *text += " source " + Rect(r, source, big) +
                 Format(" format %ld encoding %ld %ldx%ld row %ld palette %ld", L(r.U16(info)), L(r.U16(info + 2)),
                        L(r.U32(info + 4)), L(r.U32(info + 8)), L(r.U32(info + 12)), L(r.U32(info + 16)));
      }
      if (flags & 2) {
        r.Skip(mask);
        length = mask + (big ? 12 : 8) + r.U32(mask + (big ? 8 : 4));
        *text += Format(" mask at (%ld,%ld)", L(r.Coord(mask, big)), L(r.Coord(mask + (big ? 4 : 2), big)));
      }
      r.Within(length);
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

std::string ReadSpoolStream(const ByteSource& source, std::uint64_t size,
                            const std::function<void(const DecodedRecord&)>& take) {
  ByteWindow window(source, size);
  for (std::uint64_t at = 0; window.Reach(at + 1);) {
    DecodedRecord record;
    record.kind = *window.At(at);
    record.offset = static_cast<std::size_t>(at);
    Reader reader(window, at);
    try {
      record.length = Decode(reader, &record.text);
      // The record is whole when the stream holds all of it.
      if (record.length != 0 && !window.Release(at + record.length)) throw RecordCutShort{};
    } catch (RecordCutShort) {
      return Format("record 0x%02x at offset %zu is cut short", record.kind, record.offset);
    }
    if (record.length == 0) return Format("unknown record 0x%02x at offset %zu", record.kind, record.offset);
    take(record);
    at += record.length;
  }
  return "";
}

DecodedStream DecodeSpoolStream(const std::vector<std::uint8_t>& bytes) {
  DecodedStream stream;
  stream.error = ReadSpoolStream(MemoryByteSource(bytes), bytes.size(),
                                 [&](const DecodedRecord& record) { stream.records.push_back(record); });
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
