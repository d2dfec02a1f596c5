/*
 * Builds a HarfBuzz font from the font file behind a device context, converts its font units to
 * pixels, and keeps one run's glyphs and positions. The font info filled in at creation also
 * drives the later conversions. Each Remember replaces the kept run, which Recall returns only for
 * an identical glyph sequence.
 */
#include "modules/usp10/ScriptFontCache.h"

#include <hb-ot.h>

#include <algorithm>
#include <cmath>

// The program exports this; when a host does not, no context has a font.
extern "C" BOOL KaveloTextGetFontInfo(HDC dc, KaveloTextFontInfo* info) __attribute__((weak));

std::unique_ptr<ScriptFontCache> ScriptFontCache::FromContext(HDC dc) {
  if (!dc || !KaveloTextGetFontInfo) return nullptr;
  std::unique_ptr<ScriptFontCache> cache(new ScriptFontCache());
  // The conversions divide by unitsPerEm, so zero or less is turned away here.
  if (!KaveloTextGetFontInfo(dc, &cache->m_info) || cache->m_info.unitsPerEm <= 0) return nullptr;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(cache->m_info.file);
  if (!blob) return nullptr;
  cache->m_face = hb_face_create(blob, static_cast<unsigned>(cache->m_info.faceIndex));
  // The face holds its own reference to the blob, so only ours is dropped.
  hb_blob_destroy(blob);
  cache->m_font = hb_font_create(cache->m_face);
  // Positions come back in font units and are scaled here exactly as the
  // drawing layer scales advances, so both agree to the pixel.
  hb_font_set_scale(cache->m_font, cache->m_info.unitsPerEm, cache->m_info.unitsPerEm);
  return cache;
}

bool ScriptFontCache::InColour() const {
  return hb_ot_color_has_png(m_face) || hb_ot_color_has_layers(m_face) || hb_ot_color_has_svg(m_face);
}

// Either pointer is still null when FromContext gives up early.
ScriptFontCache::~ScriptFontCache() {
  if (m_font) hb_font_destroy(m_font);
  if (m_face) hb_face_destroy(m_face);
}

int ScriptFontCache::AdvancePixels(hb_position_t units) const {
  const double scale = m_info.emPixels / m_info.unitsPerEm * m_info.horizontalScale;
  // A zero advance gets no bold extra, so glyphs that take no width stay that way.
  return static_cast<int>(std::lround((units + (units ? m_info.boldExtraUnits : 0)) * scale));
}

int ScriptFontCache::OffsetPixelsX(hb_position_t units) const {
  return static_cast<int>(std::lround(units * m_info.emPixels / m_info.unitsPerEm * m_info.horizontalScale));
}

int ScriptFontCache::OffsetPixelsY(hb_position_t units) const {
  // No horizontalScale here, as it stretches widths only: 1024 units at 16 pixels per 2048-unit em
  // give 8.
  return static_cast<int>(std::lround(units * m_info.emPixels / m_info.unitsPerEm));
}

void ScriptFontCache::Remember(std::vector<WORD> glyphs, std::vector<Placement> placements) {
  m_glyphs = std::move(glyphs);
  m_placements = std::move(placements);
}

const std::vector<ScriptFontCache::Placement>* ScriptFontCache::Recall(const WORD* glyphs, int count) const {
  // Comparing the counts first keeps std::equal within the caller's array.
  if (count != static_cast<int>(m_glyphs.size()) || !std::equal(m_glyphs.begin(), m_glyphs.end(), glyphs)) return nullptr;
  // Points into the cache, so the next Remember changes what the caller sees.
  return &m_placements;
}
