#pragma once
// The pixels of an image, glyph or pattern call copied so that the call can
// run again after it has returned (a band painted later), and the record
// pointing at them. Only the rows asked for are held, packed one after the
// other without the caller's padding: a band's picture call keeps the rows
// that band can reach, and the memory it takes is no more than those rows
// (a large picture copied for every band would otherwise take fresh memory,
// and its page faults, each time). The copy is shared between copies of the
// record.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "modules/pravimg/ImagingApi.h"
#include "modules/pravimg/ImagingSourcePixels.h"

struct OwnedPixels {
  std::shared_ptr<BYTE[]> bytes;
  ImgPixels pixels{};  // its pixel pointer at the first row held
  HeldRows held;
  std::size_t copied = 0;  // bytes copied

  // Copies rows [first, end) of `from` (all of them by default).
  explicit OwnedPixels(const ImgPixels& from, DWORD first = 0, DWORD end = 0xFFFFFFFF) : pixels(from) {
    end = std::min(end, from.height);
    held = HeldRows{std::min(first, end), end};
    if (!from.pixels) return;
    // A row keeps the bytes its pixels take; rows that claim fewer are
    // kept as they are, for the call to refuse.
    const std::size_t line = static_cast<std::size_t>(std::min<std::uint64_t>(LineBytes(from), from.rowBytes));
    const std::size_t rows = held.end - held.first;
    bytes.reset(new BYTE[std::max<std::size_t>(line * rows, 1)]);
    pixels.pixels = bytes.get();
    pixels.rowBytes = static_cast<DWORD>(line);
    for (std::size_t i = 0; i < rows; ++i) {
      std::memcpy(bytes.get() + line * i, from.pixels + std::size_t{from.rowBytes} * (held.first + i), line);
    }
    copied = line * rows;
  }
};
