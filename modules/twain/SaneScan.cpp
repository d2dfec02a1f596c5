/*
 * Reads one page from an open SANE device and turns it into a packed bitmap. ScanPage wraps
 * ReadPage, which calls ReadFrame once for each frame until the device marks one as the last. Each
 * frame arrives as raw bytes; Sample then reduces them to one byte a channel, and these gather in
 * a top-down RGB or gray page. Only when the page is complete is the global block allocated and
 * filled, bottom-up and in blue, green, red order. A failure or a stop on the way returns null
 * with the reason in the caller's string.
 */
#include "modules/twain/SaneScan.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/runtime/GrowingBuffer.h"
#include "platform/base/runtime/HeldWithinMemory.h"
#include "platform/gdi/bitmaps/DibFormat.h"

namespace {

constexpr char kCancelled[] = "cancelled";

// The frames of a page: one for gray and RGB, three for red, green and
// blue scanned apart.
struct Page {
  // The first frame sets width, lines and colour; later frames are fitted to them.
  int width = 0;
  int lines = 0;
  bool colour = false;
  std::vector<BYTE> rgb;  // width x lines x (3 or 1), top-down
};

int FramesOf(SANE_Frame format) {
  return format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE ? 3 : 1;
}

// With no stop function set the scan runs to its end. The error text is written only when the
// answer is true.
bool Stopped(const ScanWatch& watch, std::string* error) {
  if (!watch.stop || !watch.stop()) return false;
  *error = kCancelled;
  return true;
}

// A sample of the frame widened or narrowed to one byte.
BYTE Sample(const std::uint8_t* data, const SANE_Parameters& p, int x, int y, int channel, int channels) {
  // Pixels are packed from the high bit down: x = 10 lies in byte 1 under mask 0x80 >> 2 = 0x20.
  if (p.depth == 1) {
    const BYTE byte = data[static_cast<size_t>(y) * p.bytes_per_line + x / 8];
    return (byte & (0x80 >> (x % 8))) ? 0 : 255;  // SANE line art: 1 is black
  }
  if (p.depth == 16) {
    // For RGB, x = 2 and channel 1 give (2 * 3 + 1) * 2 = 14, so the high byte is at 15 of the
    // line.
    const size_t at = static_cast<size_t>(y) * p.bytes_per_line + (static_cast<size_t>(x) * channels + channel) * 2;
    return data[at + 1];  // little-endian host: the high byte follows
  }
  return data[static_cast<size_t>(y) * p.bytes_per_line + static_cast<size_t>(x) * channels + channel];
}

// Reads frame number `frame` of the page into `data`.
bool ReadFrame(SANE_Handle device, int frame, const ScanWatch& watch, SANE_Parameters* p, GrowingBuffer* data,
               std::string* error) {
  SANE_Status status = sane_start(device);
  if (status != SANE_STATUS_GOOD) {
    *error = sane_strstatus(status);
    return false;
  }
  // Asked after sane_start, since before it SANE gives only an estimate. The answer holds for this
  // frame alone.
  status = sane_get_parameters(device, p);
  if (status != SANE_STATUS_GOOD) {
    *error = sane_strstatus(status);
    return false;
  }
  // The line length divides byte counts further down, so zero must not get past here.
  if (p->bytes_per_line <= 0 || p->pixels_per_line <= 0 || (p->depth != 1 && p->depth != 8 && p->depth != 16)) {
    *error = "the device gives a picture this program cannot take";
    return false;
  }
  // Every sample of a line must lie within the line the device reports.
  const int64_t channels = p->format == SANE_FRAME_RGB ? 3 : 1;
  // Rounded up to whole bytes: 10 pixels of line art need (10 + 7) / 8 = 2. Padding beyond that is
  // allowed, and 64 bits keep the product from overflowing.
  if ((static_cast<int64_t>(p->pixels_per_line) * channels * p->depth + 7) / 8 > p->bytes_per_line) {
    *error = "the device gives lines shorter than their pixels";
    return false;
  }
  // A hand scanner tells its length only at the end (as -1 before).
  const bool told = p->lines > 0;
  const std::uint64_t frameBytes = told ? static_cast<std::uint64_t>(p->bytes_per_line) * p->lines : 0;
  if (told && !data->Reserve(static_cast<size_t>(frameBytes))) {
    *error = std::strerror(errno != 0 ? errno : ENOMEM);
    return false;
  }
  const int frames = FramesOf(p->format);
  SANE_Byte buffer[32768];
  for (;;) {
    if (Stopped(watch, error)) return false;
    SANE_Int got = 0;
    status = sane_read(device, buffer, sizeof buffer, &got);
    // A read that a cancel ended may say the page ended.
    if (Stopped(watch, error)) return false;
    if (status == SANE_STATUS_EOF) break;
    if (status != SANE_STATUS_GOOD) {
      *error = sane_strstatus(status);
      return false;
    }
    std::string reason;
    // A negative count would become a huge size_t, so it is taken as no bytes.
    if (!HoldWithinHalfOfFreeMemory(data, buffer, static_cast<size_t>(std::max<SANE_Int>(got, 0)), watch.memory,
                                    &reason)) {
      *error = "the page is " + reason;
      return false;
    }
    if (watch.progress) {
      const int lines = static_cast<int>(data->size() / static_cast<size_t>(p->bytes_per_line));
      // Earlier frames count as fully read: halfway through the second of three, the page stands
      // at 1.5 / 3 = 50 per cent. The cap at 100 covers a device that sends more than it told.
      const std::uint64_t read = frame * frameBytes + data->size();
      const std::uint64_t page = static_cast<std::uint64_t>(frames) * frameBytes;
      watch.progress(told ? static_cast<int>(std::min<std::uint64_t>(100, read * 100 / page)) : -1, lines);
    }
  }
  // The count comes from the bytes received, not from what the device told, so Sample never reads
  // past the data. A broken last line is dropped: 250 bytes at 100 a line make 2 lines.
  p->lines = static_cast<SANE_Int>(data->size() / static_cast<size_t>(p->bytes_per_line));
  if (p->lines > 0) return true;
  *error = "the device sent no lines";
  return false;
}

HGLOBAL ReadPage(SANE_Handle device, std::string* error, const ScanWatch& watch) {
  Page page;
  for (int frame = 0;; ++frame) {
    SANE_Parameters p{};
    GrowingBuffer data;
    if (!ReadFrame(device, frame, watch, &p, &data, error)) return nullptr;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    if (page.width == 0) {
      page.width = p.pixels_per_line;
      page.lines = p.lines;
      page.colour = p.format != SANE_FRAME_GRAY;
      // Zero-filled, so whatever a shorter or narrower later frame leaves out stays 0 in its
      // channel.
      page.rgb.assign(static_cast<size_t>(page.width) * page.lines * (page.colour ? 3 : 1), 0);
    }
    const int width = std::min(page.width, static_cast<int>(p.pixels_per_line));
    const int lines = std::min(page.lines, static_cast<int>(p.lines));
    for (int y = 0; y < lines; ++y) {
      if (Stopped(watch, error)) return nullptr;
      for (int x = 0; x < width; ++x) {
        const size_t at = (static_cast<size_t>(y) * page.width + x) * (page.colour ? 3 : 1);
        switch (p.format) {
          case SANE_FRAME_GRAY:
            page.rgb[at] = Sample(data.data(), p, x, y, 0, 1);
            break;
          case SANE_FRAME_RGB:
            for (int c = 0; c < 3; ++c) page.rgb[at + c] = Sample(data.data(), p, x, y, c, channels);
            break;
          case SANE_FRAME_RED:
            page.rgb[at] = Sample(data.data(), p, x, y, 0, 1);
            break;
          case SANE_FRAME_GREEN:
            page.rgb[at + 1] = Sample(data.data(), p, x, y, 0, 1);
            break;
          case SANE_FRAME_BLUE:
            page.rgb[at + 2] = Sample(data.data(), p, x, y, 0, 1);
            break;
          default:
            break;
        }
      }
    }
    if (p.last_frame) break;
  }

  const int bits = page.colour ? 24 : 8;
  const int palette = page.colour ? 0 : 256;
  // Rows are padded to 4 bytes: 5 colour pixels are 120 bits, (120 + 31) / 32 = 4 words, 16 bytes.
  const size_t rowBytes = (static_cast<size_t>(page.width) * bits + 31) / 32 * 4;
  // GHND zeroes the block, which clears the row padding and the fourth byte of each palette entry.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + 4 * palette + rowBytes * page.lines);
  if (block == nullptr) {
    *error = "not enough memory";
    return nullptr;
  }
  auto* out = static_cast<BYTE*>(GlobalLock(block));
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = page.width;
  // A positive height marks the rows as bottom-up, which the copy below must match.
  header.biHeight = page.lines;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biSizeImage = static_cast<DWORD>(rowBytes * page.lines);
  std::memcpy(out, &header, sizeof header);
  BYTE* bitsStart = out + sizeof header + 4 * palette;
  for (int i = 0; i < palette; ++i) {
    BYTE* entry = out + sizeof header + 4 * i;
    entry[0] = entry[1] = entry[2] = static_cast<BYTE>(i);
  }
  for (int y = 0; y < page.lines; ++y) {
    BYTE* row = bitsStart + rowBytes * static_cast<size_t>(page.lines - 1 - y);
    for (int x = 0; x < page.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * page.width + x) * (page.colour ? 3 : 1);
      if (page.colour) {
        row[x * 3] = page.rgb[at + 2];
        row[x * 3 + 1] = page.rgb[at + 1];
        row[x * 3 + 2] = page.rgb[at];
      } else {
        row[x] = page.rgb[at];
      }
    }
  }
  GlobalUnlock(block);
  return block;
}

}  // namespace

HGLOBAL ScanPage(SANE_Handle device, std::string* error, const ScanWatch& watch) {
  // The page in the program's own form may still not fit in memory.
  try {
    // The page's vector throws when it cannot grow; unwinding frees it and the frame's data.
    return ReadPage(device, error, watch);
  } catch (const std::bad_alloc&) {
    *error = "not enough memory";
    return nullptr;
  }
}
