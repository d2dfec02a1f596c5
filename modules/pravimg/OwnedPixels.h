#pragma once
// The pixels of an image, glyph or pattern call copied so that the call can
// run again after it has returned (a band painted later), and the record
// pointing at them. Only the rows asked for are copied: a band's picture
// call keeps the rows that band can reach, and the others are never read.
// The copy is shared between copies of the record.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "modules/pravimg/ImagingApi.h"
#include "modules/pravimg/ImagingSourcePixels.h"

struct OwnedPixels {
  std::shared_ptr<BYTE[]> bytes;
  ImgPixels pixels{};
  std::size_t copied = 0;  // bytes copied

  // Copies rows [first, end) of `from` (all of them by default).
  explicit OwnedPixels(const ImgPixels& from, DWORD first = 0, DWORD end = 0xFFFFFFFF) : pixels(from) {
    if (!from.pixels) return;
    const std::size_t total = Bytes(from);
    // Rows never copied are never touched either: the pages under them are
    // not even made.
    bytes.reset(new BYTE[std::max<std::size_t>(total, 1)]);
    pixels.pixels = bytes.get();
    end = std::min(end, from.height);
    for (DWORD row = first; row < end; ++row) {
      const std::size_t at = std::size_t{from.rowBytes} * row;
      const std::size_t count = std::min<std::size_t>(from.rowBytes, total - at);
      std::memcpy(bytes.get() + at, from.pixels + at, count);
      copied += count;
    }
  }

  // The bytes the pixels take: every row but the last whole, and of the
  // last only what its pixels use.
  static std::size_t Bytes(const ImgPixels& p) {
    if (!p.pixels || p.width == 0 || p.height == 0) return 0;
    const std::uint64_t last = std::min<std::uint64_t>(LineBytes(p), p.rowBytes);
    return static_cast<std::size_t>(std::uint64_t{p.rowBytes} * (p.height - 1) + last);
  }
};
