#pragma once
// What a SCRIPT_CACHE holds: the shaping font made from the font of the
// context it was first used with, and the positions of the last shaped run,
// which ScriptPlace hands out for the same glyphs.

#include <hb.h>

#include <memory>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/gdi/text/fonts/TextFontExport.h"

class ScriptFontCache {
 public:
  // The cache for the font selected into a context; null when the context
  // has no font or the font file cannot be read.
  static std::unique_ptr<ScriptFontCache> FromContext(HDC dc);
  ~ScriptFontCache();

  hb_font_t* Font() const { return m_font; }
  hb_face_t* Face() const { return m_face; }
  // Whether the font has glyphs in colour (bitmaps, layers or pictures).
  bool InColour() const;
  // Font units along the baseline to whole device pixels.
  int AdvancePixels(hb_position_t units) const;
  int OffsetPixelsX(hb_position_t units) const;
  int OffsetPixelsY(hb_position_t units) const;

  struct Placement {
    hb_position_t advance, offsetX, offsetY;
  };
  void Remember(std::vector<WORD> glyphs, std::vector<Placement> placements);
  // Positions remembered for exactly these glyphs, or null.
  const std::vector<Placement>* Recall(const WORD* glyphs, int count) const;

 private:
  ScriptFontCache() = default;
  KaveloTextFontInfo m_info{};
  hb_face_t* m_face = nullptr;
  hb_font_t* m_font = nullptr;
  std::vector<WORD> m_glyphs;
  std::vector<Placement> m_placements;
};
