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
// header whose class names PWG Raster.
std::size_t FindStream(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  // One search for the two together, which stays quick over gigabytes of
  // data that hold none.
  static const std::string kStart = std::string(kSync, 4) + std::string(kPwgClass, sizeof(kPwgClass));
  if (from >= bytes.size()) return bytes.size();
  const void* found = memmem(bytes.data() + from, bytes.size() - from, kStart.data(), kStart.size());
  return found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data()) : bytes.size();
}

struct PageHeader {
  PortSheet sheet;  // its size, channels and resolution; no pixels
  bool whiteIsFull = true;  // the fill of a line's rest: 0xFF in the white-based spaces
};

// The page header at `at`: false when fewer bytes remain or its sizes do
// not describe a page (which ends the stream).
bool ReadPageHeader(const std::vector<std::uint8_t>& bytes, std::size_t at, PageHeader* page) {
  if (bytes.size() - at < kHeaderBytes) return false;
  const std::uint8_t* h = bytes.data() + at;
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
// or a run passes the line's end.
bool DecodeLines(const std::vector<std::uint8_t>& bytes, std::size_t* at, bool whiteIsFull, PortSheet* sheet) {
  const std::size_t pixel = sheet->channels;
  const std::size_t line = std::size_t{sheet->width} * pixel;
  const std::size_t total = line * sheet->height;
  std::vector<std::uint8_t> row(line);
  std::size_t p = *at;
  for (std::size_t y = 0; y < sheet->height;) {
    if (p >= bytes.size()) return false;
    const std::size_t repeat = std::min<std::size_t>(bytes[p++] + std::size_t{1}, sheet->height - y);
    for (std::size_t x = 0; x < line;) {
      if (p >= bytes.size()) return false;
      const unsigned control = bytes[p++];
      if (control == 128) {
        std::memset(row.data() + x, whiteIsFull ? 0xFF : 0x00, line - x);
        x = line;
      } else if (control < 128) {
        const std::size_t count = control + std::size_t{1};
        if (bytes.size() - p < pixel || (line - x) / pixel < count) return false;
        for (std::size_t i = 0; i < count; ++i, x += pixel) std::memcpy(row.data() + x, bytes.data() + p, pixel);
        p += pixel;
      } else {
        const std::size_t count = 257 - std::size_t{control};
        if ((bytes.size() - p) / pixel < count || (line - x) / pixel < count) return false;
        std::memcpy(row.data() + x, bytes.data() + p, count * pixel);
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
  }
  *at = p;
  return true;
}

}  // namespace

std::vector<std::uint8_t> UnframeCapture(const std::vector<std::uint8_t>& capture, std::string* error) {
  std::vector<std::uint8_t> out;
  if (capture.size() < kCaptureHead || std::memcmp(capture.data(), kMagic, 32) != 0) {
    if (error) *error = "not a capture file";
    return out;
  }
  for (std::size_t at = kCaptureHead; at + 2 <= capture.size();) {
    const unsigned head = capture[at] | (capture[at + 1] << 8);
    at += 2;
    if (head == 0) {
      at += 2;  // the marker's type
      continue;
    }
    const std::size_t length = head & 0x7FFF;
    if (at + length > capture.size()) {
      if (error) *error = "a chunk runs past the end of the capture";
      break;
    }
    out.insert(out.end(), capture.begin() + static_cast<std::ptrdiff_t>(at),
               capture.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return out;
}

PortData DecodePortData(const std::vector<std::uint8_t>& bytes, std::uint64_t maxSheetBytes) {
  PortData result;
  std::size_t start = FindStream(bytes, 0);
  if (start == bytes.size()) {
    result.error = "no PWG Raster data";
    return result;
  }
  while (start < bytes.size()) {
    std::size_t at = start + 4;
    PageHeader page;
    while (ReadPageHeader(bytes, at, &page)) {
      at += kHeaderBytes;
      PortSheet sheet = page.sheet;
      if (sheet.channels != 3 && sheet.channels != 1) {
        result.error = "unsupported pixel format";
        return result;
      }
      if (sheet.height > (1u << 20) ||
          std::uint64_t{sheet.width} * sheet.channels * sheet.height > maxSheetBytes) {
        result.error = "sheet " + std::to_string(result.sheets.size() + 1) + " is larger than a sheet can be";
        return result;
      }
      // A sheet whose data ends before its last line is left out: every
      // sheet handed back has all the rows its size says.
      if (!DecodeLines(bytes, &at, page.whiteIsFull, &sheet)) {
        result.error = "sheet " + std::to_string(result.sheets.size() + 1) + " ends early";
        return result;
      }
      result.sheets.push_back(std::move(sheet));
    }
    start = FindStream(bytes, std::max(at, start + 4));
  }
  return result;
}
