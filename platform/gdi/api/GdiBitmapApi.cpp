// Bitmap objects and their bits.
#include <algorithm>
#include <climits>
#include <cstring>

#include <cairo.h>

#include "platform/base/types/WinError.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/bitmaps/DibPixels.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObjectTable.h"

namespace {

// A bitmap larger than any image surface fails to be made.
HBITMAP AddBitmap(std::unique_ptr<BitmapObject> bitmap) {
  // The bitmap arrives by ownership, so on this path it is destroyed on return and the caller
  // needs no clean-up.
  if (!bitmap->Valid()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Ownership passes to the object table, and from here on the bitmap is reached by its handle.
  return static_cast<HBITMAP>(GdiObjectTable::Instance().Add(std::move(bitmap)));
}

// Device-dependent rows: monochrome bitmaps 1 bit per pixel in 16-bit
// aligned rows, colour bitmaps 4 bytes per pixel (blue, green, red, 0).
LONG DdbRowBytes(const BitmapObject& bitmap) {
  // For a width of 17, monochrome gives (17 + 15) / 16 = 2 words, or 4 bytes, and colour gives 68
  // bytes.
  return bitmap.IsMonochrome() ? ((bitmap.Width() + 15) / 16) * 2 : bitmap.Width() * 4;
}

// Copies whole rows from the top and stops at the first one the buffer cannot fill: with 40-byte
// rows and 100 bytes, rows 0 and 1 are written and the rest stay as they were.
void WriteDdbBits(BitmapObject& bitmap, const BYTE* bits, size_t size) {
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
  // otherwise it may work from stale contents. SyncToDib comes last so that it sees the finished
  // pixels.
  cairo_surface_flush(bitmap.Surface());
  const LONG rowBytes = DdbRowBytes(bitmap);
  for (int y = 0; y < bitmap.Height() && static_cast<size_t>((y + 1) * rowBytes) <= size; ++y) {
    uint32_t* row = bitmap.Pixels() + static_cast<size_t>(y) * bitmap.StridePixels();
    const BYTE* src = bits + static_cast<size_t>(y) * rowBytes;
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (bitmap.IsMonochrome()) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it by 5. A set bit
        // becomes white, a clear one black.
        row[x] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? 0x00FFFFFFu : 0;
      } else {
        // Pixels are held as 0x00RRGGBB; the fourth source byte is not read and the top byte stays
        // zero.
        row[x] = (src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16)) & 0x00FFFFFFu;
      }
    }
  }
  cairo_surface_mark_dirty(bitmap.Surface());
  bitmap.SyncToDib();
}

