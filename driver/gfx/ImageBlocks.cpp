/*
 * Serialises surfaces into image parts: a 28-byte header, then palette entries or colour masks,
 * then pixel data. GfxBuildImagePart settles the encoding from the format and the colour
 * translation, derives the palette from that encoding, and then writes the rows. Plain rows are
 * copied straight from the surface when they can be, and rebuilt pixel by pixel when they are
 * mirrored or need red and blue exchanged. Run-length data goes out whole. GfxBuildMaskPart writes
 * the same header without a palette and then the mask's buffer.
 */
#include "driver/gfx/ImageBlocks.h"

#include <algorithm>
#include <cstring>

#include "driver/gfx/RecordBuilder.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Run-length formats count with their unpacked depth. 0 marks a format that GfxBuildImagePart
// refuses.
ULONG Bits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: case BMF_4RLE: return 4;
    case BMF_8BPP: case BMF_8RLE: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

bool RunLength(ULONG format) { return format == BMF_4RLE || format == BMF_8RLE; }

bool Trivial(XLATEOBJ* xlate) { return !xlate || (xlate->flXlate & XO_TRIVIAL); }
bool Table(XLATEOBJ* xlate) { return xlate && (xlate->flXlate & XO_TABLE); }

// The results match the BITMAPINFOHEADER compression values: 0 plain, 1 and 2 run-length, 3 bit
// fields.
WORD Encoding(ULONG format, XLATEOBJ* xlate) {
  if (format == BMF_4RLE) return 2;
  if (format == BMF_8RLE) return 1;
  if (format != BMF_16BPP && format != BMF_32BPP) return 0;
  if (xlate && xlate->iSrcType == PAL_BITFIELDS) return 3;
  if (Trivial(xlate) || Table(xlate)) return 0;
  // Probes with the white of the default layout. In a 5-6-5 surface 0x7FFF lacks the top red bit,
  // so it does not translate to white and the masks have to be sent.
  const ULONG white = format == BMF_16BPP ? 0x7FFF : 0xFFFFFF;
  return (XLATEOBJ_iXlate(xlate, white) & 0xFFFFFF) != 0xFFFFFF ? 3 : 0;
}

// Palette entries, blue in the low byte.
std::vector<DWORD> Palette(ULONG format, WORD encoding, XLATEOBJ* xlate) {
  std::vector<DWORD> entries;
  const bool indexed = format == BMF_4BPP || format == BMF_8BPP || RunLength(format);
  if ((indexed || format == BMF_1BPP) && Table(xlate)) {
    const ULONG* table = xlate->pulXlate ? xlate->pulXlate : XLATEOBJ_piVector(xlate);
    for (ULONG i = 0; table && i < xlate->cEntries; ++i) {
      const DWORD e = table[i] & 0xFFFFFF;
      // Red-first entries have their outer bytes exchanged: 0x112233 becomes 0x332211.
      entries.push_back(xlate->iSrcType == PAL_RGB ? ((e & 0xFF) << 16) | (e & 0xFF00) | (e >> 16) : e);
    }
  } else if (format == BMF_1BPP) {
    entries = {0x000000, 0xFFFFFF};
  } else if (encoding == 3) {
    if (Table(xlate) && xlate->cEntries >= 3) {
      entries.assign(xlate->pulXlate, xlate->pulXlate + 3);
    } else {
      // Finds the masks by translating pixels with a single bit set and seeing which colour byte
      // comes out non-zero. For 5-6-5, bits 0 to 4 give blue 0x001F, bits 5 to 10 green 0x07E0 and
      // the rest red 0xF800. A bit that translates to zero joins no mask.
      DWORD red = 0, green = 0, blue = 0;
      for (ULONG bit = 0; bit < Bits(format); ++bit) {
        const ULONG v = XLATEOBJ_iXlate(xlate, 1u << bit);
        if (v & 0xFF) {
          blue |= 1u << bit;
        } else if (v & 0xFF00) {
          green |= 1u << bit;
        } else if (v & 0xFF0000) {
          red |= 1u << bit;
        }
      }
      entries = {red, green, blue};
    }
  }
  return entries;
}

