/*
 * Lays a string out as glyphs at offsets along a baseline, then places that line on the page for
 * any reference point and angle. The constructor settles the glyphs, advances and width; the other
 * methods only read them. A caller takes the start from BaselineStart and passes it to both
 * AppendPath and ColourGlyphs, which handle outlines and colour pictures separately. The font is
 * held by reference and must outlive the run.
 */
#include "platform/gdi/text/output/TextRun.h"


#include "platform/gdi/text/output/ComplexShaping.h"

TextRun::TextRun(const RealizedFont& font, WStringView text, int extra, const int* dx, RealizedFont::GlyphUse use)
    : m_font(font), m_use(use) {
  std::vector<ShapedGlyph> shaped;
  // Shaping is tried only without caller distances. If ShapeText declines, the plain layout below
  // takes over.
  if (dx == nullptr && NeedsShaping(text) && ShapeText(font, text, extra, use, &shaped, &m_advances, &m_width)) {
    for (const ShapedGlyph& g : shaped) m_glyphs.push_back({g.index, g.offset, g.rise});
    return;
  }
  // Every unit starts at 0, and the loop writes only the first unit of each character, so a low
  // surrogate keeps its 0.
  m_advances.assign(text.size(), 0);
  double pen = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length;
    const UINT glyph = font.GlyphFor(CodePointAt(text, i, &length), use);
    m_glyphs.push_back({glyph, pen, 0});
    int advance = dx ? dx[i] : font.Advance(glyph) + extra;
    // A surrogate pair is one glyph but has two distances: 10 and 12 give an advance of 22 on the
    // first unit.
    if (dx && length == 2) advance += dx[i + 1];
    m_advances[i] = advance;
    pen += advance;
    i += length;
  }
  m_width = static_cast<int>(pen);
}

void TextRun::BaselineStart(double refX, double refY, UINT align, double& x, double& y) const {
  const RealizedFont::Directions d = m_font.TextDirections();
  double along = 0;
  // TA_CENTER contains the TA_RIGHT bit, so the whole mask is compared first; otherwise centred
  // text would pass for right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) along = m_width / 2.0;
  else if (align & TA_RIGHT) along = m_width;
  double across = m_font.Metrics().tmAscent;  // TA_TOP: the reference is the cell's top
  // TA_BASELINE contains the TA_BOTTOM bit, hence the same order. For level text with ascent 12,
  // descent 4 and a reference y of 100, the baseline lies at 112 for top, 100 for baseline and 96
  // for bottom.
  if ((align & TA_BASELINE) == TA_BASELINE) across = 0;
  else if (align & TA_BOTTOM) across = -m_font.Metrics().tmDescent;
  x = refX - along * d.alongX + across * d.descentX;
  y = refY - along * d.alongY + across * d.descentY;
}

void TextRun::MovedReference(double refX, double refY, UINT align, double& x, double& y) const {
  double along = 0;
  // TA_LEFT is zero and cannot be tested as a bit, so the masked value is compared. Centred text
  // matches neither branch and stays put.
  if ((align & TA_CENTER) == TA_LEFT) along = m_width;
  else if ((align & TA_CENTER) == TA_RIGHT) along = -m_width;
  const RealizedFont::Directions d = m_font.TextDirections();
  x = refX + along * d.alongX;
  y = refY + along * d.alongY;
}

void TextRun::Origin(const Glyph& g, double startX, double startY, double& x, double& y) const {
  // Up from the baseline is against the descent.
  const RealizedFont::Directions d = m_font.TextDirections();
  x = startX + g.offset * d.alongX - g.rise * d.descentX;
  y = startY + g.offset * d.alongY - g.rise * d.descentY;
}

std::vector<PlacedColourGlyph> TextRun::ColourGlyphs(double startX, double startY) const {
  std::vector<PlacedColourGlyph> placed;
  // A run laid out for a path has outlines alone, so it offers no pictures.
  if (m_use != RealizedFont::GlyphUse::kDrawn) return placed;
  for (const Glyph& g : m_glyphs) {
    double x, y;
    Origin(g, startX, startY, x, y);
    if (auto colour = m_font.ColourGlyph(g.index, x, y)) placed.push_back(std::move(*colour));
  }
  return placed;
}

void TextRun::AppendPath(double startX, double startY, std::vector<GlyphPathPoint>& out) const {
  const RealizedFont::Directions d = m_font.TextDirections();
  for (const Glyph& g : m_glyphs) {
    // A colour glyph's outline (the layers' base, where it has one) is not
    // drawn under its picture.
    if (m_use == RealizedFont::GlyphUse::kDrawn && m_font.IsColourGlyph(g.index)) continue;
    double x, y;
    Origin(g, startX, startY, x, y);
    m_font.GlyphPath(g.index, x, y, out);
  }
  // Underline and strike-out are bars under and through the whole run.
  auto bar = [&](double offset, double thickness) {
    // offset and thickness are measured along the descent direction, so the bar turns with the
    // text.
    const double dx = d.descentX, dy = d.descentY;
    const double x0 = startX + offset * dx, y0 = startY + offset * dy;
    const double x1 = x0 + m_width * d.alongX, y1 = y0 + m_width * d.alongY;
    out.push_back({x0, y0, PT_MOVETO});
    out.push_back({x1, y1, PT_LINETO});
    out.push_back({x1 + thickness * dx, y1 + thickness * dy, PT_LINETO});
    out.push_back({x0 + thickness * dx, y0 + thickness * dy, static_cast<BYTE>(PT_LINETO | PT_CLOSEFIGURE)});
  };
  // Without a width the bars would be figures with no area.
  if (m_width == 0) return;
  if (m_font.LogFont().lfUnderline) bar(m_font.UnderlineOffset(), m_font.UnderlineThickness());
  if (m_font.LogFont().lfStrikeOut) bar(m_font.StrikeOutOffset(), m_font.StrikeOutThickness());
}
