/*
 * Turns a chosen face and a device-scaled logical font into metrics, advances, boxes, bitmaps and
 * paths. Realize fixes the em, the scale, the stretch and the simulated styles; Record then loads
 * a glyph once in font units and caches it, and DeviceOutline carries a copy of it to device
 * pixels for measuring and drawing. A glyph that LinkedOwner assigns to another font is answered
 * by that font. Glyphs are loaded under the library lock, while the glyph cache and the set of
 * upright glyphs are under the cache mutex. In a vertical face GlyphIndex must see a full-width
 * character before its glyph is recorded.
 */
#include "platform/gdi/text/fonts/RealizedFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "platform/gdi/text/fonts/FontLibrary.h"
#include "platform/gdi/text/glyphs/NativeOutlineWriter.h"
#include "platform/gdi/text/glyphs/OutlineWalker.h"

namespace {

// Slant of simulated italics (about 12 degrees).
constexpr double kSimulatedSlant = 0.2126;
// A logical font of height 0 gets this cell height in pixels.
constexpr double kDefaultCellHeight = 16;

// Full-width characters stand upright in a vertical ('@') face.
bool IsFullWidth(char32_t c) {
  // The range ending at 0xFF60 leaves out the half-width forms that follow it, so those lie along
  // the line as Latin letters do.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The largest em a font is realized at, in device pixels (16384 pixels are
// more than a metre at the printer's 360 dpi).
constexpr double kMaxEm = 16384;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
long Round(double v) { return std::lround(v); }

// Family bits of the pitch-and-family byte from the face's classification.
BYTE FamilyOf(FT_Face face, const TT_OS2* os2) {
  if (FT_IS_FIXED_WIDTH(face)) return FF_MODERN;
  // Once the family digit is 2 the class field below is not looked at, so a serif digit of 0,
  // which tells nothing, still yields FF_ROMAN.
  if (os2 && os2->panose[0] == 2) {
    if (os2->panose[3] == 9) return FF_MODERN;
    return os2->panose[1] >= 11 && os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
  }
  if (os2) {
    // The class sits in the high byte: 0x0802 gives 8 and so FF_SWISS. Classes without a case end
    // in the same answer as a face without the table.
    switch (os2->sFamilyClass >> 8) {
      case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
      case 8: return FF_SWISS;
      case 9: return FF_DECORATIVE;
      case 10: return FF_SCRIPT;
      default: break;
    }
  }
  return FF_SWISS;
}

// Outline in 26.6 for FreeType's box and rasteriser.
struct FtOutline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  // Points into the three vectors above, so it holds only while this object lives and they do not
  // grow; a copy would still point into the original's storage.
  FT_Outline outline{};

  // The shift is in pixels and is added before the scaling to 26.6: x 2.5 with a shift of -2
  // becomes 32, half a pixel.
  FtOutline(const GlyphOutlineData& data, double shiftX, double shiftY) {
    for (const auto& p : data.points) {
      points.push_back({static_cast<FT_Pos>(std::lround((p.x + shiftX) * 64)),
                        static_cast<FT_Pos>(std::lround((p.y + shiftY) * 64))});
      tags.push_back(p.tag == 1 ? FT_CURVE_TAG_ON : p.tag == 2 ? FT_CURVE_TAG_CUBIC : FT_CURVE_TAG_CONIC);
    }
    for (int end : data.contourEnds) contours.push_back(static_cast<short>(end));
    outline.n_points = static_cast<short>(points.size());
    outline.n_contours = static_cast<short>(contours.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = contours.data();
    outline.flags = FT_OUTLINE_NONE;
  }
};

// The exact box of an outline's curves (not of its control points).
class BoxFinder {
 public:
  // Does not reset the box, so the contours of a glyph add up to one box.
  void Start(OutlinePoint p) { Add(p); }
  void Line(OutlinePoint end, bool) { Add(end); }
  // Along one axis a quadratic turns at most once, at t = (a - b) / (a - 2b + d). From 0 over
  // control 10 back to 0 that is t = 0.5 with the value 5, so the box reaches 5 and not 10. With a
  // zero denominator there is no turn and the end points suffice.
  void Quad(OutlinePoint c, OutlinePoint end, bool, bool) {
    const OutlinePoint p0 = m_current;
    for (int axis = 0; axis < 2; ++axis) {
      const double a = Get(p0, axis), b = Get(c, axis), d = Get(end, axis);
      const double den = a - 2 * b + d;
      if (den != 0) {
        const double t = (a - b) / den;
        if (t > 0 && t < 1) Extend(axis, (1 - t) * (1 - t) * a + 2 * t * (1 - t) * b + t * t * d);
      }
    }
    Add(end);
  }
  void Cubic(OutlinePoint c1, OutlinePoint c2, OutlinePoint end, bool) {
    const OutlinePoint p0 = m_current;
    for (int axis = 0; axis < 2; ++axis) {
      const double a = Get(p0, axis), b = Get(c1, axis), c = Get(c2, axis), d = Get(end, axis);
      // Derivative: 3[(b-a)(1-t)^2 + 2(c-b)t(1-t) + (d-c)t^2] = 0.
      const double qa = (b - a) - 2 * (c - b) + (d - c), qb = 2 * ((c - b) - (b - a)), qc = b - a;
      double roots[2];
      int n = 0;
      // Without a square term the derivative is linear and has at most one root. Values 0, 10, 10,
      // 0 give qa 0, qb -20 and qc 10, so t is 0.5 and the curve reaches 7.5.
      if (std::abs(qa) < 1e-12) {
        if (qb != 0) roots[n++] = -qc / qb;
      } else {
        const double disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
          roots[n++] = (-qb + std::sqrt(disc)) / (2 * qa);
          roots[n++] = (-qb - std::sqrt(disc)) / (2 * qa);
        }
      }
      for (int i = 0; i < n; ++i) {
        const double t = roots[i], u = 1 - t;
        // A root outside 0 to 1 lies beyond the drawn piece and must not widen the box.
        if (t > 0 && t < 1) Extend(axis, u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d);
      }
    }
    Add(end);
  }
  void End() {}

  bool empty = true;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;

 private:
  static double Get(OutlinePoint p, int axis) { return axis == 0 ? p.x : p.y; }
  void Extend(int axis, double v) {
    if (axis == 0) {
      minX = std::min(minX, v);
      maxX = std::max(maxX, v);
    } else {
      minY = std::min(minY, v);
      maxY = std::max(maxY, v);
    }
  }
  void Add(OutlinePoint p) {
    // The first point replaces the initial zeros; otherwise a glyph wholly to the right of the
    // origin would get a box reaching back to 0.
    if (empty) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      empty = false;
    }
    Extend(0, p.x);
    Extend(1, p.y);
    // The end of this segment is the start of the next, which is why the curve methods add their
    // end point last.
    m_current = p;
  }
  OutlinePoint m_current{};
};

