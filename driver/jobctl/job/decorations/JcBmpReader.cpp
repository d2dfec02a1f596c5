/*
 * Checks a BMP held in memory and rewrites it as a packed bitmap: header, then palette or colour
 * masks, then rows. JcReadBmp reads the header fields, settles where palette and pixels lie, tests
 * those ranges against the size, and only then allocates and copies. Uncompressed rows come out
 * top row first, while run-length data is copied unchanged. A failure returns false with a reason
 * and leaves the output empty.
 */
#include "driver/jobctl/job/decorations/JcBmpReader.h"

#include <cstdint>
#include <cstring>

#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "platform/base/types/ByteOrder.h"

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint64_t kLargest = 0x7FFFFFFF;

// Returns false so that a check can report and leave in one statement; the caller may pass null
// for why.
bool Fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

WORD KindOfBits(WORD bits) {
  switch (bits) {
    case 1: return kBitmap1;
    case 4: return kBitmap4;
    case 8: return kBitmap8Palette;
    case 16: return kBitmap16Fields;
    case 24: return kBitmap24;
    // Stands for 32 bits alone, as JcReadBmp has turned away other depths before calling.
    default: return kBitmap32Fields;
  }
}

}  // namespace

bool JcReadBmp(const BYTE* bytes, std::size_t size, JcBmpPixels where, std::vector<BYTE>* packed, std::string* why) {
  packed->clear();
  // 14 + 12 = 26 bytes are enough to read the header size and all fields of the short header.
  if (size < kFileHeader + 12) return Fail(why, "shorter than a bitmap header");
  const BYTE* h = bytes + kFileHeader;
  const DWORD headerSize = LoadLE32(h);
  const bool core = headerSize == 12;
  // A long header must lie wholly inside the data, which covers the field reads below, up to byte
  // 36 of the header.
  if (!core && (headerSize < 40 || headerSize > size - kFileHeader)) return Fail(why, "unknown bitmap header size");
  std::int64_t width = 0, height = 0;
  WORD bits = 0;
  DWORD compression = 0, imageSize = 0, used = 0;
  if (core) {
    width = LoadLE16(h + 4);
    height = LoadLE16(h + 6);
    bits = LoadLE16(h + 10);
  } else {
    width = static_cast<LONG>(LoadLE32(h + 4));
    height = static_cast<LONG>(LoadLE32(h + 8));
    bits = LoadLE16(h + 14);
    compression = LoadLE32(h + 16);
    imageSize = LoadLE32(h + 20);
    used = LoadLE32(h + 32);
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(why, "unknown depth");
  // A negative height marks rows stored top first. The limits also keep the size arithmetic below
  // far from overflowing 64 bits.
  if (width <= 0 || height == 0 || width > 0x7FFF || height > 0x7FFF || height < -0x7FFF) {
    return Fail(why, "width or height out of range");
  }
  const bool rle = compression == 1 || compression == 2;
  const bool known = compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4) ||
                     (compression == 3 && (bits == 16 || bits == 32));
  if (!known) return Fail(why, "unknown compression");
  if (rle && height < 0) return Fail(why, "top-down run-length rows");
  const bool palette = bits <= 8;
  // The table may be shorter than the depth allows but not longer: at 4 bits, 16 entries pass and
  // 17 fail.
  if (palette && used > (1u << bits)) return Fail(why, "more colours than the depth holds");
  // Bytes of the palette in the file and in the packed bitmap.
  std::uint64_t entries = 0, fileEntryBytes = 4;
  DWORD paletteBytes = 0;
  if (core) {
    // The short header has no colour count, so the table is full: at 8 bits, 768 bytes in the file
    // become 1024 in the packed bitmap.
    entries = palette ? (1u << bits) : 0;
    fileEntryBytes = 3;
    paletteBytes = static_cast<DWORD>(4 * entries);
  } else if (palette) {
    entries = used ? used : (1u << bits);
    paletteBytes = static_cast<DWORD>(4 * entries);
  }
  // 16- and 32-bit rows carry their masks; plain rows get the ones their
  // layout implies.
  if (bits == 16 || bits == 32) paletteBytes = 12;
  // The masks of a long header (52 bytes and more) are inside it.
  const bool masksInHeader = compression == 3 && headerSize >= 52;
  // Masks inside a long header start 40 bytes into it, the same place, 54, where they follow a
  // 40-byte header.
  const std::uint64_t paletteAt = kFileHeader + (masksInHeader ? 40 : headerSize);
  const std::uint64_t filePalette = compression == 3 ? 12 : entries * fileEntryBytes;
  if (paletteAt + filePalette > size) return Fail(why, "palette passes the end of the file");
  // Rows are padded to four bytes: 33 pixels of 1 bit need 5 bytes and take 8.
  const std::uint64_t stride = ((std::uint64_t{bits} * static_cast<std::uint64_t>(width) + 7) / 8 + 3) & ~std::uint64_t{3};
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
  std::uint64_t pixelsAt = 0, pixelBytes = 0;
  if (where == JcBmpPixels::kFileOffset) {
    pixelsAt = LoadLE32(bytes + 10);
    // Masks inside the header are already counted in headerSize, so they are not added again.
    if (pixelsAt < kFileHeader + headerSize + (masksInHeader ? 0 : filePalette) || pixelsAt > size) {
      return Fail(why, "pixel offset inside the headers or past the end");
    }
    pixelBytes = size - pixelsAt;
  } else {
    pixelsAt = kFileHeader + headerSize + (masksInHeader ? 0 : filePalette);
    if (pixelsAt > size) return Fail(why, "pixels past the end");
    // Without a stated size, the pixels are taken to fill all rows.
    pixelBytes = imageSize ? imageSize : stride * rows;
    if (pixelBytes > size - pixelsAt) return Fail(why, "pixels past the end");
  }
  if (!rle) {
    if (stride * rows > pixelBytes) return Fail(why, "fewer pixel bytes than rows");
    // Drops whatever follows the last row. Run-length data keeps its length, as its size does not
    // follow from the dimensions.
    pixelBytes = stride * rows;
  }
  if (kBitmapHeaderSize + std::uint64_t{paletteBytes} + pixelBytes > kLargest) return Fail(why, "too large");
  try {
    // Filling with zeros matters: the palette loop writes three bytes of each entry and leaves the
    // fourth at 0.
    packed->assign(kBitmapHeaderSize + paletteBytes + pixelBytes, 0);
  } catch (const std::bad_alloc&) {
    return Fail(why, "out of memory");
  }
  // 16- and 32-bit output is marked 3 even for plain input, because masks are written in both
  // cases.
  const WORD packedCompression = static_cast<WORD>(bits == 16 || bits == 32 ? 3 : core ? 0 : compression);
  const JcBitmapHeader out{KindOfBits(bits), packedCompression, static_cast<DWORD>(width),
                           static_cast<DWORD>(rows), static_cast<DWORD>(stride), paletteBytes,
                           static_cast<DWORD>(pixelBytes), 0};
  out.Write(packed->data());
  BYTE* to = packed->data() + kBitmapHeaderSize;
  if (compression == 3) {
    std::memcpy(to, bytes + paletteAt, 12);
  } else if (bits == 16) {
    // Plain 16-bit pixels hold five bits per colour, with the top bit unused.
    StoreLE32(to, 0x7C00);
    StoreLE32(to + 4, 0x03E0);
    StoreLE32(to + 8, 0x001F);
  } else if (bits == 32) {
    StoreLE32(to, 0xFF0000);
    StoreLE32(to + 4, 0xFF00);
    StoreLE32(to + 8, 0xFF);
  } else {
    for (std::uint64_t i = 0; i < entries; ++i) {
      const BYTE* e = bytes + paletteAt + i * fileEntryBytes;
      to[4 * i] = e[0];
      to[4 * i + 1] = e[1];
      to[4 * i + 2] = e[2];
    }
  }
  BYTE* pixels = to + paletteBytes;
  const BYTE* from = bytes + pixelsAt;
  // Run-length rows vary in length and cannot be swapped by stride; top-down rows are already in
  // the wanted order.
  if (rle || height < 0) {
    std::memcpy(pixels, from, static_cast<std::size_t>(pixelBytes));
  } else {
    for (std::uint64_t y = 0; y < rows; ++y) {
      // Turns bottom-up rows over: of three rows, output row 0 comes from file row 2.
      std::memcpy(pixels + y * stride, from + (rows - 1 - y) * stride, static_cast<std::size_t>(stride));
    }
  }
  return true;
}
