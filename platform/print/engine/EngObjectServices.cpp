// The object services of brushes, colour translations, transforms, strings
// and fonts.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/print/engine/EngDevice.h"
#include "platform/print/engine/EngObjects.h"
#include "platform/print/engine/EngServices.h"

// Serves a driver's requests about brushes, colours, transforms, strings and fonts by turning each
// record back into its engine object and reading or updating the state held there. A brush caches
// its realisation: the allocation here stores zeroed memory in the brush, and BRUSHOBJ_pvGetRbrush
// goes to the device only while that pointer is null. String enumeration runs on a cursor in the
// string, and glyph answers are stored in the font. Pointers handed out lead into those objects,
// so they last only as long as the storage behind them is neither replaced nor destroyed.
void* BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* brush, ULONG bytes) {
  EngBrush* engine = ToEngBrush(brush);
  engine->realization.assign(bytes, 0);
  engine->pvRbrush = engine->realization.data();
  return engine->pvRbrush;
}

// Realises the brush on first use and returns the cached pointer afterwards. A brush without a
// device has nobody to realise it and yields null.
void* BRUSHOBJ_pvGetRbrush(BRUSHOBJ* brush) {
  EngBrush* engine = ToEngBrush(brush);
  if (engine->pvRbrush || !engine->device) return engine->pvRbrush;
  // On failure, memory that was already allocated is dropped and the pointer cleared; otherwise
  // the next call would take a half-built realisation for a finished one instead of trying again.
  if (!engine->device->RealizeBrush(engine)) {
    engine->realization.clear();
    engine->pvRbrush = nullptr;
  }
  return engine->pvRbrush;
}

ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* brush) { return brush->iSolidColor; }

// The cases are tried in order: no translation, table, bit fields, red and blue swap, and finally
// the colour unchanged. An index beyond the table gives 0.
ULONG XLATEOBJ_iXlate(XLATEOBJ* xlate, ULONG color) {
  if (!xlate || (xlate->flXlate & XO_TRIVIAL)) return color;
  EngXlate* engine = ToEngXlate(xlate);
  if (xlate->flXlate & XO_TABLE) return color < engine->table.size() ? engine->table[color] : 0;
  if (engine->sourceMasks[0] | engine->sourceMasks[1] | engine->sourceMasks[2]) {
    // Bit fields to 0x00RRGGBB: each channel scaled to eight bits.
    ULONG result = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const ULONG mask = engine->sourceMasks[channel];
      if (!mask) continue;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      const ULONG maximum = mask >> shift;
      // With mask 0xF800 the shift is 11 and the maximum 31, so a field value of 16 becomes 16 *
      // 255 / 31 = 131, and 31 becomes exactly 255. Channel 0 then lands in bits 16 to 23.
      const ULONG value = ((color & mask) >> shift) * 255 / maximum;
      result |= value << (16 - 8 * channel);
    }
    return result;
  }
  if (xlate->iSrcType == PAL_RGB && xlate->iDstType == PAL_BGR) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  }
  return color;
}

ULONG* XLATEOBJ_piVector(XLATEOBJ* xlate) {
  if (!xlate || !(xlate->flXlate & XO_TABLE)) return nullptr;
  return ToEngXlate(xlate)->table.data();
}

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* xlate, ULONG which, ULONG count, ULONG* palette) {
  if (!xlate) return 0;
  EngXlate* engine = ToEngXlate(xlate);
  if (which == XO_SRCBITFIELDS) {
    const ULONG n = count < 3 ? count : 3;
    if (palette) std::memcpy(palette, engine->sourceMasks, n * sizeof(ULONG));
    return n;
  }
  if (which != XO_SRCPALETTE) return 0;
  const ULONG available = static_cast<ULONG>(engine->sourcePalette.size());
  // A null buffer asks for the size, so a caller can allocate before fetching the entries.
  if (!palette) return available;
  const ULONG n = count < available ? count : available;
  std::memcpy(palette, engine->sourcePalette.data(), n * sizeof(ULONG));
  return n;
}

// Tests run from the most general form down, so a scaling matrix that also moves is reported as
// GX_SCALE; its offset is seen only in the copied matrix.
ULONG XFORMOBJ_iGetXform(XFORMOBJ* xform, XFORML* matrix) {
  if (!xform) return GX_IDENTITY;
  const XFORML& m = ToEngXform(xform)->matrix;
  if (matrix) *matrix = m;
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  return (m.eDx != 0 || m.eDy != 0) ? GX_OFFSET : GX_IDENTITY;
}

void STROBJ_vEnumStart(STROBJ* string) { ToEngString(string)->cursor = 0; }

BOOL STROBJ_bEnum(STROBJ* string, ULONG* count, GLYPHPOS** glyphs) {
  EngString* engine = ToEngString(string);
  if (engine->cursor >= engine->glyphs.size()) {
    *count = 0;
    *glyphs = nullptr;
    return FALSE;
  }
  *glyphs = engine->glyphs.data() + engine->cursor;
  *count = static_cast<ULONG>(engine->glyphs.size() - engine->cursor);
  // Moving the cursor to the end makes a further call report zero glyphs until STROBJ_vEnumStart.
  // The caller must use the count even though the result is FALSE.
  engine->cursor = engine->glyphs.size();
  return FALSE;  // one batch holds every glyph
}

// Answers one glyph per call, the first handle, whatever the count; 0 means no answer. Asking
// again for the same glyph stores another answer, so earlier pointers stay valid.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* font, ULONG mode, ULONG count, HGLYPH* glyph, void** data) {
  EngFont* engine = ToEngFont(font);
  if (!glyph || !data || count == 0) return 0;
  auto definition = std::make_unique<GLYPHDEF>();
  auto answer = std::make_unique<GLYPHDATA>();
  answer->hg = *glyph;
  if (mode == FO_GLYPHBITS) {
    if (!engine->source.bitmap) return 0;
    POINTL origin{};
    SIZEL size{};
    std::vector<BYTE> bits;
    if (!engine->source.bitmap(*glyph, &origin, &size, &bits)) return 0;
    // The bits follow the header in a single block, with at least four bytes reserved there even
    // for an empty bitmap.
    auto storage = std::make_unique<std::vector<BYTE>>(offsetof(GLYPHBITS, aj) + std::max<std::size_t>(bits.size(), 4));
    auto* glyphBits = reinterpret_cast<GLYPHBITS*>(storage->data());
    glyphBits->ptlOrigin = origin;
    glyphBits->sizlBitmap = size;
    std::memcpy(glyphBits->aj, bits.data(), bits.size());
    definition->pgb = glyphBits;
    engine->bitmaps.push_back(std::move(storage));
  } else if (mode == FO_PATHOBJ) {
    if (!engine->source.outline) return 0;
    auto outline = std::make_unique<EngPath>();
    if (!engine->source.outline(*glyph, outline.get())) return 0;
    definition->ppo = outline.get();
    engine->outlines.push_back(std::move(outline));
  } else {
    return 0;
  }
  answer->gdf = *definition;
  *data = answer.get();
  // Moving the owning pointers leaves the heap objects where they are, so the address already
  // given in data stays good.
  engine->definitions.push_back(std::move(definition));
  engine->data.push_back(std::move(answer));
  return 1;
}

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* font) {
  EngFont* engine = ToEngFont(font);
  engine->metrics.cjThis = sizeof(IFIMETRICS);
  engine->metrics.flInfo = engine->source.infoFlags;
  return &engine->metrics;
}