// A face whose glyphs are colour bitmaps alone, in strikes of fixed sizes
// (a colour emoji font of bitmaps): FreeType scales no outline of it, but
// its bitmaps scale to any size.
bool IsColourBitmapFace(FT_Face face) { return FT_HAS_COLOR(face) && FT_HAS_FIXED_SIZES(face); }

// The em's font units: FreeType gives none for a face without outlines,
// whose head table still holds them (its advances are in them).
int FaceUnitsPerEm(FT_Face face) {
  if (face->units_per_EM != 0) return face->units_per_EM;
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  // Zero makes Realize give up the face, since the scale is divided by this number.
  return head ? head->Units_Per_EM : 0;
}

// Whole pixels the box touches: left, bottom, right, top.
struct PixelBounds {
  // In y-up pixels, with right and top exclusive: a box from x 0.2 to 2.6 has left 0 and right 3,
  // three columns.
  long left, bottom, right, top;
};
PixelBounds BoundsOf(const GlyphOutlineData& outline) {
  BoxFinder box;
  WalkOutline(outline, box);
  // Rounding noise of the transform must not reach into the next pixel.
  constexpr double kNoise = 1e-7;
  // An edge computed as 3.00000000001 would otherwise be rounded up to 4 and add an empty column.
  return {static_cast<long>(std::floor(box.minX + kNoise)), static_cast<long>(std::floor(box.minY + kNoise)),
          static_cast<long>(std::ceil(box.maxX - kNoise)), static_cast<long>(std::ceil(box.maxY - kNoise))};
}

}  // namespace

std::shared_ptr<RealizedFont> RealizedFont::Create(const LOGFONTW& deviceFont, double aspect) {
  auto match = FontMatcher::Match(deviceFont);
  if (!match) return nullptr;
  return CreateForFace(*match, deviceFont, aspect);
}

