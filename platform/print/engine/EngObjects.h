#pragma once
// The engine's side of the objects it hands a driver: each record the
// driver sees is the first base of an engine object that holds what the
// record points at and the state of its enumerations. A driver only ever
// gets the record; the engine turns it back into its object.

#include <functional>
#include <memory>
#include <vector>

#include "platform/print/engine/WinDdi.h"

class CEngDevice;

struct EngSurface : SURFOBJ {
  std::vector<BYTE> storage;  // the pixels of an engine bitmap that owns them
  FLONG hooks = 0;
  CEngDevice* device = nullptr;
};

struct EngPalette {
  ULONG mode = PAL_BGR;
  std::vector<ULONG> colors;  // PAL_INDEXED: 0x00RRGGBB entries (blue low)
  ULONG masks[3] = {};        // PAL_BITFIELDS: red, green, blue
};

struct EngPath : PATHOBJ {
  struct Record {
    FLONG flags;
    std::vector<POINTFIX> points;
  };
  std::vector<Record> records;
  std::size_t cursor = 0;

  void MoveTo(POINTFIX point);
  void LineTo(const std::vector<POINTFIX>& points);
  void BezierTo(const std::vector<POINTFIX>& points);
  // Ends the open figure; closed figures join their last point to the first.
  void EndFigure(bool closed);
  RECTFX Bounds() const;

 private:
  bool m_open = false;
};

struct EngClip : CLIPOBJ {
  std::vector<RECTL> rects;  // disjoint, right-down order
  std::size_t cursor = 0;
  std::vector<RECTL> ordered;
  // DC_TRIVIAL for none (the whole surface), DC_RECT for one rectangle,
  // DC_COMPLEX for more; iUniq identifies the region.
  void Set(const std::vector<RECTL>& region, const RECTL& surface, ULONG uniq);
};

struct EngXlate : XLATEOBJ {
  std::vector<ULONG> table;
  std::vector<ULONG> sourcePalette;
  ULONG sourceMasks[3] = {};
};

struct EngXform : XFORMOBJ {
  XFORML matrix{1, 0, 0, 1, 0, 0};
};

struct EngBrush : BRUSHOBJ {
  CEngDevice* device = nullptr;
  SURFOBJ* target = nullptr;
  LONG hatch = -1;                      // HS_* or -1
  std::shared_ptr<EngSurface> pattern;  // hatch or pattern bits
  std::shared_ptr<EngXlate> xlate;      // pattern colours to the device
  std::vector<BYTE> realization;
};

struct EngString : STROBJ {
  std::vector<GLYPHPOS> glyphs;
  std::size_t cursor = 0;
  bool enumerated = false;
};

// What a font answers for a glyph handle: its bitmap (1 bit per pixel,
// rows padded to bytes, top row first) with the offset of its top-left
// pixel from the glyph origin, and its outline as a path in 28.4 device
// units relative to the origin.
struct EngGlyphSource {
  std::function<bool(HGLYPH, POINTL* origin, SIZEL* size, std::vector<BYTE>* bits)> bitmap;
  std::function<bool(HGLYPH, EngPath* outline)> outline;
  FLONG infoFlags = 0;
};

struct EngFont : FONTOBJ {
  EngGlyphSource source;
  IFIMETRICS metrics{};
  // The answers given so far, kept while the font lives (a driver holds
  // the pointers until the end of its text call).
  std::vector<std::unique_ptr<std::vector<BYTE>>> bitmaps;
  std::vector<std::unique_ptr<EngPath>> outlines;
  std::vector<std::unique_ptr<GLYPHDEF>> definitions;
  std::vector<std::unique_ptr<GLYPHDATA>> data;
};

// The objects behind the records, and the handles of surfaces and palettes.
EngSurface* ToEngSurface(SURFOBJ* surface);
EngSurface* SurfaceFromHandle(HSURF surface);
EngPalette* PaletteFromHandle(HPALETTE palette);
inline EngClip* ToEngClip(CLIPOBJ* clip) { return static_cast<EngClip*>(clip); }
inline EngPath* ToEngPath(PATHOBJ* path) { return static_cast<EngPath*>(path); }
inline EngBrush* ToEngBrush(BRUSHOBJ* brush) { return static_cast<EngBrush*>(brush); }
inline EngXlate* ToEngXlate(XLATEOBJ* xlate) { return static_cast<EngXlate*>(xlate); }
inline EngXform* ToEngXform(XFORMOBJ* xform) { return static_cast<EngXform*>(xform); }
inline EngString* ToEngString(STROBJ* string) { return static_cast<EngString*>(string); }
inline EngFont* ToEngFont(FONTOBJ* font) { return static_cast<EngFont*>(font); }

// A new engine bitmap owned by the caller (not in the handle table).
std::shared_ptr<EngSurface> MakeEngBitmap(SIZEL size, ULONG format);
// Bits per pixel of a surface format (0 for unknown).
ULONG FormatBits(ULONG format);
