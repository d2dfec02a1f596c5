/*
 * Answers questions about a packed DIB straight from its header bytes and turns such bitmaps into
 * GDI objects. The small readers at the top pick field offsets by header size, and the public
 * functions build on them, so the choice of layout stays in one place. LoadResourceBitmap goes
 * from resource lookup through a size and format check to a device bitmap, creating the sheet
 * state's palette on the way if there is none yet. Later calls with the same state reuse that
 * palette.
 */
#include "driver/ui/sheetsupport/drawing/DibUtilities.h"

#include <vector>

#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/resources/ResourceAccess.h"
#include "platform/system/resources/ResourceTypes.h"

namespace {

const BYTE* Bytes(const void* header) { return static_cast<const BYTE*>(header); }
DWORD HeaderSize(const void* header) { return LoadLE32(Bytes(header)); }
bool IsCore(const void* header) { return HeaderSize(header) == sizeof(BITMAPCOREHEADER); }
// The bit count sits at byte 10 after the core header's 16-bit width and height, but at byte 14
// after the 32-bit ones.
WORD BitCount(const void* header) { return LoadLE16(Bytes(header) + (IsCore(header) ? 10 : 14)); }
DWORD ClrUsed(const void* header) { return IsCore(header) ? 0 : LoadLE32(Bytes(header) + 32); }
DWORD Compression(const void* header) { return IsCore(header) ? 0 : LoadLE32(Bytes(header) + 16); }

}  // namespace

DWORD GetDibColorCount(const void* header) {
  if (const DWORD used = ClrUsed(header)) return used;
  switch (BitCount(header)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

LONG GetDibWidth(const void* header) {
  return IsCore(header) ? LoadLE16(Bytes(header) + 4) : static_cast<LONG>(LoadLE32(Bytes(header) + 4));
}

LONG GetDibHeight(const void* header) {
  const LONG height = IsCore(header) ? LoadLE16(Bytes(header) + 6) : static_cast<LONG>(LoadLE32(Bytes(header) + 8));
  return height < 0 ? -height : height;
}

DWORD GetDibColorTableSize(const void* header) {
  const WORD bits = BitCount(header);
  // BI_BITFIELDS stores three 4-byte channel masks where a colour table would be, hence 12 bytes.
  if ((bits == 16 || bits == 32) && Compression(header) == BI_BITFIELDS) return 12;
  if (const DWORD used = ClrUsed(header)) return used * 4;
  switch (bits) {
    case 1: return 8;
    case 4: return 64;
    case 8: return 1024;
    default: return 0;
  }
}

// The pixels follow the header and its table: an 8-bit DIB with a 40-byte header and biClrUsed 0
// has them at 40 + 1024 = 1064.
const BYTE* GetDibBits(const void* header) { return Bytes(header) + HeaderSize(header) + GetDibColorTableSize(header); }

HPALETTE CreateDibPalette(const void* header) {
  if (HeaderSize(header) != sizeof(BITMAPINFOHEADER)) return nullptr;
  const WORD bits = BitCount(header);
  DWORD entries = ClrUsed(header);
  if (!entries) entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  if (entries == 0 && bits < 16) return nullptr;
  const DWORD count = entries ? entries : 256;
  // LOGPALETTE is a 4-byte head followed by 4 bytes for each entry.
  std::vector<BYTE> block(4 + 4 * static_cast<size_t>(count));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  const BYTE* table = Bytes(header) + sizeof(BITMAPINFOHEADER);
  for (DWORD i = 0; i < count; ++i) {
    PALETTEENTRY& e = palette->palPalEntry[i];
    if (entries) {
      // The DIB table stores blue, green, red, while a palette entry wants red first.
      e = {table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
    } else {
      // Without a table, the index itself is split into 8 reds, 8 greens and 4 blues: 77 gives red
      // 5 * 32 = 160, green 1 * 32 = 32, blue 1 * 64 = 64.
      e = {static_cast<BYTE>((i % 8) * 32), static_cast<BYTE>(((i / 8) % 8) * 32), static_cast<BYTE>((i / 64) * 64), 0};
    }
  }
  return CreatePalette(palette);
}

// On success the caller owns the bitmap. Later failures leave it null, but a bad argument returns
// before the output is touched.
BOOL LoadResourceBitmap(SheetContext* context, UINT bitmapId, HBITMAP* bitmap, HDC dc) {
  if (!bitmap || !context || !context->resources) return 0;
  *bitmap = nullptr;
  UiResourceServices* resources = context->resources;
  HRSRC found = resources->FindResource(bitmapId, RT_BITMAP);
  HGLOBAL loaded = found ? resources->LoadResource(found) : nullptr;
  const auto* header = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  const DWORD size = found ? SizeofResource(resources->BitmapModule(), found) : 0;
  // The resource bitmaps are 8-bit DIBs with a whole 256-entry table.
  if (!header || size < sizeof(BITMAPINFOHEADER) + 1024 || HeaderSize(header) != sizeof(BITMAPINFOHEADER) ||
      BitCount(header) != 8)
    return 0;
  SheetState* state = context->state;
  if (state && !state->sharedPalette) state->sharedPalette = CreateDibPalette(header);
  HPALETTE previous = state && state->sharedPalette ? SelectPalette(dc, state->sharedPalette, FALSE) : nullptr;
  if (previous) RealizePalette(dc);
  *bitmap = CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER*>(header), CBM_INIT,
                           header + sizeof(BITMAPINFOHEADER) + 1024, reinterpret_cast<const BITMAPINFO*>(header),
                           DIB_RGB_COLORS);
  // The caller's palette goes back into the DC, because the shared one must stay deselected to be
  // deletable later.
  if (previous) SelectPalette(dc, previous, FALSE);
  return *bitmap ? 1 : 0;
}
