#include "driver/output/PortDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr char kSync[] = "RaS2";
constexpr char kPwgClass[] = "PwgRaster";
constexpr std::size_t kCaptureHead = 556;
constexpr char16_t kMagic[] = u"OndixPrintDriver";

// The page header of a PWG Raster stream: 1796 bytes of big-endian fields.
constexpr std::size_t kHeaderBytes = 1796;
constexpr std::size_t kMediaType = 128;
constexpr std::size_t kHwResolution = 276;
constexpr std::size_t kMediaPosition = 324;
constexpr std::size_t kNumCopies = 340;
constexpr std::size_t kPageSize = 352;
constexpr std::size_t kWidth = 372;
constexpr std::size_t kHeight = 376;
constexpr std::size_t kBitsPerPixel = 388;
constexpr std::size_t kBytesPerLine = 392;
constexpr std::size_t kColourSpace = 400;
constexpr std::size_t kPageSizeName = 1732;
constexpr std::size_t kNameBytes = 64;

std::uint32_t LoadBE32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A string field of the header: up to its NUL, within its bytes.
std::string NameAt(const std::uint8_t* p) {
  const auto* text = reinterpret_cast<const char*>(p);
  return std::string(text, strnlen(text, kNameBytes));
}

// Where a PWG stream starts at or after `from`: the sync word followed by a
// header whose class names PWG Raster; UINT64_MAX when none does.
std::uint64_t FindStream(ByteWindow& window, std::uint64_t from) {
  // One search for the two together, which stays quick over gigabytes of
  // data that hold none.
  static const std::string kStart = std::string(kSync, 4) + std::string(kPwgClass, sizeof(kPwgClass));
  return window.Find(kStart, from);
}

struct PageHeader {
  PortSheet sheet;  // its size, channels and resolution; no pixels
  bool whiteIsFull = true;  // the fill of a line's rest: 0xFF in the white-based spaces
};

// The page header at `at`: false when fewer bytes remain or its sizes do
// not describe a page (which ends the stream).
bool ReadPageHeader(ByteWindow& window, std::uint64_t at, PageHeader* page) {
  if (!window.Reach(at + kHeaderBytes)) return false;
  const std::uint8_t* h = window.At(at);
  const std::uint32_t bits = LoadBE32(h + kBitsPerPixel);
  PortSheet& sheet = page->sheet;
  sheet.width = LoadBE32(h + kWidth);
  sheet.height = LoadBE32(h + kHeight);
  sheet.resolution[0] = LoadBE32(h + kHwResolution);
  sheet.resolution[1] = LoadBE32(h + kHwResolution + 4);
  sheet.channels = bits / 8;
  sheet.mediaPosition = LoadBE32(h + kMediaPosition);
  sheet.copies = LoadBE32(h + kNumCopies);
  sheet.pageSize[0] = LoadBE32(h + kPageSize);
  sheet.pageSize[1] = LoadBE32(h + kPageSize + 4);
  sheet.mediaType = NameAt(h + kMediaType);
  sheet.pageSizeName = NameAt(h + kPageSizeName);
  const std::uint64_t line = LoadBE32(h + kBytesPerLine);
  if (bits == 0 || bits % 8 != 0 || sheet.width == 0 || sheet.height == 0 ||
      line != std::uint64_t{sheet.width} * sheet.channels) {
    return false;
  }
  // W, RGB, RGBW, sGray, sRGB and Adobe RGB are white at full values.
  const std::uint32_t space = LoadBE32(h + kColourSpace);
  page->whiteIsFull = space == 0 || space == 1 || (space >= 17 && space <= 20);
  return true;
}

// The lines of a page, from `at`: each a repeat count (one more than the
// byte) and runs of pixels, a byte of 0-127 repeating the next pixel that
// many times plus one, 129-255 taking 257 minus it pixels as they are, 128
// filling the rest of the line with white. False when the data ends first
// or a run passes the line's end. The data of a line is let go of once the
// line is decoded.
bool DecodeLines(ByteWindow& window, std::uint64_t* at, bool whiteIsFull, PortSheet* sheet) {
  const std::size_t pixel = sheet->channels;
  const std::size_t line = std::size_t{sheet->width} * pixel;
  const std::size_t total = line * sheet->height;
  std::vector<std::uint8_t> row(line);
  std::uint64_t p = *at;
  for (std::size_t y = 0; y < sheet->height;) {
    if (!window.Reach(p + 1)) return false;
    const std::size_t repeat = std::min<std::size_t>(*window.At(p++) + std::size_t{1}, sheet->height - y);
    for (std::size_t x = 0; x < line;) {
      if (!window.Reach(p + 1)) return false;
      const unsigned control = *window.At(p++);
      if (control == 128) {
        std::memset(row.data() + x, whiteIsFull ? 0xFF : 0x00, line - x);
        x = line;
      } else if (control < 128) {
        const std::size_t count = control + std::size_t{1};
        if (!window.Reach(p + pixel) || (line - x) / pixel < count) return false;
        for (std::size_t i = 0; i < count; ++i, x += pixel) std::memcpy(row.data() + x, window.At(p), pixel);
        p += pixel;
      } else {
        const std::size_t count = 257 - std::size_t{control};
        if (!window.Reach(p + count * pixel) || (line - x) / pixel < count) return false;
        std::memcpy(row.data() + x, window.At(p), count * pixel);
        x += count * pixel;
        p += count * pixel;
      }
    }
    // The sheet grows with the lines decoded, never ahead of the data.
    const std::size_t needed = sheet->pixels.size() + repeat * line;
    if (sheet->pixels.capacity() < needed) sheet->pixels.reserve(std::min(total, std::max(needed, 2 * sheet->pixels.capacity())));
    for (std::size_t i = 0; i < repeat; ++i) sheet->pixels.insert(sheet->pixels.end(), row.begin(), row.end());
    y += repeat;
    *at = p;
    window.Release(p);
  }
  return true;
}

