/*
 * Turns printer data held in memory into sheets of pixels, and strips a capture's framing to get
 * at that data. A capture goes through UnframeCapture first; DecodePortData then takes the bytes,
 * finds a PWG stream with FindStream and has CUPS read it through Read, which keeps its place in a
 * Reader. Failures are told in words, beside whatever was gathered before them.
 */
#include "tools/port2png/PortDecoder.h"

#include <cups/raster.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kSync[] = "RaS2";
constexpr char kPwgClass[] = "PwgRaster";
constexpr std::size_t kCaptureHead = 556;
// Compared as 32 bytes: 16 two-byte characters, without the closing zero.
constexpr char16_t kMagic[] = u"OndixPrintDriver";

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

ssize_t Read(void* context, unsigned char* buffer, size_t length) {
  auto* r = static_cast<Reader*>(context);
  // At the end of the data this gives 0 bytes, which CUPS takes as the end of the stream.
  const std::size_t n = std::min(length, r->size - r->at);
  std::memcpy(buffer, r->data + r->at, n);
  r->at += n;
  return static_cast<ssize_t>(n);
}

// Where a PWG stream starts at or after `from`: the sync word followed by a
// header whose class names PWG Raster.
std::size_t FindStream(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  // The class is compared with its closing zero, so a match needs 4 + 10 bytes.
  for (std::size_t at = from; at + 4 + sizeof(kPwgClass) <= bytes.size(); ++at) {
    if (std::memcmp(bytes.data() + at, kSync, 4) == 0 &&
        std::memcmp(bytes.data() + at + 4, kPwgClass, sizeof(kPwgClass)) == 0) {
      return at;
    }
  }
  return bytes.size();
}

}  // namespace

std::vector<std::uint8_t> UnframeCapture(const std::vector<std::uint8_t>& capture, std::string* error) {
  std::vector<std::uint8_t> out;
  if (capture.size() < kCaptureHead || std::memcmp(capture.data(), kMagic, 32) != 0) {
    if (error) *error = "not a capture file";
    return out;
  }
  for (std::size_t at = kCaptureHead; at + 2 <= capture.size();) {
    // Low byte first, and the top bit is not part of the length: E8 03 and E8 83 both announce
    // 1000 bytes.
    const unsigned head = capture[at] | (capture[at + 1] << 8);
    at += 2;
    if (head == 0) {
      at += 2;  // the marker's type
      continue;
    }
    const std::size_t length = head & 0x7FFF;
    // The chunks before the cut one are still returned.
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

PortData DecodePortData(const std::vector<std::uint8_t>& bytes) {
  PortData result;
  std::size_t start = FindStream(bytes, 0);
  if (start == bytes.size()) {
    result.error = "no PWG Raster data";
    return result;
  }
  while (start < bytes.size()) {
    Reader reader{bytes.data(), bytes.size(), start};
    cups_raster_t* raster = cupsRasterOpenIO(&Read, &reader, CUPS_RASTER_READ);
    if (!raster) {
      result.error = "cannot read the PWG Raster stream";
      return result;
    }
    cups_page_header2_t header;
    while (cupsRasterReadHeader2(raster, &header)) {
      if (header.cupsBitsPerPixel != 24 && header.cupsBitsPerPixel != 8) {
        // Leaving by break, not return, lets the stream be closed below.
        result.error = "unsupported pixel format";
        break;
      }
      PortSheet sheet;
      sheet.width = header.cupsWidth;
      sheet.height = header.cupsHeight;
      sheet.channels = header.cupsBitsPerPixel / 8;
      sheet.resolution[0] = header.HWResolution[0];
      sheet.resolution[1] = header.HWResolution[1];
      const std::size_t line = header.cupsBytesPerLine;
      // A line must hold its pixels with no padding: 8 pixels of 3 channels take 24 bytes.
      if (line != static_cast<std::size_t>(sheet.width) * sheet.channels || sheet.height > (1u << 20)) {
        result.error = "inconsistent page header";
        break;
      }
      sheet.pixels.resize(line * sheet.height);
      bool complete = true;
      for (unsigned y = 0; y < sheet.height; ++y) {
        if (cupsRasterReadPixels(raster, sheet.pixels.data() + line * y, static_cast<unsigned>(line)) != line) {
          complete = false;
          break;
        }
      }
      if (!complete) {
        result.error = "sheet " + std::to_string(result.sheets.size() + 1) + " ends early";
        result.sheets.push_back(std::move(sheet));
        break;
      }
      result.sheets.push_back(std::move(sheet));
    }
    cupsRasterClose(raster);
    if (!result.error.empty()) return result;
    // Past this stream's sync word, or the search would find the same stream again and never end.
    start = FindStream(bytes, start + 4);
  }
  return result;
}
