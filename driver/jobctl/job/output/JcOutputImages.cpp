// Images of the output module: the source rectangle of the bitmap copied
// into the pixel form the imaging module takes, run-length rows decoded.

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputDraw.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "platform/base/types/ByteOrder.h"

namespace {

bool Ok(WORD code) { return code == kImgOk; }

// The cache takes the code only after the imaging call succeeds, so a failed send is tried again
// by the next drawing instead of being taken as done.
bool SendCode(JcOutputModule* m, WORD code) {
  if (m->state.cache.rasterCode == code) return true;
  if (!Ok(m->img.rasterCode(code, m->imaging))) return false;
  m->state.cache.rasterCode = code;
  return true;
}

// Reads run-length data: calls put(x, y, value) for each pixel decoded.
template <class Put>
bool DecodeRle(const BYTE* data, std::size_t bytes, DWORD height, bool four, Put put) {
  // x has no bound here: a long run or a jump can carry it past the row, so put must check it. y
  // is below height whenever put is called, because the loop tests it before each code and no run
  // changes it.
  DWORD x = 0, y = 0;
  std::size_t at = 0;
  // Data that ends early is not an error: the loop stops when fewer than two bytes are left, and
  // what was decoded so far stays.
  while (at + 2 <= bytes && y < height) {
    const BYTE count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      // In 4-bit data the value byte holds two pixels that alternate, high half first: count 5
      // with value 0x12 gives 1, 2, 1, 2, 1.
      for (DWORD i = 0; i < count; ++i, ++x) put(x, y, four ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
      continue;
    }
    switch (value) {
      case 0: x = 0, ++y; break;
      case 1: return true;
      case 2:
        if (at + 2 > bytes) return true;
        x += data[at];
        y += data[at + 1];
        at += 2;
        break;
      default: {
        // A literal run of value pixels. At 4 bits two pixels share a byte, so 5 pixels take 3
        // bytes.
        const std::size_t run = four ? (value + 1) / 2 : value;
        if (at + run > bytes) return true;
        for (DWORD i = 0; i < value; ++i, ++x) {
          const BYTE b = data[at + (four ? i / 2 : i)];
          put(x, y, four ? (i % 2 == 0 ? b >> 4 : b & 0xF) : b);
        }
        // Literal runs are padded to an even length: 3 bytes of pixels move on by 4. If the pad
        // byte is absent, the position passes the end and the loop stops.
        at += (run + 1) & ~std::size_t{1};
      }
    }
  }
  return true;
}

// Copies pixels [first, first + count) of a row of `bits`-bit pixels (1 or
// 4) that start inside a byte, a byte at a time: each byte of the copy is
// the source's bits from the first pixel on, shifted up. No byte past the
// pixels is read, and the bits past the last pixel are 0.
void CopyPixels(const BYTE* row, DWORD bits, DWORD first, DWORD count, BYTE* out) {
  // For 4-bit pixels with first 3 and count 4, firstBit is 12: reading starts at byte 1 with shift
  // 4, and 2 bytes are made from 3 source bytes. With 1-bit pixels, first 3 and count 5, one
  // source byte is enough.
  const std::size_t firstBit = std::size_t{bits} * first;
  const BYTE* from = row + firstBit / 8;
  const unsigned shift = static_cast<unsigned>(firstBit % 8);
  const std::size_t usedBits = std::size_t{bits} * count;
  const std::size_t bytes = (usedBits + 7) / 8, sourceBytes = (shift + usedBits + 7) / 8;
  for (std::size_t i = 0; i < bytes; ++i) {
    unsigned v = static_cast<unsigned>(from[i]) << shift;
    // The test on sourceBytes keeps the read inside the row when the last pixels end in the
    // current byte. With shift 0 the next byte is moved right by 8 and adds nothing.
    if (i + 1 < sourceBytes) v |= static_cast<unsigned>(from[i + 1]) >> (8 - shift);
    out[i] = static_cast<BYTE>(v);
  }
  // With 5 bits used in the last byte the mask is 0xF8, which clears the three bits below them.
  if (const unsigned tail = static_cast<unsigned>(usedBits % 8)) out[bytes - 1] &= static_cast<BYTE>(0xFF << (8 - tail));
}

// Draws one image record, or fills its box with the brush when there is no bitmap. wide chooses
// 32-bit or signed 16-bit coordinates for both the record and the source rectangle. Answers 1 also
// when there is nothing to draw.
int Image(JcJobContext* job, const BYTE* record, const BYTE* bitmap, const BYTE* source, const LONG* tile, bool wide) {
  JcOutputModule* m = job->outputModule;
  auto at = [&](const BYTE* base, int i) -> LONG {
    return wide ? static_cast<LONG>(LoadLE32(base + 4 * i)) : static_cast<SHORT>(LoadLE16(base + 2 * i));
  };
  const BYTE foreground = record[2], background = record[3];
  LONG x1 = at(record + 4, 0), y1 = at(record + 4, 1), x2 = at(record + 4, 2), y2 = at(record + 4, 3);
  if (tile) {
    x1 -= tile[0], x2 -= tile[0];
    y1 -= tile[1], y2 -= tile[1];
  }
  const int brush = JcSelectBrush(job, background != 0xAA ? 1 : 0);
  if (brush < 0) return 0;
  if (!bitmap) {
    // Without a brush only the codes 0x00 and 0xFF still fill the box; for the others the record
    // counts as done and nothing is sent.
    if (brush == 1 && foreground != 0x00 && foreground != 0xFF) return 1;
    m->state.pathNesting = 0;
    if (x2 == x1 || y2 == y1) return 1;
    return Ok(m->img.rectangle(x1, y1, x2 - x1, y2 - y1, m->imaging)) && SendCode(m, foreground) &&
                   Ok(m->img.fill(0, m->imaging))
               ? 1
               : 0;
  }
  if (!source) return 0;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  const LONG left = at(source, 0), top = at(source, 1), right = at(source, 2), bottom = at(source, 3);
  // The signs are tested before the casts, since a negative value would turn into a huge DWORD.
  // After this the rectangle is not empty and lies inside the size given by the header, which the
  // pointer sums below rely on.
  if (left < 0 || top < 0 || right <= left || bottom <= top || static_cast<DWORD>(right) > h.width ||
      static_cast<DWORD>(bottom) > h.height) {
    return 0;
  }
  const DWORD width = static_cast<DWORD>(right - left), height = static_cast<DWORD>(bottom - top);
  const BYTE* palette = bitmap + kBitmapHeaderSize;
  const BYTE* rows = palette + h.paletteBytes;
  std::vector<BYTE> decoded;
  DWORD stride = h.stride;
  // The whole bitmap is decoded, as a row's start in run-length data is known only by reading what
  // comes before it. The decoded rows have no padding, so stride is replaced too: a 4-bit row of 5
  // pixels takes 3 bytes.
  if ((h.kind == kBitmap4 && h.compression == 2) || (h.kind == kBitmap8Palette && h.compression == 1)) {
    const bool four = h.kind == kBitmap4;
    stride = four ? (h.width + 1) / 2 : h.width;
    try {
      decoded.assign(static_cast<std::size_t>(stride) * h.height, 0);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    const bool ok = four ? JcDecodeRle4(rows, h.pixelBytes, h.width, h.height, stride, decoded.data())
                         : JcDecodeRle8(rows, h.pixelBytes, h.width, h.height, stride, decoded.data());
    if (!ok) return 0;
    // rows now points into decoded, which must therefore live until the image call at the end.
    rows = decoded.data();
  }
  // The pixels in the imaging module's form. Rows the module can read as
  // they are (8-bit, 24-bit blue or red first, and 1- and 4-bit ones whose
  // source rectangle starts on a byte) are handed over where they lie, so
  // a picture drawn into many bands is never converted whole for each;
  // only 1- and 4-bit rows that start inside a byte are shifted into a
  // block of their own.
  std::unique_ptr<BYTE[]> block;
  ImgPixels pixels{};
  DWORD entries = 0;
  const BYTE* first = rows + std::size_t{stride} * top;
  switch (h.kind) {
    case kBitmap1: case kBitmap4: {
      const DWORD bits = h.kind == kBitmap1 ? 1 : 4;
      entries = bits == 1 ? 2 : 16;
      const std::size_t leftBits = std::size_t{bits} * static_cast<DWORD>(left);
      // At 4 bits a left edge of 6 is bit 24, so the rows are used from byte 3; a left edge of 3
      // is bit 12 and needs the shifted copy.
      if (leftBits % 8 == 0) {
        pixels = ImgPixels{first + leftBits / 8, width, height, stride, bits};
        break;
      }
      const DWORD rowBytes = (bits * width + 7) / 8;
      try {
        // The block starts uninitialised; that is enough because CopyPixels writes all rowBytes
        // bytes of each row.
        block = std::make_unique_for_overwrite<BYTE[]>(static_cast<std::size_t>(rowBytes) * height);
      } catch (const std::bad_alloc&) {
        return 0;
      }
      for (DWORD y = 0; y < height; ++y) {
        CopyPixels(first + std::size_t{stride} * y, bits, static_cast<DWORD>(left), width,
                   block.get() + std::size_t{rowBytes} * y);
      }
      pixels = ImgPixels{block.get(), width, height, rowBytes, bits};
      break;
    }
    case kBitmap8Palette: case kBitmap8Grey:
      pixels = ImgPixels{first + left, width, height, stride, h.kind == kBitmap8Grey ? kImgGrey8 : 8};
      entries = h.kind == kBitmap8Grey ? 0 : 256;
      break;
    case kBitmap24: case kBitmap24RedFirst:
      pixels = ImgPixels{first + 3 * static_cast<std::size_t>(left), width, height, stride,
                         h.kind == kBitmap24 ? kImgBlueFirst24 : kImgRedFirst24};
      break;
    default:
      return 0;
  }
  if (entries > 0) {
    std::vector<BYTE> rgb(4 * entries, 0);
    // A short palette is filled up with zeros: 64 palette bytes give 16 entries, and the other 240
    // of an 8-bit bitmap stay 0. The first and third bytes of an entry change places, and the
    // fourth is sent as 0.
    const DWORD have = std::min(entries, h.paletteBytes / 4);
    for (DWORD i = 0; i < have; ++i) {
      rgb[4 * i] = palette[4 * i + 2];
      rgb[4 * i + 1] = palette[4 * i + 1];
      rgb[4 * i + 2] = palette[4 * i];
    }
    void* result = nullptr;
    if (!Ok(m->img.palette(entries, rgb.data(), &result, m->imaging))) return 0;
  }
  if (!SendCode(m, foreground)) return 0;
  return Ok(m->img.image(&pixels, x1, y1, x2 - x1, y2 - y1, m->imaging)) ? 1 : 0;
}

int OpImage16(JcJobContext* job, const BYTE* record, const BYTE* bitmap, const BYTE* source, const BYTE*,
              const BYTE*, const LONG* tile) {
  return Image(job, record, bitmap, source, tile, false);
}
int OpImage32(JcJobContext* job, const BYTE* record, const BYTE* bitmap, const BYTE* source, const BYTE*,
              const BYTE*, const LONG* tile) {
  return Image(job, record, bitmap, source, tile, true);
}

}  // namespace

// Pixels beyond the row are dropped, so an overlong run cannot spill into the next row. Only
// pixels named by the data are written; the caller clears out beforehand, as Image does.
bool JcDecodeRle8(const BYTE* data, std::size_t bytes, DWORD width, DWORD height, DWORD rowBytes, BYTE* out) {
  return DecodeRle(data, bytes, height, false, [&](DWORD x, DWORD y, DWORD v) {
    if (x < width && y < height && x < rowBytes) out[std::size_t{rowBytes} * y + x] = static_cast<BYTE>(v);
  });
}

// Two pixels share a byte, so each write keeps the other half: x 3 changes the low half of byte 1.
// v fits in four bits because DecodeRle has already split the byte.
bool JcDecodeRle4(const BYTE* data, std::size_t bytes, DWORD width, DWORD height, DWORD rowBytes, BYTE* out) {
  return DecodeRle(data, bytes, height, true, [&](DWORD x, DWORD y, DWORD v) {
    if (x >= width || y >= height || x / 2 >= rowBytes) return;
    BYTE& b = out[std::size_t{rowBytes} * y + x / 2];
    b = x % 2 == 0 ? static_cast<BYTE>((b & 0x0F) | (v << 4)) : static_cast<BYTE>((b & 0xF0) | v);
  });
}

// These declarations are written out by hand, so a changed parameter list in a definition must be
// changed here too, or the link fails.
void JcFillStateOps(JcOutputOps* ops);
void JcFillPathOps(JcOutputOps* ops);
void JcFillMarkOps(JcOutputOps* ops);

void JcFillDrawingOps(JcOutputOps* ops) {
  JcFillStateOps(ops);
  JcFillPathOps(ops);
  JcFillMarkOps(ops);
  ops->image16 = &OpImage16;
  ops->image32 = &OpImage32;
}