// Reads up to `count` bytes of a source into `into`; answers how many.
std::size_t ReadUpTo(const ByteSource& source, std::uint8_t* into, std::size_t count) {
  std::size_t done = 0;
  for (std::size_t got = 1; done < count && got != 0; done += got) got = source(into + done, count - done);
  return done;
}

bool IsCaptureHead(const std::uint8_t* head, std::size_t size) {
  return size >= kCaptureHead && std::memcmp(head, kMagic, 32) == 0;
}

// The bytes of a capture's chunks in order, from the capture after its
// head, a chunk at a time: a marker (a head of 0 and its type) holds none,
// and a chunk cut short by the capture's end is left out, its end told.
class CaptureChunks {
 public:
  CaptureChunks(ByteSource capture, std::string* error) : m_capture(std::move(capture)), m_error(error) {}
  std::size_t operator()(std::uint8_t* into, std::size_t most) {
    while (m_at == m_chunk.size()) {
      if (!NextChunk()) return 0;
    }
    const std::size_t count = std::min(most, m_chunk.size() - m_at);
    std::memcpy(into, m_chunk.data() + m_at, count);
    m_at += count;
    return count;
  }

 private:
  bool NextChunk() {
    m_chunk.clear();
    m_at = 0;
    std::uint8_t head[2];
    if (ReadUpTo(m_capture, head, 2) < 2) return false;
    const unsigned value = head[0] | (head[1] << 8);
    if (value == 0) return ReadUpTo(m_capture, head, 2) == 2;  // the marker's type
    m_chunk.resize(value & 0x7FFF);
    if (ReadUpTo(m_capture, m_chunk.data(), m_chunk.size()) < m_chunk.size()) {
      if (m_error) *m_error = "a chunk runs past the end of the capture";
      m_chunk.clear();
      return false;
    }
    return true;
  }

  ByteSource m_capture;
  std::string* m_error;
  std::vector<std::uint8_t> m_chunk;
  std::size_t m_at = 0;
};

}  // namespace

std::vector<std::uint8_t> UnframeCapture(const std::vector<std::uint8_t>& capture, std::string* error) {
  std::vector<std::uint8_t> out;
  if (!IsCaptureHead(capture.data(), capture.size())) {
    if (error) *error = "not a capture file";
    return out;
  }
  CaptureChunks chunks(MemoryByteSource(std::span(capture).subspan(kCaptureHead)), error);
  std::uint8_t piece[65536];
  for (std::size_t got = 0; (got = chunks(piece, sizeof piece)) != 0;) out.insert(out.end(), piece, piece + got);
  return out;
}

ByteSource PortDataSource(ByteSource source, std::string* framingError) {
  std::vector<std::uint8_t> head(kCaptureHead);
  head.resize(ReadUpTo(source, head.data(), head.size()));
  if (IsCaptureHead(head.data(), head.size())) return CaptureChunks(std::move(source), framingError);
  // Not a capture: the bytes read to tell, then the rest.
  return [head = std::move(head), at = std::size_t{0}, source = std::move(source)](std::uint8_t* into,
                                                                                    std::size_t most) mutable {
    if (at == head.size()) return source(into, most);
    const std::size_t count = std::min(most, head.size() - at);
    std::memcpy(into, head.data() + at, count);
    at += count;
    return count;
  };
}

std::string ReadPortSheets(const ByteSource& source, const std::function<bool(PortSheet&& sheet)>& take,
                           std::uint64_t maxSheetBytes) {
  ByteWindow window(source);
  std::uint64_t start = FindStream(window, 0);
  if (start == UINT64_MAX) return "no PWG Raster data";
  std::size_t sheets = 0;
  while (start != UINT64_MAX) {
    std::uint64_t at = start + 4;
    PageHeader page;
    while (ReadPageHeader(window, at, &page)) {
      at += kHeaderBytes;
      PortSheet sheet = page.sheet;
      if (sheet.channels != 3 && sheet.channels != 1) return "unsupported pixel format";
      if (sheet.height > (1u << 20) || std::uint64_t{sheet.width} * sheet.channels * sheet.height > maxSheetBytes) {
        return "sheet " + std::to_string(sheets + 1) + " is larger than a sheet can be";
      }
      // A sheet whose data ends before its last line is left out: every
      // sheet handed on has all the rows its size says.
      if (!DecodeLines(window, &at, page.whiteIsFull, &sheet)) return "sheet " + std::to_string(sheets + 1) + " ends early";
      ++sheets;
      if (!take(std::move(sheet))) return "";
    }
    start = FindStream(window, std::max(at, start + 4));
  }
  return "";
}

PortData DecodePortData(const std::vector<std::uint8_t>& bytes, std::uint64_t maxSheetBytes) {
  PortData result;
  result.error = ReadPortSheets(
      MemoryByteSource(bytes),
      [&](PortSheet&& sheet) {
        result.sheets.push_back(std::move(sheet));
        return true;
      },
      maxSheetBytes);
  return result;
}