std::vector<RGBQUAD> ColorsFor(const BitmapObject& bitmap, WORD bitCount) {
  // A DIB section's own colours are used when the depth asked for is its own, since its indices
  // refer to that table. Any other depth gets the default colours.
  if (bitmap.IsDibSection() && bitmap.DibHeader().biBitCount == bitCount && !bitmap.DibColors().empty()) {
    return bitmap.DibColors();
  }
  return DefaultDibColors(bitCount);
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  // An empty size answers the shared stock bitmap rather than failing; no new object is made.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(GdiObjectTable::Instance().StockBitmap());
  // Two depths are kept: 1 stays monochrome and any other request becomes 32.
  auto bitmap = std::make_unique<BitmapObject>(width, height, static_cast<WORD>(bitsPixel == 1 ? 1 : 32));
  // The caller's bits are read for depths 1 and 32, the two row layouts that WriteDdbBits
  // understands.
  if (bitmap->Valid() && bits && (bitsPixel == 1 || bitsPixel == 32)) {
    WriteDdbBits(*bitmap, static_cast<const BYTE*>(bits),
                 static_cast<size_t>(DdbRowBytes(*bitmap)) * static_cast<size_t>(height));
  }
  return AddBitmap(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (!dc || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return static_cast<HBITMAP>(GdiObjectTable::Instance().StockBitmap());
  // A memory context makes bitmaps like the one it holds: a new memory
  // context still holds its monochrome stock bitmap.
  WORD bits = 32;
  if (dc->IsMemory()) {
    BitmapObject* current = dc->SelectedBitmap();
    if (current && current->IsMonochrome()) bits = 1;
  }
  return AddBitmap(std::make_unique<BitmapObject>(width, height, bits));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  // Cleared before the checks, so each early return leaves the caller with null and not an old
  // pointer.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  WORD bpp = h.biBitCount;
  // Unlike CreateBitmap, an empty size is refused. INT_MIN is refused because its negation below
  // does not fit in the type.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT_MIN ||
      (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) {
    return nullptr;
  }
  std::vector<RGBQUAD> colors;
  if (bpp <= 8) {
    DWORD n = DibPaletteEntries(h);
    if (usage == DIB_RGB_COLORS) {
      // The caller's header must be followed by n colours; they are copied, so the caller's table
      // need not outlive the call.
      colors.assign(info->bmiColors, info->bmiColors + n);
    } else {
      colors = DefaultDibColors(bpp);
      // Cuts the default table to the n colours the header asks for, or fills it up with zero
      // entries.
      colors.resize(n);
    }
  }
  // A negative height means rows stored top down. The bitmap gets the plain size, while the header
  // kept with the section retains the sign.
  LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  auto bitmap = std::make_unique<BitmapObject>(h.biWidth, height, bpp);
  // Goes through AddBitmap to set the error code, and returns before any section is set up on an
  // unusable bitmap.
  if (!bitmap->Valid()) return AddBitmap(std::move(bitmap));
  BITMAPINFOHEADER header = h;
  header.biCompression = BI_RGB;
  // Must come before the move on the next statement, which leaves colors without its contents.
  header.biClrUsed = static_cast<DWORD>(colors.size());
  bitmap->MakeDibSection(header, std::move(colors));
  bitmap->SyncFromDib();
  // Read before the move empties the pointer. The bitmap object itself stays where it is, so the
  // address holds after it enters the table.
  if (bits) *bits = bitmap->DibBits();
  return AddBitmap(std::move(bitmap));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header) return nullptr;
  if (header->biHeight == INT_MIN) return nullptr;
  LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  // The header gives the size and the context the depth; without a context the bitmap is 32 bits
  // deep.
  HBITMAP result = hdc ? CreateCompatibleBitmap(hdc, header->biWidth, height)
                       : CreateBitmap(header->biWidth, height, 1, 32, nullptr);
  if (result && (init & CBM_INIT) && bits && info) {
    SetDIBits(hdc, result, 0, static_cast<UINT>(height), bits, info, usage);
  }
  return result;
}

int GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  (void)usage;
  BitmapObject* bitmap = GdiFind<BitmapObject>(handle);
  // A null context is accepted, but one that is given must be a live handle.
  if (!bitmap || !info || (hdc && !DcFromHandle(hdc))) return 0;
  // The caller may have written straight into a DIB section's rows, so these are brought into the
  // pixels before anything is read.
  bitmap->SyncFromDib();
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Asked only for the format: the bitmap's own.
    h.biWidth = bitmap->Width();
    h.biHeight = bitmap->Height();
    h.biPlanes = 1;
    h.biBitCount = bitmap->BitsPixel();
    h.biCompression = BI_RGB;
    h.biSizeImage = DibRowBytes(h.biWidth, h.biBitCount) * static_cast<DWORD>(bitmap->Height());
    return 1;
  }
  WORD bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  const int width = bitmap->Width();
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // The header may claim more or fewer rows than the bitmap has; copying is limited to the smaller
  // number.
  const int rows = static_cast<int>(std::min<LONG>(height, bitmap->Height()));
  std::vector<RGBQUAD> colors;
  if (bpp <= 8) {
    colors = bitmap->IsMonochrome() && bpp == 1 ? DefaultDibColors(1) : ColorsFor(*bitmap, bpp);
    // The info block must have room behind its header for the whole colour table, even when bits
    // is null.
    std::memcpy(info->bmiColors, colors.data(), colors.size() * sizeof(RGBQUAD));
    h.biClrUsed = 0;
  }
  // The bitmap's width replaces whatever the caller put here, so the buffer must be sized by the
  // biSizeImage worked out below.
  h.biWidth = width;
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  h.biSizeImage = DibRowBytes(width, bpp) * static_cast<DWORD>(height);
  if (!bits) return static_cast<int>(height);
  if (start >= static_cast<UINT>(rows)) return 0;
  // The check above guarantees start < rows, so this unsigned subtraction cannot wrap round.
  const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(rows) - start));
  const bool bottomUp = h.biHeight > 0;
  // Scan lines of a bottom-up DIB count from the bottom row.
  const int firstRow = bottomUp ? rows - static_cast<int>(start) - count : static_cast<int>(start);
  const uint32_t* pixels = bitmap->Pixels() + static_cast<size_t>(firstRow) * bitmap->StridePixels();
  EncodeDibRows(pixels, bitmap->StridePixels(), width, count, bpp, bottomUp, colors, bits);
  return count;
}

