#pragma once
// A string laid out in a realised font the way text output lays it out: one
// glyph per character, each advanced by its whole-pixel advance plus the
// character extra (or by the caller's own distances), along the baseline
// turned by the escapement; text of complex scripts is shaped instead
// (ComplexShaping.h), unless the caller gives its own distances. Characters
// the font's face lacks take the glyphs of its linked faces (RealizedFont.h):
// for drawing, colour faces' glyphs too, which are drawn as pictures rather
// than filled outlines; for a path, outlines alone.
// Measuring and drawing both go through it, so the extent of a string is
// exactly the distance its glyphs are drawn over.
// Coordinates are device pixels, y down.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

class TextRun {
 public:
  // `extra` is added to the advance of every character; `dx`, when given,
  // replaces the advances (one distance per UTF-16 unit, as ExtTextOut takes).
  TextRun(const RealizedFont& font, WStringView text, int extra, const int* dx = nullptr,
          RealizedFont::GlyphUse use = RealizedFont::GlyphUse::kDrawn);

  struct Glyph {
    UINT index;
    double offset;  // distance of the glyph's origin from the run's start along the baseline
    double rise;    // distance of the glyph's origin above the baseline (shaped marks)
  };
  const std::vector<Glyph>& Glyphs() const { return m_glyphs; }
  // Per UTF-16 unit: the distance to the next character (0 on a low surrogate).
  const std::vector<int>& Advances() const { return m_advances; }
  // The run's length along the baseline (the extent's cx).
  int Width() const { return m_width; }

  // The baseline start for a reference point and alignment flags.
  void BaselineStart(double refX, double refY, UINT align, double& x, double& y) const;
  // Where TA_UPDATECP moves the reference point after drawing: to the far
  // end of left-aligned text, the near end of right-aligned text; centred
  // text leaves it.
  void MovedReference(double refX, double refY, UINT align, double& x, double& y) const;
  // Glyph outlines, underline and strike-out as closed path figures; a
  // run laid out for drawing leaves its colour glyphs out.
  void AppendPath(double startX, double startY, std::vector<GlyphPathPoint>& out) const;
  // The colour glyphs of a run laid out for drawing, placed on the page.
  std::vector<PlacedColourGlyph> ColourGlyphs(double startX, double startY) const;

 private:
  // The origin of a glyph on the page for a run starting at (startX, startY).
  void Origin(const Glyph& g, double startX, double startY, double& x, double& y) const;

  const RealizedFont& m_font;
  RealizedFont::GlyphUse m_use;
  std::vector<Glyph> m_glyphs;
  std::vector<int> m_advances;
  int m_width = 0;
};
