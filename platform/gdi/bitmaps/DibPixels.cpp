/*
 * Translates between stored DIB rows and 0x00RRGGBB pixels. Decoding first checks the header, then
 * turns the colour table into pixels, and then expands each row, flipping bottom-up bitmaps so
 * that the top row comes out first. The two public decoders share these steps and differ only in
 * who holds the result. Encoding goes the other way and matches pixels to a colour table for
 * depths up to 8 bits.
 */
#include "platform/gdi/bitmaps/DibPixels.h"

#include <cstring>

#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/GdiObjectKinds.h"

namespace {

uint32_t PixelFromQuad(const RGBQUAD& q) {
  return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Value of a channel given by a bit mask, scaled to 0..255.
uint32_t MaskChannel(uint32_t v, uint32_t mask) {
  // Without this the search for the lowest set bit below would never end.
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & (1u << shift))) ++shift;
  uint32_t bits = mask >> shift;
  uint32_t value = (v & mask) >> shift;
  // Dividing by the mask's own maximum makes a full channel exactly 255. With mask 0x7C00 the
  // shift is 10 and the maximum 31, so a stored 16 becomes 16 * 255 / 31 = 131.
  return bits == 0 ? 0 : value * 255u / bits;
}

// Smallest squared distance in red, green and blue. The first of equally near entries wins, and an
// empty table answers 0.
int Nearest(const std::vector<RGBQUAD>& colors, uint32_t p) {
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  int best = 0;
  long bestD = -1;
  for (size_t i = 0; i < colors.size(); ++i) {
    long dr = r - colors[i].rgbRed, dg = g - colors[i].rgbGreen, db = b - colors[i].rgbBlue;
    long d = dr * dr + dg * dg + db * db;
    // The start value -1 stands for "nothing found yet", so the first entry is taken whatever its
    // distance.
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

std::vector<uint32_t> DibTableToPixels(const BITMAPINFOHEADER& header, const void* table, UINT usage,
                                       const PaletteObject* palette) {
  // Above 8 bits pixels hold their colour directly, so biClrUsed is ignored and the result is
  // empty.
  DWORD n = header.biBitCount <= 8 ? DibPaletteEntries(header) : 0;
  std::vector<uint32_t> out(n, 0);
  // Without a table the result still has its full length, all black.
  if (!table) return out;
  for (DWORD i = 0; i < n; ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index;
      // Copied bytewise because the table need not be aligned. Indices take 2 bytes each here,
      // against 4 for a colour entry.
      std::memcpy(&index, static_cast<const BYTE*>(table) + 2 * i, 2);
      if (palette && index < palette->entries.size()) {
        const PALETTEENTRY& e = palette->entries[index];
        out[i] = (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
      } else {
        // With no palette, or an index beyond its end, the low byte serves as a grey level: index
        // 0x40 gives 0x404040.
        uint32_t grey = index & 0xFF;
        out[i] = (grey << 16) | (grey << 8) | grey;
      }
    } else {
      RGBQUAD q;
      std::memcpy(&q, static_cast<const BYTE*>(table) + 4 * i, 4);
      out[i] = PixelFromQuad(q);
    }
  }
  return out;
}

namespace {

// Gate for both decoders: DecodeRows relies on a positive width, a height other than zero and one
// of these six depths.
bool Decodable(const BITMAPINFOHEADER& header, const void* bits) {
  const WORD bpp = header.biBitCount;
  const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (header.biWidth <= 0 || height <= 0 || !bits) return false;
  if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return false;
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Writes every pixel of the decodable DIB into `out`.
void DecodeRows(const BITMAPINFOHEADER& header, const void* table, const void* bits, UINT usage,
                const PaletteObject* palette, uint32_t* out) {
  const LONG width = header.biWidth;
  const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  const WORD bpp = header.biBitCount;
  const bool bottomUp = header.biHeight > 0;
  const DWORD rowBytes = DibRowBytes(width, bpp);
  std::vector<uint32_t> colors = DibTableToPixels(header, table, usage, palette);
  uint32_t masks[3] = {0, 0, 0};
  if (bpp == 16) {
    // Five bits per channel, the layout used when the header brings no masks of its own.
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  // With BI_BITFIELDS the table begins with three 32-bit masks for red, green and blue, which
  // replace the defaults.
  if (header.biCompression == BI_BITFIELDS && table) std::memcpy(masks, table, 12);
  const BYTE* base = static_cast<const BYTE*>(bits);
  for (LONG y = 0; y < height; ++y) {
    // In a bottom-up bitmap of 3 rows, output row 0 comes from stored row 2.
    const BYTE* row = base + static_cast<size_t>(bottomUp ? height - 1 - y : y) * rowBytes;
    uint32_t* dst = out + static_cast<size_t>(y) * width;
    // Rows of whole-byte colours are converted in loops of their own, with
    // no choice to make per pixel.
    if (bpp == 24) {
      for (LONG x = 0; x < width; ++x) dst[x] = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
      continue;
    }
    if (bpp == 32 && header.biCompression != BI_BITFIELDS) {
      for (LONG x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        // The fourth byte is not part of the colour and is cleared.
        dst[x] = v & 0x00FFFFFFu;
      }
      continue;
    }
    for (LONG x = 0; x < width; ++x) {
      uint32_t index = 0;
      switch (bpp) {
        // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
        case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
        // An even x takes the high half of the byte, an odd x the low half.
        case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; break;
        case 8: index = row[x]; break;
        case 16: {
          uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
          dst[x] = (MaskChannel(v, masks[0]) << 16) | (MaskChannel(v, masks[1]) << 8) | MaskChannel(v, masks[2]);
          // Continues the pixel loop, not the switch, and so skips the table lookup below.
          continue;
        }
        case 32: {
          uint32_t v;
          std::memcpy(&v, row + 4 * x, 4);
          dst[x] = (MaskChannel(v, masks[0]) << 16) | (MaskChannel(v, masks[1]) << 8) | MaskChannel(v, masks[2]);
          continue;
        }
      }
      // Pixels that point past a short colour table come out black.
      dst[x] = index < colors.size() ? colors[index] : 0;
    }
  }
}

size_t PixelCount(const BITMAPINFOHEADER& header) {
  return static_cast<size_t>(header.biWidth) * static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
}

}  // namespace

bool DecodeDib(const BITMAPINFOHEADER& header, const void* table, const void* bits, UINT usage,
               const PaletteObject* palette, std::vector<uint32_t>& out) {
  // A refused bitmap leaves out as it was.
  if (!Decodable(header, bits)) return false;
  out.resize(PixelCount(header));
  DecodeRows(header, table, bits, usage, palette, out.data());
  return true;
}

std::unique_ptr<uint32_t[]> DecodeDibPixels(const BITMAPINFOHEADER& header, const void* table, const void* bits,
                                            UINT usage, const PaletteObject* palette) {
  if (!Decodable(header, bits)) return nullptr;
  // Every pixel is written: the block is not cleared first.
  auto out = std::make_unique_for_overwrite<uint32_t[]>(PixelCount(header));
  DecodeRows(header, table, bits, usage, palette, out.get());
  return out;
}

std::vector<RGBQUAD> DefaultDibColors(WORD bitCount) {
  std::vector<RGBQUAD> colors;
  if (bitCount == 1) {
    colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (bitCount == 4) {
    // The sixteen standard colours, as blue, green, red.
    static const BYTE vga[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                    {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                    {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    for (const auto& c : vga) colors.push_back({c[0], c[1], c[2], 0});
  } else if (bitCount == 8) {
    // Red varies slowest and blue fastest, so entry r * 36 + g * 6 + b holds the levels r, g and b
    // times 51. EncodeDibRows computes indices by this order, and both must change together.
    for (int r = 0; r < 6; ++r) {
      for (int g = 0; g < 6; ++g) {
        for (int b = 0; b < 6; ++b) {
          colors.push_back({static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
        }
      }
    }
    // Forty greys fill the table up from 216 to 256 entries. They run from 255 / 41 = 6 to 40 *
    // 255 / 41 = 248, as black and white are already in the cube.
    for (int i = 0; i < 40; ++i) {
      BYTE v = static_cast<BYTE>((i + 1) * 255 / 41);
      colors.push_back({v, v, v, 0});
    }
  }
  return colors;
}

void EncodeDibRows(const uint32_t* pixels, int stride, int width, int rows, WORD bitCount, bool bottomUp,
                   const std::vector<RGBQUAD>& colors, void* bits) {
  const DWORD rowBytes = DibRowBytes(width, bitCount);
  BYTE* base = static_cast<BYTE*>(bits);
  // The default 8-bit table is a colour cube: each pixel's entry is computed
  // rather than searched.
  static const std::vector<RGBQUAD> defaultCube = DefaultDibColors(8);
  // The size is compared first, so memcmp never reads past a shorter table.
  const bool cube = bitCount == 8 && colors.size() == defaultCube.size() &&
                    std::memcmp(colors.data(), defaultCube.data(), colors.size() * sizeof(RGBQUAD)) == 0;
  for (int y = 0; y < rows; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * stride;
    BYTE* row = base + static_cast<size_t>(bottomUp ? rows - 1 - y : y) * rowBytes;
    // The 1-bit and 4-bit cases only set bits with |=, so the row must start at zero. This also
    // clears the padding bytes at its end.
    std::memset(row, 0, rowBytes);
    for (int x = 0; x < width; ++x) {
      uint32_t p = src[x] & 0x00FFFFFFu;
      switch (bitCount) {
        case 1:
          if (Nearest(colors, p)) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
          break;
        case 4: row[x >> 1] |= static_cast<BYTE>(Nearest(colors, p) << ((x & 1) ? 0 : 4)); break;
        case 8:
          if (cube) {
            // Rounds to the nearest of the levels 0, 51 up to 255: 127 gives 152 / 51 = 2 (level
            // 102), and 128 gives 153 / 51 = 3 (level 153).
            int r = (((p >> 16) & 0xFF) + 25) / 51, g = (((p >> 8) & 0xFF) + 25) / 51, b = ((p & 0xFF) + 25) / 51;
            row[x] = static_cast<BYTE>(r * 36 + g * 6 + b);
          } else {
            row[x] = static_cast<BYTE>(Nearest(colors, p));
          }
          break;
        case 16: {
          // Keeps the top five bits of each channel, so 0xFFFFFF becomes 0x7FFF. The low byte is
          // stored first.
          WORD v = static_cast<WORD>((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F));
          row[2 * x] = static_cast<BYTE>(v);
          row[2 * x + 1] = static_cast<BYTE>(v >> 8);
          break;
        }
        case 24:
          row[3 * x] = static_cast<BYTE>(p);
          row[3 * x + 1] = static_cast<BYTE>(p >> 8);
          row[3 * x + 2] = static_cast<BYTE>(p >> 16);
          break;
        case 32: std::memcpy(row + 4 * x, &p, 4); break;
      }
    }
  }
}
