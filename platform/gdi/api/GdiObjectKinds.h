#pragma once
// The drawing objects behind the handles: pens, brushes, fonts, palettes,
// regions and bitmaps. Each is owned by the object table (GdiObjectTable);
// callers reach them through their handles.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/GdiRecords.h"
#include "platform/gdi/api/LogFont.h"
#include "platform/gdi/regions/Region.h"

typedef struct _cairo_surface cairo_surface_t;
class DeviceContext;

class GdiObject {
 public:
  explicit GdiObject(DWORD type) : m_type(type) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  // OBJ_PEN, OBJ_EXTPEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL,
  // OBJ_DC or OBJ_MEMDC.
  DWORD Type() const { return m_type; }
  bool IsStock() const { return m_stock; }
  void MarkStock() { m_stock = true; }

  // Selection bookkeeping: an object deleted while a device context still
  // has it selected is destroyed when the last context lets it go.
  int selectCount = 0;
  bool deletePending = false;

 protected:
  DWORD m_type;

 private:
  bool m_stock = false;
};

class PenObject : public GdiObject {
 public:
  PenObject() : GdiObject(OBJ_PEN) {}
  DWORD style = PS_SOLID;      // the full style word (type, caps, joins, style)
  LONG width = 0;              // logical units; 0 is the thinnest line
  COLORREF color = 0;
  bool extended = false;       // made by ExtCreatePen (GetObject answers EXTLOGPEN)
  UINT brushStyle = BS_SOLID;  // the brush of an extended pen
  ULONG_PTR brushHatch = 0;
  std::vector<DWORD> userStyle;
  void MarkExtended() {
    extended = true;
    m_type = OBJ_EXTPEN;
  }
};

class BrushObject : public GdiObject {
 public:
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  // Pattern brushes: the tile in device pixels (0x00RRGGBB, rows top down).
  // A monochrome tile paints its black pixels in the text colour and its
  // white pixels in the background colour of the context.
  int tileWidth = 0;
  int tileHeight = 0;
  std::vector<uint32_t> tile;
  bool monochromeTile = false;
  // GetObject of a DIB pattern brush answers the packed DIB it was made of.
  std::vector<BYTE> packedDib;
};

// A logical font. The text layer matches it on first use and keeps what it
// made in realized, released with releaseRealized when the font goes.
class FontObject : public GdiObject {
 public:
  FontObject() : GdiObject(OBJ_FONT) {}
  ~FontObject() override {
    if (realized && releaseRealized) releaseRealized(realized);
  }
  LOGFONTW logFont{};
  void* realized = nullptr;
  void (*releaseRealized)(void*) = nullptr;
};

class PaletteObject : public GdiObject {
 public:
  PaletteObject() : GdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region region;
};

// A bitmap: its pixels live in a cairo image surface (32-bit, 0x00RRGGBB).
// A DIB section additionally owns the caller-visible bits in its own
// format; they are copied into the surface before the bitmap is read or
// drawn on and back after it was drawn on (SyncFromDib and SyncToDib).
class BitmapObject : public GdiObject {
 public:
  // A bitmap the image surfaces cannot hold (too large, or memory runs
  // out) is not Valid() and is never handed out.
  BitmapObject(int width, int height, WORD bitsPixel);
  ~BitmapObject() override;

  bool Valid() const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Bits per pixel the bitmap reports (1 for monochrome bitmaps, 32 for
  // bitmaps compatible with the image surfaces, the DIB's depth for DIB
  // sections).
  WORD BitsPixel() const { return m_bitsPixel; }
  bool IsMonochrome() const { return m_bitsPixel == 1 && !m_dibBits; }
  cairo_surface_t* Surface() const { return m_surface; }
  uint32_t* Pixels() const;
  int StridePixels() const;

  // DIB sections.
  bool IsDibSection() const { return m_dibBits != nullptr; }
  void MakeDibSection(const BITMAPINFOHEADER& header, std::vector<RGBQUAD> colors);
  void* DibBits() const { return m_dibBits; }
  const BITMAPINFOHEADER& DibHeader() const { return m_dibHeader; }
  const std::vector<RGBQUAD>& DibColors() const { return m_dibColors; }
  void SyncFromDib();
  void SyncToDib();

  // The device context that has it selected (a bitmap is in one at most).
  DeviceContext* selectedInto = nullptr;

 private:
  int m_width;
  int m_height;
  WORD m_bitsPixel;
  cairo_surface_t* m_surface;
  BITMAPINFOHEADER m_dibHeader{};
  std::vector<RGBQUAD> m_dibColors;
  void* m_dibBits = nullptr;
};
