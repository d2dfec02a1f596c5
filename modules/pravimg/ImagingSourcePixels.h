#pragma once
// Pixels of the images, glyphs and patterns handed to the imaging module,
// read as device words (0x00RRGGBB).

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "modules/pravimg/ImagingApi.h"
#include "platform/base/types/ByteOrder.h"

// The bits one pixel of a bits value takes (24-bit pixels are read as four
// bytes, the fourth dropped); 0 for a value that is not a pixel form.
inline DWORD PixelBits(DWORD bits) {
  switch (bits) {
    case 1: case 4: case 8: return bits;
    case kImgGrey8: return 8;
    case 24: return 32;
    case kImgBlueFirst24: case kImgRedFirst24: return 24;
    default: return 0;
  }
}

// Whether pixels of a bits value are indices into the palette of 1702.
inline bool ThroughPalette(DWORD bits) { return bits == 1 || bits == 4 || bits == 8; }

// The bytes the pixels of one line of `p` take.
inline std::uint64_t LineBytes(const ImgPixels& p) { return (std::uint64_t{PixelBits(p.bits)} * p.width + 7) / 8; }

// The rows [first, end) of a source that a call holds, its pixel pointer at
// row `first`: a band's copy of a picture holds the rows the band reaches.
struct HeldRows {
  DWORD first = 0;
  DWORD end = 0xFFFFFFFF;

  bool Empty() const { return end <= first; }
  // Where source row v lies from the first row held. Painting a band reads
  // only rows it holds; a row past them is taken as the nearest held, so
  // that no read leaves the copy.
  std::size_t Offset(int64_t v) const {
    return static_cast<std::size_t>(std::clamp<int64_t>(v, first, int64_t{end} - 1) - first);
  }
};

inline uint32_t GreyWord(BYTE v) { return v | (v << 8) | (static_cast<uint32_t>(v) << 16); }

inline uint32_t RgbWord(const BYTE* rgb) { return rgb[0] | (rgb[1] << 8) | (static_cast<uint32_t>(rgb[2]) << 16); }

// Pixel u of a source line of `Bits` bits (an ImgPixels bits value); the
// palette gives the words of 1-, 4- and 8-bit pixels.
template <DWORD Bits>
inline uint32_t SourceWord(const BYTE* line, std::size_t u, const uint32_t* palette) {
  if constexpr (Bits == 1) {
    return palette[(line[u / 8] >> (7 - u % 8)) & 1];
  } else if constexpr (Bits == 4) {
    return palette[u % 2 == 0 ? line[u / 2] >> 4 : line[u / 2] & 0xF];
  } else if constexpr (Bits == 8) {
    return palette[line[u]];
  } else if constexpr (Bits == kImgGrey8) {
    return GreyWord(line[u]);
  } else if constexpr (Bits == kImgRedFirst24) {
    return RgbWord(line + 3 * u);
  } else if constexpr (Bits == kImgBlueFirst24) {
    const BYTE* p = line + 3 * u;
    return p[2] | (p[1] << 8) | (static_cast<uint32_t>(p[0]) << 16);
  } else {
    static_assert(Bits == 24);
    // The fourth byte of the pixel is read and dropped: one load, which
    // runs of pixels vectorise.
    return LoadLE32(line + 4 * u) & 0xFFFFFFu;
  }
}

inline uint32_t SourceWord(DWORD bits, const BYTE* line, std::size_t u, const uint32_t* palette) {
  switch (bits) {
    case 1: return SourceWord<1>(line, u, palette);
    case 4: return SourceWord<4>(line, u, palette);
    case 8: return SourceWord<8>(line, u, palette);
    case kImgGrey8: return SourceWord<kImgGrey8>(line, u, palette);
    case kImgRedFirst24: return SourceWord<kImgRedFirst24>(line, u, palette);
    case kImgBlueFirst24: return SourceWord<kImgBlueFirst24>(line, u, palette);
    default: return SourceWord<24>(line, u, palette);
  }
}