// Takes the face as given and runs no match, so the face name in the logical font has no say in
// which file is opened.
std::shared_ptr<RealizedFont> RealizedFont::CreateForFace(const FontMatch& faceMatch, const LOGFONTW& deviceFont,
                                                          double aspect) {
  return Realize(faceMatch, deviceFont, aspect, nullptr);
}

// With a base font the em, the aspect and the stretch are taken from it, so that this face's
// glyphs come out at the base's size; without one they follow from the logical font. Returns null
// when the file gives no face, when the face has neither outlines nor colour bitmaps, or when its
// units per em are unknown.
std::shared_ptr<RealizedFont> RealizedFont::Realize(const FontMatch& faceMatch, const LOGFONTW& deviceFont,
                                                    double aspect, const RealizedFont* base) {
  auto match = std::optional<FontMatch>(faceMatch);
  FT_Face face = FontLibrary::Instance().Face(match->file, match->index);
  if (!face) return nullptr;
  auto lock = FontLibrary::Instance().Lock();
  const int unitsPerEm = FaceUnitsPerEm(face);
  if (!(FT_IS_SCALABLE(face) || IsColourBitmapFace(face)) || unitsPerEm == 0) return nullptr;

  std::shared_ptr<RealizedFont> font(new RealizedFont());
  font->m_logFont = deviceFont;
  font->m_match = std::move(*match);
  font->m_face = face;
  font->m_unitsPerEm = unitsPerEm;
  font->m_outlines = FT_IS_SCALABLE(face);
  font->m_colour = FT_HAS_COLOR(face);
  const double upem = unitsPerEm;

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  // FreeType marks an absent OS/2 table with version 0xFFFF. Win heights that add up to 0 are
  // turned down too, because the cell height below is a divisor.
  const bool haveOs2 = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
  // A face of bitmaps alone has no outline metrics; its hhea table has them.
  const bool outlineMetrics = face->ascender != 0 || face->descender != 0 || !hhea;
  font->m_winAscent = haveOs2 ? os2->usWinAscent : outlineMetrics ? face->ascender : hhea->Ascender;
  // The win descent counts downwards as positive, the other two descents as negative: -400 has to
  // become 400.
  font->m_winDescent = haveOs2 ? os2->usWinDescent : outlineMetrics ? -face->descender : -hhea->Descender;
  // Positive heights are divided by this: with 2048 units per em and a cell of 2400, lfHeight 24
  // gives an em of 20.48 pixels, while -24 gives 24.
  const double cell = font->m_winAscent + font->m_winDescent;

  // Negative heights are em heights, positive ones cell heights. A height
  // beyond kMaxEm (a metafile or document can ask any) is held there: no
  // surface is that large, and the metrics must stay ints.
  if (deviceFont.lfHeight < 0) font->m_em = -static_cast<double>(deviceFont.lfHeight);
  else font->m_em = (deviceFont.lfHeight > 0 ? deviceFont.lfHeight : kDefaultCellHeight) * upem / cell;
  // The base's em replaces the one just found, because this face's own ascent and descent would
  // give a different em for the same cell height.
  if (base) font->m_em = base->m_em;
  font->m_em = std::min(font->m_em, kMaxEm);
  font->m_scale = font->m_em / upem;
  const double s = font->m_scale;

  // FW_DONTCARE takes over the weight of the chosen face and therefore never leads to simulated
  // bold.
  const int requestedWeight = deviceFont.lfWeight == FW_DONTCARE ? font->m_match.weight : deviceFont.lfWeight;
  if (requestedWeight >= FW_SEMIBOLD && font->m_match.weight < FW_SEMIBOLD) {
    // Counted in font units because Record thickens the unscaled outline: 64 for an em of 2048. A
    // request for 700 gets it on a face of 400, but not on one of 600.
    font->m_boldExtra = std::max(1, static_cast<int>(upem / 32));
  }
  font->m_simulatedItalic = deviceFont.lfItalic && !font->m_match.italic;

  double averageUnits = haveOs2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : 0;
  // Falls back to the advance of 'x', then to half an em. It must not stay 0, since a requested
  // width is divided by it.
  if (averageUnits == 0) {
    FT_Fixed advance = 0;
    const FT_UInt x = FT_Get_Char_Index(face, 'x');
    if (x && FT_Get_Advance(face, x, FT_LOAD_NO_SCALE, &advance) == 0) averageUnits = static_cast<double>(advance);
    if (averageUnits == 0) averageUnits = upem / 2;
  }
  font->m_averageUnits = averageUnits;
  // A width is the average character width the caller wants: the glyphs are
  // stretched horizontally to give it. Without one they keep their own
  // proportions on paper, which on a device of unequal resolutions are
  // the aspect's pixels across for each pixel down.
  font->m_aspect = base ? base->m_aspect : aspect > 0 ? aspect : 1;
  // A requested width replaces the aspect instead of being multiplied by it, as it is already in
  // device pixels. An average of 1000 units at scale 0.01 is 10 pixels, so lfWidth 15 gives a
  // stretch of 1.5; its sign is ignored.
  if (base) font->m_xScale = base->m_xScale;
  else if (deviceFont.lfWidth != 0)
    font->m_xScale = std::min(std::fabs(static_cast<double>(deviceFont.lfWidth)), kMaxEm) / (averageUnits * s);
  else font->m_xScale = font->m_aspect;
  // Escapement is in tenths of a degree, so 900 becomes half of pi.
  font->m_angle = deviceFont.lfEscapement / 10.0 * std::numbers::pi / 180.0;

  // A thickness of 0 counts as no underline data at all, so the position is replaced along with
  // it.
  const double underlinePos = post && post->underlineThickness ? post->underlinePosition : -upem / 10.0;
  const double underlineThick = post && post->underlineThickness ? post->underlineThickness : upem / 20.0;
  font->m_underlineThickness = std::max(1.0, std::round(underlineThick * s));
  // Offsets run downwards from the baseline, against the table's direction, and half the thickness
  // comes off: position -200 at scale 0.01 with a thickness of 1 gives 1.5, rounded to 2. A
  // strikeout above the baseline comes out negative.
  font->m_underlineOffset = std::round(-underlinePos * s - font->m_underlineThickness / 2);
  const double strikePos = haveOs2 && os2->yStrikeoutSize ? os2->yStrikeoutPosition : upem * 0.25;
  const double strikeThick = haveOs2 && os2->yStrikeoutSize ? os2->yStrikeoutSize : underlineThick;
  font->m_strikeThickness = std::max(1.0, std::round(strikeThick * s));
  font->m_strikeOffset = std::round(-strikePos * s - font->m_strikeThickness / 2);

  TEXTMETRICW& tm = font->m_metrics;
  tm.tmAscent = Round(font->m_winAscent * s);
  tm.tmDescent = Round(font->m_winDescent * s);
  // Summed from the rounded parts so that ascent and descent always fill the height exactly: 10.5
  // and 3.5 give 11 + 4 = 15, although the cell is 14.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - Round(font->m_em));
  if (hhea) {
    // Only the part of the line gap that the cell does not already cover is left: a gap of 100, a
    // cell of 2400 and an hhea height of 2350 leave 50.
    const double gap = hhea->Line_Gap - (cell - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = std::max<LONG>(0, Round(gap * s));
  }
  tm.tmAveCharWidth = std::max<LONG>(1, Round(averageUnits * s * font->m_xScale));
  tm.tmMaxCharWidth =
      std::max<LONG>(1, Round((face->bbox.xMax - face->bbox.xMin) * s * font->m_xScale) + Round(font->m_boldExtra * s));
  tm.tmWeight = requestedWeight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = haveOs2 ? static_cast<WCHAR>(os2->usFirstCharIndex) : 0x20;
  tm.tmLastChar = haveOs2 ? static_cast<WCHAR>(os2->usLastCharIndex) : 0xFFFD;
  // The default and break characters entered the table with version 2, so older tables get the
  // fixed values.
  tm.tmDefaultChar = haveOs2 && os2->version >= 2 && os2->usDefaultChar ? static_cast<WCHAR>(os2->usDefaultChar)
                                                                         : static_cast<WCHAR>(0x1F);
  tm.tmBreakChar = haveOs2 && os2->version >= 2 && os2->usBreakChar ? static_cast<WCHAR>(os2->usBreakChar) : 0x20;
  tm.tmItalic = (deviceFont.lfItalic || font->m_match.italic) ? 1 : 0;
  tm.tmUnderlined = deviceFont.lfUnderline ? 1 : 0;
  tm.tmStruckOut = deviceFont.lfStrikeOut ? 1 : 0;
  // Quadratic (glyf) outlines are TrueType; cubic (CFF) ones are not.
  const auto* maxp = static_cast<const TT_MaxProfile*>(FT_Get_Sfnt_Table(face, FT_SFNT_MAXP));
  const bool trueType = FT_IS_SFNT(face) && maxp && maxp->version == 0x10000;
  // TMPF_FIXED_PITCH means the opposite of its name: the bit is set for a face of variable pitch.
  tm.tmPitchAndFamily = static_cast<BYTE>(FamilyOf(face, haveOs2 ? os2 : nullptr) | TMPF_VECTOR |
                                          (trueType ? TMPF_TRUETYPE : 0) |
                                          (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = deviceFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : deviceFont.lfCharSet;
  return font;
}

UINT RealizedFont::GlyphIndex(char32_t ch) const {
  auto lock = FontLibrary::Instance().Lock();
  UINT glyph = FT_Get_Char_Index(m_face, ch);
  // Symbol faces keep their characters from 0xF000 up, so 0x41 is tried again as 0xF041.
  if (glyph == 0 && m_face->charmap && m_face->charmap->encoding == FT_ENCODING_MS_SYMBOL && ch < 0x100) {
    glyph = FT_Get_Char_Index(m_face, 0xF000 | ch);
  }
  // Released before the cache mutex is taken: Record takes the cache mutex first and the library
  // lock inside it, so holding both here in the other order could deadlock.
  lock.unlock();
  if (glyph != 0 && m_match.vertical && IsFullWidth(ch)) {
    std::lock_guard<std::mutex> cacheLock(m_cacheMutex);
    m_upright.insert(glyph);
  }
  return glyph;
}

// Callers use the returned reference after the mutex is released, so entries must stay where they
// are while the map grows, and must not be erased.
const RealizedFont::GlyphRecord& RealizedFont::Record(UINT glyph) const {
  std::lock_guard<std::mutex> cacheLock(m_cacheMutex);
  if (auto it = m_glyphs.find(glyph); it != m_glyphs.end()) return it->second;
  GlyphRecord record;
  {
    auto lock = FontLibrary::Instance().Lock();
    // Unscaled loading keeps the record in font units, free of any size, and a transform set on
    // the face stays out of it.
    const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
    // A glyph that fails to load is cached too, without an outline, and is not tried again.
    if (FT_Load_Glyph(m_face, glyph, flags) == 0) {
      FT_GlyphSlot slot = m_face->glyph;
      record.advanceUnits = static_cast<double>(slot->metrics.horiAdvance);
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline& outline = slot->outline;
        // Done before the points are copied, as it changes the outline in the face's glyph slot,
        // which the next load overwrites.
        if (m_boldExtra && outline.n_points > 0) FT_Outline_Embolden(&outline, m_boldExtra);
        for (int i = 0; i < outline.n_points; ++i) {
          // The tag becomes 1 for a point on the curve, 2 for a cubic control and 0 for a
          // quadratic one, the coding FtOutline turns back into FreeType's.
          const char tag = FT_CURVE_TAG(outline.tags[i]);
          record.outline.points.push_back({static_cast<double>(outline.points[i].x),
                                           static_cast<double>(outline.points[i].y),
                                           static_cast<char>(tag == FT_CURVE_TAG_ON ? 1 : tag == FT_CURVE_TAG_CUBIC ? 2 : 0)});
        }
        for (int c = 0; c < outline.n_contours; ++c) record.outline.contourEnds.push_back(outline.contours[c]);
      }
    }
  }
  // The advance grows with the thickened outline: 1000 units become 1064 when the extra is 64.
  record.advanceUnits += m_boldExtra;
  if (m_upright.count(glyph)) {
    // Turn the glyph a quarter counter-clockwise and centre it in an em, so
    // that text running downwards (escapement -90 degrees) shows it upright.
    const double upem = m_unitsPerEm;
    // The height of the cell's middle above the baseline. With 1000 units per em, ascent 880 and
    // descent 120 it is 380, and the middle of a glyph 1000 wide, (500, 380), stays where it is
    // under the turn.
    const double band = (m_winAscent - m_winDescent) / 2;
    for (auto& p : record.outline.points) {
      // Both are copied because the new y needs the old x, which the next line overwrites.
      const double x = p.x, y = p.y;
      p.x = -y + band + upem / 2;
      p.y = x - record.advanceUnits / 2 + band;
    }
    // Set after the loop, which centres the points by the old advance.
    record.advanceUnits = upem;
    record.upright = true;
  }
  return m_glyphs.emplace(glyph, std::move(record)).first->second;
}

int RealizedFont::Advance(UINT glyph) const {
  // Record would look the number up in this font's own face, so a linked glyph has to go to its
  // owner.
  if (const RealizedFont* linked = LinkedOwner(glyph)) return linked->Advance(glyph);
  // Whole pixels along the baseline, before any turn. AbcWidths and GlyphOutline build on this
  // same number, so their widths agree with it.
  return static_cast<int>(Round(Record(glyph).advanceUnits * m_scale * m_xScale));
}

GlyphTransform RealizedFont::DeviceTransform(bool turned) const {
  // The glyph is slanted and turned in square pixels, then stretched across
  // by the device's aspect.
  const GlyphTransform square{m_scale * m_xScale / m_aspect, 0, 0, m_scale, 0, 0};
  // Shifts x in proportion to the height: a point 10 pixels above the baseline moves about 2.1
  // pixels to the right.
  const GlyphTransform slant{1, m_simulatedItalic ? kSimulatedSlant : 0, 0, 1, 0, 0};
  const GlyphTransform across{m_aspect, 0, 0, 1, 0, 0};
  // a.After(b) applies b first. The order is scale, slant, turn, stretch; stretching before the
  // turn would spoil the proportions of turned text when the aspect is not 1.
  const GlyphTransform upright = slant.After(square);
  return across.After(turned ? Turn().After(upright) : upright);
}

GlyphTransform RealizedFont::Turn() const {
  // Quarter turns are exact, so turned glyphs keep their pixel boxes.
  const long tenths = ((m_logFont.lfEscapement % 3600) + 3600) % 3600;
  double c = std::cos(m_angle), s = std::sin(m_angle);
  if (tenths % 900 == 0) {
    // An escapement of -900 has been brought to 2700, so the quarter is 3 and the pair is exactly
    // 0 and -1, where the library functions would leave a tiny remainder.
    const int quarter = static_cast<int>(tenths / 900);
    c = quarter == 0 ? 1 : quarter == 2 ? -1 : 0;
    s = quarter == 1 ? 1 : quarter == 3 ? -1 : 0;
  }
  return {c, -s, s, c, 0, 0};
}

// Turns a vector that is already in device pixels by taking out the aspect, turning, and putting
// it back. At aspect 2 an advance of 20 pixels across, turned by 90 degrees, is 10 pixels up.
GlyphTransform RealizedFont::DeviceTurn() const {
  const GlyphTransform intoSquare{1 / m_aspect, 0, 0, 1, 0, 0};
  const GlyphTransform across{m_aspect, 0, 0, 1, 0, 0};
  return across.After(Turn().After(intoSquare));
}

RealizedFont::Directions RealizedFont::TextDirections() const {
  // Along the baseline is (1, 0) and towards the descent (0, -1) in the
  // y-up space of the turn; the page's y runs down.
  const GlyphTransform t = DeviceTurn();
  // With escapement 900 and aspect 1 this gives (0, -1) along the baseline, up the page, and (1,
  // 0) towards the descent, to the right.
  return {t.xx, -t.yx, -t.xy, t.yy};
}

GlyphOutlineData RealizedFont::DeviceOutline(UINT glyph, const GlyphTransform& extra, bool turned) const {
  // A copy, since the points are transformed in place and the cached record must stay in font
  // units.
  GlyphOutlineData outline = Record(glyph).outline;
  const GlyphTransform m = extra.After(DeviceTransform(turned));
  for (auto& p : outline.points) m.Apply(p.x, p.y);
  return outline;
}

ABC RealizedFont::AbcWidths(UINT glyph) const {
  if (const RealizedFont* linked = LinkedOwner(glyph)) return linked->AbcWidths(glyph);
  // Measured on the unturned glyph: widths run along the baseline.
  const GlyphOutlineData outline = DeviceOutline(glyph, GlyphTransform{}, false);
  const int advance = Advance(glyph);
  // A glyph without an outline, such as a space, returns this: no black width and the whole
  // advance in abcC.
  ABC abc{0, 0, advance};
  if (outline.points.empty()) return abc;
  const PixelBounds box = BoundsOf(outline);
  const long left = box.left, right = box.right;
  abc.abcA = static_cast<int>(left);
  abc.abcB = static_cast<UINT>(std::max(1L, right - left));
  // Taken from the widths as stored, so the three always add up to the advance. A box from 1 to 9
  // with an advance of 10 gives 1, 8, 1; ink past the advance makes this negative.
  abc.abcC = advance - abc.abcA - static_cast<int>(abc.abcB);
  return abc;
}

DWORD RealizedFont::GlyphOutline(UINT glyph, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                                 const MAT2& matrix) const {
  if (const RealizedFont* linked = LinkedOwner(glyph)) {
    return linked->GlyphOutline(glyph, format, metrics, bufferSize, buffer, matrix);
  }
  // The glyph is already an index here, so the flag bits are dropped and only the format number is
  // compared.
  const UINT kind = format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED);
  if (kind > GGO_GRAY8_BITMAP) return static_cast<DWORD>(GDI_ERROR);
  // eM21 comes before eM12 because the transform lists its terms row by row, and eM21 is the share
  // of y in x.
  const GlyphTransform extra{FixedToDouble(matrix.eM11), FixedToDouble(matrix.eM21), FixedToDouble(matrix.eM12),
                             FixedToDouble(matrix.eM22), 0, 0};
  const GlyphOutlineData outline = DeviceOutline(glyph, extra);

  GLYPHMETRICS gm{};
  long left = 0, bottom = 0;
  if (outline.points.empty()) {
    // A blank glyph reports a box of one pixel, yet the bitmap formats make no data for it and
    // return 0.
    gm.gmBlackBoxX = gm.gmBlackBoxY = 1;
  } else {
    const PixelBounds box = BoundsOf(outline);
    left = box.left;
    bottom = box.bottom;
    const long right = box.right, top = box.top;
    gm.gmBlackBoxX = static_cast<UINT>(std::max(1L, right - left));
    gm.gmBlackBoxY = static_cast<UINT>(std::max(1L, top - bottom));
    gm.gmptGlyphOrigin = {static_cast<LONG>(left), static_cast<LONG>(top)};
  }
  // The advance turns with the text and the matrix; cell increments are in
  // device directions (y down).
  double incX = Advance(glyph), incY = 0;
  extra.After(DeviceTurn()).Apply(incX, incY);
  gm.gmCellIncX = static_cast<SHORT>(Round(incX));
  // The y is negated for the downward direction: an advance of 12 at escapement 900 and aspect 1
  // gives an increment of -12.
  gm.gmCellIncY = static_cast<SHORT>(-Round(incY));
  // Filled in before the buffer is looked at, so a size query or a buffer that is too small still
  // yields the metrics.
  if (metrics) *metrics = gm;
  if (kind == GGO_METRICS) return 0;

  std::vector<BYTE> data;
  if (kind == GGO_NATIVE) {
    data = WriteNativeOutline(outline);
  } else if (kind == GGO_BEZIER) {
    data = WriteBezierOutline(outline);
  } else if (!outline.points.empty()) {
    const UINT width = gm.gmBlackBoxX, height = gm.gmBlackBoxY;
    std::vector<unsigned char> gray(static_cast<std::size_t>(width) * height);
    // Moves the lower left corner of the box to the origin, where FreeType's bitmap begins.
    FtOutline ft(outline, -static_cast<double>(left), -static_cast<double>(bottom));
    FT_Bitmap bitmap{};
    bitmap.rows = height;
    bitmap.width = width;
    // A positive pitch makes FreeType store the top row first, so the loops below copy rows
    // without flipping them.
    bitmap.pitch = static_cast<int>(width);
    bitmap.buffer = gray.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    {
      auto lock = FontLibrary::Instance().Lock();
      FT_Outline_Get_Bitmap(FontLibrary::Instance().Library(), &ft.outline, &bitmap);
    }
    const bool mono = kind == GGO_BITMAP;
    // Rows are padded to four bytes: a width of 33 takes 8 bytes in the one-bit format and 36 in
    // the gray ones.
    const UINT pitch = mono ? (width + 31) / 32 * 4 : (width + 3) & ~3u;
    const int levels = kind == GGO_GRAY2_BITMAP ? 4 : kind == GGO_GRAY4_BITMAP ? 16 : 64;
    data.assign(static_cast<std::size_t>(pitch) * height, 0);
    for (UINT row = 0; row < height; ++row) {
      for (UINT col = 0; col < width; ++col) {
        const unsigned v = gray[static_cast<std::size_t>(row) * width + col];
        if (mono) {
          // The leftmost pixel is the highest bit: column 10 sets 0x20 in the second byte. A pixel
          // counts as black from about half coverage.
          if (v >= 128) data[row * pitch + col / 8] |= static_cast<BYTE>(0x80 >> (col % 8));
        } else {
          // Rounds to 0 up to and including the level number: with 4 levels, coverage 128 gives 2
          // and 255 gives 4.
          data[row * pitch + col] = static_cast<BYTE>((v * levels + 127) / 255);
        }
      }
    }
  }
  if (data.empty()) return 0;
  // Without a buffer the call only asks for the size; one that is too small is refused before any
  // byte is copied.
  if (!buffer || bufferSize == 0) return static_cast<DWORD>(data.size());
  if (bufferSize < data.size()) return static_cast<DWORD>(GDI_ERROR);
  std::memcpy(buffer, data.data(), data.size());
  return static_cast<DWORD>(data.size());
}

namespace {

class PathWriter {
 public:
  PathWriter(double ox, double oy, std::vector<GlyphPathPoint>& out) : m_ox(ox), m_oy(oy), m_out(out) {}
  void Start(OutlinePoint p) { Put(p, PT_MOVETO); }
  void Line(OutlinePoint end, bool) { Put(end, PT_LINETO); }
  // Raises the quadratic to a cubic, with controls two thirds of the way from either end to c.
  // From (0, 0) over (6, 6) to (12, 0) they are (4, 4) and (8, 4).
  void Quad(OutlinePoint c, OutlinePoint end, bool, bool) {
    Put({(m_current.x + 2 * c.x) / 3, (m_current.y + 2 * c.y) / 3}, PT_BEZIERTO);
    Put({(2 * c.x + end.x) / 3, (2 * c.y + end.y) / 3}, PT_BEZIERTO);
    Put(end, PT_BEZIERTO);
  }
  void Cubic(OutlinePoint c1, OutlinePoint c2, OutlinePoint end, bool) {
    Put(c1, PT_BEZIERTO);
    Put(c2, PT_BEZIERTO);
    Put(end, PT_BEZIERTO);
  }
  // Start has put at least one point, so the last entry belongs to this contour even when the list
  // held earlier glyphs.
  void End() { m_out.back().type |= PT_CLOSEFIGURE; }

 private:
  void Put(OutlinePoint p, BYTE type) {
    m_out.push_back({m_ox + p.x, m_oy - p.y, type});
    // Kept unflipped and without the origin, because Quad mixes it with control points of the
    // outline.
    m_current = p;
  }
  double m_ox, m_oy;
  std::vector<GlyphPathPoint>& m_out;
  OutlinePoint m_current{};
};

}  // namespace

// Appends to the list without clearing it, so several glyphs can be gathered into one path.
void RealizedFont::GlyphPath(UINT glyph, double originX, double originY, std::vector<GlyphPathPoint>& out) const {
  if (const RealizedFont* linked = LinkedOwner(glyph)) return linked->GlyphPath(glyph, originX, originY, out);
  const GlyphOutlineData outline = DeviceOutline(glyph, GlyphTransform{});
  PathWriter writer(originX, originY, out);
  WalkOutline(outline, writer);
}

std::string RealizedFont::StyleName() const { return m_face->style_name ? m_face->style_name : "Regular"; }

DWORD RealizedFont::CodePageBits(int which) const {
  auto lock = FontLibrary::Instance().Lock();
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
  // The code page fields entered the table with version 1.
  if (!os2 || os2->version == 0xFFFF || os2->version < 1) return which == 0 ? 1u : 0u;  // Latin 1 only
  return static_cast<DWORD>(which == 0 ? os2->ulCodePageRange1 : os2->ulCodePageRange2);
}

DWORD RealizedFont::UnicodeRangeBits(int which) const {
  auto lock = FontLibrary::Instance().Lock();
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
  if (!os2 || os2->version == 0xFFFF) return 0;
  const FT_ULong ranges[4] = {os2->ulUnicodeRange1, os2->ulUnicodeRange2, os2->ulUnicodeRange3, os2->ulUnicodeRange4};
  // The mask keeps the index within the four fields; 4 reads the first again.
  return static_cast<DWORD>(ranges[which & 3]);
}