int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  BitmapObject* bitmap = GdiFind<BitmapObject>(handle);
  if (!bitmap || !info || !bits) return 0;
  const BITMAPINFOHEADER& full = info->bmiHeader;
  const bool bottomUp = full.biHeight > 0;
  const LONG height = bottomUp ? full.biHeight : -full.biHeight;
  BITMAPINFOHEADER part = full;
  // The buffer holds just the lines passed, so the decoder is given a header of that height. The
  // sign is kept, since it tells the decoder the row order.
  part.biHeight = bottomUp ? static_cast<LONG>(lines) : -static_cast<LONG>(lines);
  std::vector<uint32_t> pixels;
  // Decoding goes to a separate buffer, so input that fails leaves the bitmap untouched.
  if (!DecodeDib(part, info->bmiColors, bits, usage, nullptr, pixels)) return 0;
  // Rows and columns outside the copied area keep their present contents, so direct writes to a
  // section have to be picked up before SyncToDib writes back.
  bitmap->SyncFromDib();
  cairo_surface_flush(bitmap->Surface());
  const int rows = static_cast<int>(std::min<LONG>(height, bitmap->Height()));
  const int width = std::min<int>(full.biWidth, bitmap->Width());
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    // Row i of the decoded part (top down) is scan line start + (lines-1-i)
    // of a bottom-up DIB, start + i of a top-down one.
    int scan = static_cast<int>(bottomUp ? start + (lines - 1 - i) : start + i);
    int row = bottomUp ? rows - 1 - scan : scan;
    if (row < 0 || row >= bitmap->Height()) continue;
    std::memcpy(bitmap->Pixels() + static_cast<size_t>(row) * bitmap->StridePixels(),
                pixels.data() + static_cast<size_t>(i) * full.biWidth, static_cast<size_t>(width) * 4);
    ++copied;
  }
  cairo_surface_mark_dirty(bitmap->Surface());
  bitmap->SyncToDib();
  return copied;
}

LONG GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
  BitmapObject* bitmap = GdiFind<BitmapObject>(handle);
  if (!bitmap) return 0;
  bitmap->SyncFromDib();
  const LONG rowBytes = DdbRowBytes(*bitmap);
  const LONG total = rowBytes * bitmap->Height();
  if (!bits) return total;
  cairo_surface_flush(bitmap->Surface());
  BYTE* out = static_cast<BYTE*>(bits);
  LONG written = 0;
  // Gives out whole rows: the loop ends when the next one would not fit in size.
  for (int y = 0; y < bitmap->Height() && written + rowBytes <= size; ++y) {
    const uint32_t* row = bitmap->Pixels() + static_cast<size_t>(y) * bitmap->StridePixels();
    BYTE* dst = out + written;
    // Needed because monochrome pixels are set with OR, and so that the padding at the row's end
    // is zero.
    std::memset(dst, 0, static_cast<size_t>(rowBytes));
    for (int x = 0; x < bitmap->Width(); ++x) {
      if (bitmap->IsMonochrome()) {
        // Any pixel that is not pure black becomes a set bit.
        if (row[x] & 0x00FFFFFFu) dst[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
      } else {
        uint32_t p = row[x] & 0x00FFFFFFu;
        std::memcpy(dst + 4 * x, &p, 4);
      }
    }
    written += rowBytes;
  }
  return written;
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
  BitmapObject* bitmap = GdiFind<BitmapObject>(handle);
  if (!bitmap || !bits) return 0;
  // Rows the given size does not reach keep their pixels.
  WriteDdbBits(*bitmap, static_cast<const BYTE*>(bits), size);
  return static_cast<LONG>(std::min<size_t>(size, static_cast<size_t>(DdbRowBytes(*bitmap)) * bitmap->Height()));
}