// Pixel i of a row of `bits`-bit pixels.
DWORD Pixel(const BYTE* row, ULONG bits, LONG i) {
  switch (bits) {
    // The leftmost pixel sits in the highest bit: pixel 10 is in byte 1, shifted down by 5.
    case 1: return (row[i / 8] >> (7 - i % 8)) & 1;
    case 4: return i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 0xF;
    default: {
      DWORD v = 0;
      for (ULONG b = 0; b < bits / 8; ++b) v |= static_cast<DWORD>(row[i * bits / 8 + b]) << (8 * b);
      return v;
    }
  }
}

// One- and four-bit pixels are ORed in, so the row must be zeroed beforehand; wider pixels
// overwrite their bytes, low byte first.
void PutPixel(BYTE* row, ULONG bits, LONG i, DWORD v) {
  switch (bits) {
    case 1:
      if (v) row[i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
      break;
    case 4: row[i / 2] |= static_cast<BYTE>(i % 2 == 0 ? v << 4 : v); break;
    default:
      for (ULONG b = 0; b < bits / 8; ++b) row[i * bits / 8 + b] = static_cast<BYTE>(v >> (8 * b));
  }
}

// The fields before an image part's palette: format, encoding, width,
// rows, row length, palette length, data length and the bitmap's stamp.
constexpr std::size_t kImageHeaderBytes = 28;

DWORD SwapRB(DWORD v) { return (v & 0xFF00FF00) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF); }

}  // namespace

// An unknown format gives the same 0 as one bit per pixel, so callers cannot detect it from this
// result.
WORD GfxImageFormatCode(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 0;
    case BMF_4BPP: case BMF_4RLE: return 1;
    case BMF_8BPP: case BMF_8RLE: return 2;
    case BMF_16BPP: return 4;
    case BMF_24BPP: return 5;
    case BMF_32BPP: return 7;
    default: return 0;
  }
}

