// Creating, inspecting and deleting drawing objects.
#include <cstddef>
#include <cstring>

#include "platform/base/types/WinError.h"
#include "platform/gdi/bitmaps/DibPixels.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObjectTable.h"

namespace {

// Gives the finished object to the table, which owns it from here on, and casts the new untyped
// handle to the caller's handle type. Each creator fills its object completely before this call,
// because the handle can be looked up as soon as it is added.
template <class T, class Handle>
Handle AddObject(std::unique_ptr<T> object) {
  return static_cast<Handle>(GdiObjectTable::Instance().Add(std::move(object)));
}

// The size rules of GetObject for fixed records: a null buffer asks for the full size, a short
// buffer receives the leading bytes that fit, and a zero or negative size copies nothing and
// returns 0. With a 16-byte record and size 10, 10 bytes are copied and 10 is returned.
int CopyOut(const void* record, int recordSize, int size, void* buffer) {
  if (!buffer) return recordSize;
  int n = size < recordSize ? size : recordSize;
  if (n <= 0) return 0;
  std::memcpy(buffer, record, static_cast<size_t>(n));
  return n;
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  DWORD s = static_cast<DWORD>(style);
  // The cast to unsigned turns a negative style into a huge value, so this one comparison rejects
  // both ends. PS_USERSTYLE lies above PS_INSIDEFRAME and is rejected too, since this call has no
  // way to pass dash lengths.
  if (s > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_unique<PenObject>();
  pen->style = s;
  // A negative width is stored as 0, the thinnest line, rather than refused.
  pen->width = width < 0 ? 0 : width;
  pen->color = color;
  return AddObject<PenObject, HPEN>(std::move(pen));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  // The width of a LOGPEN is a POINT of which only x counts; y is ignored.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

// Makes an extended pen, which keeps the whole style word and the brush's style, colour and hatch.
// A null brush returns null without setting an error code, while a bad combination of style, width
// and lengths sets one.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  DWORD kind = style & PS_STYLE_MASK;
  // Cosmetic pens are one pixel wide; user styles need their lengths.
  if ((!geometric && width != 1) || (kind == PS_USERSTYLE && (styleCount == 0 || !styles)) ||
      (kind != PS_USERSTYLE && styleCount != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_unique<PenObject>();
  // Changes the object type to OBJ_EXTPEN as well as the flag, so GetObjectType and GetObject
  // agree on what this pen is.
  pen->MarkExtended();
  pen->style = style;
  pen->width = static_cast<LONG>(width);
  pen->color = brush->lbColor;
  pen->brushStyle = brush->lbStyle;
  pen->brushHatch = brush->lbHatch;
  // The lengths are copied, so the caller's array need not outlive the call.
  if (kind == PS_USERSTYLE) pen->userStyle.assign(styles, styles + styleCount);
  return AddObject<PenObject, HPEN>(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_SOLID;
  brush->color = color;
  return AddObject<BrushObject, HBRUSH>(std::move(brush));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // Checked before the object is made, so a stored hatch is in the range HS_HORIZONTAL to
  // HS_DIAGCROSS.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_HATCHED;
  brush->color = color;
  brush->hatch = static_cast<ULONG_PTR>(hatch);
  return AddObject<BrushObject, HBRUSH>(std::move(brush));
}

// Copies the bitmap's pixels into the brush, so later drawing on the bitmap, or deleting it, does
// not change the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObject* source = GdiFind<BitmapObject>(bitmap);
  if (!source) return nullptr;
  // For a DIB section, the caller may have written to its bits directly; without this the tile
  // would be taken from an outdated surface. Other bitmaps are unaffected.
  source->SyncFromDib();
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_PATTERN;
  brush->tileWidth = source->Width();
  brush->tileHeight = source->Height();
  // True only for one-bit bitmaps that are not DIB sections. A one-bit DIB section has its own
  // colour table, so its tile keeps those colours instead of taking the context's text and
  // background colours.
  brush->monochromeTile = source->IsMonochrome();
  const uint32_t* px = source->Pixels();
  for (int y = 0; y < source->Height(); ++y) {
    // Rows are addressed by the surface's stride, which can be wider than the bitmap, while the
    // tile is packed without gaps. The mask clears the unused top byte of each pixel.
    const uint32_t* row = px + static_cast<size_t>(y) * source->StridePixels();
    for (int x = 0; x < source->Width(); ++x) brush->tile.push_back(row[x] & 0x00FFFFFFu);
  }
  return AddObject<BrushObject, HBRUSH>(std::move(brush));
}

// Reads one continuous block: the header, then the colour table, then the pixel rows. The brush
// keeps both the decoded tile for painting and a copy of the block for GetObject.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (!packedDib) return nullptr;
  BITMAPINFOHEADER header;
  // Copied out rather than read through a cast pointer, because the caller's block need not be
  // aligned for the structure.
  std::memcpy(&header, packedDib, sizeof header);
  // The table starts after biSize bytes, not after the size of the structure read above, so longer
  // header versions are skipped correctly.
  const BYTE* table = static_cast<const BYTE*>(packedDib) + header.biSize;
  // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of four-byte colours, so
  // each entry takes 2 bytes; 16 entries take 32 bytes rather than 64.
  DWORD tableBytes = usage == DIB_PAL_COLORS ? DibPaletteEntries(header) * 2 : DibColorTableBytes(header);
  const BYTE* bits = table + tableBytes;
  std::vector<uint32_t> pixels;
  if (!DecodeDib(header, table, bits, usage, nullptr, pixels)) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_DIBPATTERNPT;
  // The colour field carries the usage for this style. GetObject reports it as lbColor, and
  // CreateBrushIndirect passes lbColor back as the usage, so a record read from the brush can
  // recreate it.
  brush->color = usage;
  brush->tileWidth = header.biWidth;
  // A negative height marks rows stored top down; the tile needs only the number of rows.
  brush->tileHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  brush->tile = std::move(pixels);
  LONG rows = brush->tileHeight;
  // Size of the whole block. An 8 by 8 one-bit DIB with a 40-byte header and two colours takes 40
  // + 8 + 4 * 8 = 80 bytes, as each row is padded to 4 bytes.
  size_t total = header.biSize + tableBytes + DibRowBytes(header.biWidth, header.biBitCount) * static_cast<size_t>(rows);
  const BYTE* start = static_cast<const BYTE*>(packedDib);
  brush->packedDib.assign(start, start + total);
  return AddObject<BrushObject, HBRUSH>(std::move(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  // The meaning of lbHatch depends on the style: a hatch index, a bitmap handle or a pointer to a
  // packed DIB. Styles not listed return null.
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // Hands out the shared stock brush instead of a new one. Callers may still pass it to
    // DeleteObject, which leaves stock objects alone.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
    default: return nullptr;
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto object = std::make_unique<FontObject>();
  object->logFont = *font;
  return AddObject<FontObject, HFONT>(std::move(object));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  LOGFONTW wide = LogFontAToW(*font);
  return CreateFontIndirectW(&wide);
}

namespace {

// Fills everything but the face name, which stays all zero. The two CreateFont variants write the
// name afterwards and rely on those zeros for its terminator.
LOGFONTW LogFontOf(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                   DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                   DWORD pitchAndFamily) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  // The style flags are true for any non-zero value.
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  font.lfStrikeOut = strikeOut ? 1 : 0;
  font.lfCharSet = static_cast<BYTE>(charSet);
  font.lfOutPrecision = static_cast<BYTE>(outPrecision);
  font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  font.lfQuality = static_cast<BYTE>(quality);
  font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  return font;
}

}  // namespace

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW font = LogFontOf(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                            outPrecision, clipPrecision, quality, pitchAndFamily);
  // Stops one short of the array, so a name of 40 characters is cut to 31 and the last element
  // remains the terminator. A null face leaves the name empty.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&font);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA narrow{};
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) narrow.lfFaceName[i] = face[i];
  LOGFONTW font = LogFontOf(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                            outPrecision, clipPrecision, quality, pitchAndFamily);
  // Only the face name depends on the character width, so it alone goes through the narrow record
  // and its conversion; the other fields are already in place.
  std::memcpy(font.lfFaceName, LogFontAToW(narrow).lfFaceName, sizeof font.lfFaceName);
  return CreateFontIndirectW(&font);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // 0x300 is the one version accepted in a LOGPALETTE; a null pointer or another version returns
  // null.
  if (!palette || palette->palVersion != 0x300) return nullptr;
  auto object = std::make_unique<PaletteObject>();
  object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return AddObject<PaletteObject, HPALETTE>(std::move(object));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  PaletteObject* object = GdiFind<PaletteObject>(palette);
  if (!object) return 0;
  UINT size = static_cast<UINT>(object->entries.size());
  // Without a buffer the answer is the total number of entries, whatever start and count say.
  if (!entries) return size;
  if (start >= size) return 0;
  // The check above keeps size - start from wrapping below zero, and comparing against the
  // remainder avoids overflow in start + count. With 20 entries, start 18 and count 5, two entries
  // are copied.
  UINT n = count < size - start ? count : size - start;
  std::memcpy(entries, object->entries.data() + start, n * sizeof(PALETTEENTRY));
  return n;
}

HGDIOBJ GetStockObject(int index) { return GdiObjectTable::Instance().Stock(index); }

// Device contexts are refused here and set an error code, as does an unknown handle. For other
// objects TRUE does not mean the object is gone: stock objects stay, and selected ones only get
// marked, to be destroyed later by GdiReleaseSelection.
BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = GdiObjectTable::Instance().Find(handle);
  if (!object || object->Type() == OBJ_DC || object->Type() == OBJ_MEMDC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object->IsStock()) return TRUE;
  if (object->selectCount > 0) {
    // Destroyed when the last context that has it selected lets it go.
    object->deletePending = true;
    return TRUE;
  }
  GdiObjectTable::Instance().Destroy(handle);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  GdiObject* object = GdiObjectTable::Instance().Find(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->Type();
}

// Only tells whether the handle exists; no state of the object is reset.
BOOL UnrealizeObject(HGDIOBJ handle) { return GdiObjectTable::Instance().Find(handle) != nullptr; }

namespace {

// Finds the object's kind by trying each class in turn and builds the matching record for CopyOut.
// Kinds without a branch, such as regions, return 0, as does an unknown handle.
int GetObjectCommon(HGDIOBJ handle, int size, void* buffer, bool wide) {
  GdiObject* object = GdiObjectTable::Instance().Find(handle);
  if (!object) return 0;
  if (auto* pen = dynamic_cast<PenObject*>(object)) {
    if (pen->extended) {
      // The length reported covers the fixed part plus 4 bytes for each dash length, so three
      // lengths add 12. The working buffer is never smaller than the structure, though a pen
      // without lengths reports fewer bytes than that.
      int bytes = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + 4 * pen->userStyle.size());
      std::vector<BYTE> record(static_cast<size_t>(bytes) < sizeof(EXTLOGPEN) ? sizeof(EXTLOGPEN) : bytes);
      EXTLOGPEN head{};
      head.elpPenStyle = pen->style;
      head.elpWidth = static_cast<DWORD>(pen->width);
      head.elpBrushStyle = pen->brushStyle;
      head.elpColor = pen->color;
      head.elpHatch = pen->brushHatch;
      head.elpNumEntries = static_cast<DWORD>(pen->userStyle.size());
      std::memcpy(record.data(), &head, offsetof(EXTLOGPEN, elpStyleEntry));
      if (!pen->userStyle.empty()) {
        std::memcpy(record.data() + offsetof(EXTLOGPEN, elpStyleEntry), pen->userStyle.data(),
                    4 * pen->userStyle.size());
      }
      return CopyOut(record.data(), bytes, size, buffer);
    }
    LOGPEN record{pen->style, POINT{pen->width, 0}, pen->color};
    return CopyOut(&record, sizeof record, size, buffer);
  }
  if (auto* brush = dynamic_cast<BrushObject*>(object)) {
    LOGBRUSH record{brush->style, brush->color, brush->hatch};
    if (brush->style == BS_DIBPATTERNPT && !brush->packedDib.empty()) {
      // Points into the brush's own copy of the DIB, so the address is valid only while the brush
      // exists.
      record.lbHatch = reinterpret_cast<ULONG_PTR>(brush->packedDib.data());
    }
    return CopyOut(&record, sizeof record, size, buffer);
  }
  if (auto* font = dynamic_cast<FontObject*>(object)) {
    // Fonts are the only kind whose record differs between the W and A calls; the narrow form is
    // converted from the stored wide one.
    if (wide) return CopyOut(&font->logFont, sizeof(LOGFONTW), size, buffer);
    LOGFONTA narrow = LogFontWToA(font->logFont);
    return CopyOut(&narrow, sizeof narrow, size, buffer);
  }
  if (auto* palette = dynamic_cast<PaletteObject*>(object)) {
    // A palette answers just its entry count as a 16-bit value; the colours come from
    // GetPaletteEntries.
    WORD count = static_cast<WORD>(palette->entries.size());
    return CopyOut(&count, sizeof count, size, buffer);
  }
  if (auto* bitmap = dynamic_cast<BitmapObject*>(object)) {
    BITMAP bm{};
    bm.bmWidth = bitmap->Width();
    bm.bmHeight = bitmap->Height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = bitmap->BitsPixel();
    // Device-dependent bitmaps report rows padded to 16 bits; DIB sections
    // their DIB rows.
    bm.bmWidthBytes = bitmap->IsDibSection()
                          ? static_cast<LONG>(DibRowBytes(bm.bmWidth, bm.bmBitsPixel))
                          : ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
    bm.bmBits = bitmap->DibBits();
    // The longer record is given only when the buffer can hold all of it. A size query with a null
    // buffer therefore gets the size of BITMAP, even for a DIB section.
    if (bitmap->IsDibSection() && buffer && size >= static_cast<int>(sizeof(DIBSECTION))) {
      DIBSECTION ds{};
      ds.dsBm = bm;
      ds.dsBmih = bitmap->DibHeader();
      return CopyOut(&ds, sizeof ds, size, buffer);
    }
    return CopyOut(&bm, sizeof bm, size, buffer);
  }
  return 0;
}

}  // namespace

int GetObjectW(HGDIOBJ handle, int size, void* buffer) { return GetObjectCommon(handle, size, buffer, true); }
int GetObjectA(HGDIOBJ handle, int size, void* buffer) { return GetObjectCommon(handle, size, buffer, false); }