bool GfxBuildImagePart(SURFOBJ* source, XLATEOBJ* xlate, const RECTL* sourceRect, bool crop, bool mirrorX,
                       bool mirrorY, GfxImagePart* part) {
  const ULONG format = source->iBitmapFormat;
  const ULONG bits = Bits(format);
  if (bits == 0 || !source->pvScan0) return false;
  const WORD encoding = Encoding(format, xlate);
  const std::vector<DWORD> palette = Palette(format, encoding, xlate);
  const bool redFirst = xlate && xlate->iSrcType == PAL_RGB && (format == BMF_24BPP || format == BMF_32BPP);
  // Run-length data has no fixed row positions to cut at, so it is sent whole even when cropping
  // is asked for.
  const bool cropped = crop && sourceRect && !RunLength(format);
  LONG x0 = 0, y0 = 0, width = source->sizlBitmap.cx, rows = source->sizlBitmap.cy, offset = 0;
  DWORD rowLength = static_cast<DWORD>(std::abs(source->lDelta));
  if (cropped) {
    x0 = sourceRect->left;
    y0 = sourceRect->top;
    rows = sourceRect->bottom - sourceRect->top;
    // Keeping the first pixel's place in its byte lets rows be copied without shifting. With one
    // bit per pixel and x0 = 13, offset is 5 and copying starts at pixel 8, a byte boundary.
    // Mirrored rows are rebuilt and start at 0.
    if (!mirrorX) offset = bits == 1 ? x0 % 8 : bits == 4 ? x0 % 2 : 0;
    width = offset + sourceRect->right - sourceRect->left;
    // Rounds up to whole bytes, then to a multiple of 4: 5 pixels of 24 bits take 15 bytes and
    // give a row of 16.
    rowLength = static_cast<DWORD>(((bits * width + 7) / 8 + 3) / 4 * 4);
    part->sent = RECTL{offset, 0, offset + sourceRect->right - sourceRect->left, rows};
  } else {
    part->sent = sourceRect ? *sourceRect : RECTL{0, 0, width, rows};
  }
  const DWORD dataLength = cropped ? rowLength * static_cast<DWORD>(rows) : source->cjBits;
  CRecordBuilder out;
  out.Reserve(kImageHeaderBytes + 4 * palette.size() + (RunLength(format) ? source->cjBits : std::size_t{rowLength} * rows) + 3);
  out.U16(GfxImageFormatCode(format)).U16(encoding).U32(static_cast<DWORD>(width)).U32(static_cast<DWORD>(rows));
  out.U32(rowLength).U32(static_cast<DWORD>(4 * palette.size())).U32(dataLength).U32(source->iUniq);
  for (DWORD entry : palette) out.U32(entry);
  if (RunLength(format)) {
    out.Bytes(source->pvBits, source->cjBits);
  } else {
    const LONG firstPixel = cropped ? x0 - offset : 0;
    const LONG pixels = cropped ? width : source->sizlBitmap.cx;
    // A cropped row copies only the bytes that hold its pixels and is filled with zeros, since the
    // rounded length could reach past the surface's last row.
    const DWORD copyBytes = cropped ? std::min<DWORD>(rowLength, (bits * pixels + 7) / 8) : rowLength;
    std::vector<BYTE> row;
    if (mirrorX || redFirst) row.resize(rowLength);
    for (LONG r = 0; r < rows; ++r) {
      // Mirrored in y, the last row goes first: with y0 = 20 and 10 rows, r = 0 reads row 29.
      const LONG y = y0 + (mirrorY ? rows - 1 - r : r);
      // lDelta keeps its sign here, so bottom-up surfaces are walked correctly from pvScan0; only
      // the header carries the absolute length.
      const BYTE* scan = static_cast<const BYTE*>(source->pvScan0) + static_cast<std::ptrdiff_t>(y) * source->lDelta;
      if (mirrorX || redFirst) {
        std::fill(row.begin(), row.end(), 0);
        // Pixel by pixel: reversed for a mirrored destination, red and blue
        // exchanged for red-first pixels; the rest of the row follows.
        const LONG count = cropped ? sourceRect->right - sourceRect->left : pixels;
        const LONG start = cropped ? x0 : 0;
        for (LONG i = 0; i < count; ++i) {
          // Mirrored in x, reading starts at the right end: start 8 and count 4 read pixels 11,
          // 10, 9, 8.
          DWORD v = Pixel(scan, bits, mirrorX ? start + count - 1 - i : start + i);
          if (redFirst) v = SwapRB(v);
          PutPixel(row.data(), bits, (cropped ? offset : 0) + i, v);
        }
        const DWORD used = (bits * (count + (cropped ? offset : 0)) + 7) / 8;
        // Keeps the bytes after the last pixel, as the direct copy of an uncropped row does.
        if (!cropped && used < rowLength) std::memcpy(row.data() + used, scan + used, rowLength - used);
        out.Bytes(row.data(), rowLength);
      } else {
        // The row's pixels go into the record straight from the surface.
        out.Bytes(scan + firstPixel * static_cast<LONG>(bits) / 8, copyBytes).Zeros(rowLength - copyBytes);
      }
    }
  }
  out.Pad4();
  part->bytes = out.Take();
  return true;
}

// The palette length is 0 and the encoding plain. Rows follow in memory order, and cjBits must
// describe the buffer at pvBits.
std::vector<BYTE> GfxBuildMaskPart(SURFOBJ* mask) {
  CRecordBuilder out;
  out.U16(GfxImageFormatCode(mask->iBitmapFormat)).U16(0).U32(static_cast<DWORD>(mask->sizlBitmap.cx));
  out.U32(static_cast<DWORD>(mask->sizlBitmap.cy)).U32(static_cast<DWORD>(std::abs(mask->lDelta))).U32(0);
  out.U32(mask->cjBits).U32(mask->iUniq);
  out.Bytes(mask->pvBits, mask->cjBits).Pad4();
  return out.Take();
}
