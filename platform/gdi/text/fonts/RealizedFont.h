#pragma once
// A logical font realised at a size in device pixels: its face, scale,
// horizontal stretch, rotation and simulated styles, the text metrics, the
// advance of every glyph and its outline in device space, or the picture a
// colour face draws it with (a face of colour bitmaps alone, a colour emoji
// font, is realised too, and has no outlines). The drawing layer
// makes one per font and device scale; measuring, drawing and glyph outline
// calls go through it.
//
// Device space here is y-up and relative to the glyph origin on the baseline
// (as glyph outline records have it); GlyphPath turns it into the page's
// y-down pixels.
//
// A device's pixels need not be square (1440 x 720 dpi): a font is realised
// with its aspect, the device pixels across one pixel down for the same
// length on paper. The escapement turns the glyphs and their baseline as on
// paper: in square pixels, which the aspect then stretches across. Turned
// in the device's own pixels, a glyph would be sheared and its baseline
// bent off its angle.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/LogFont.h"
#include "platform/gdi/text/fonts/EmojiPresentation.h"
#include "platform/gdi/text/fonts/FontMatcher.h"
#include "platform/gdi/text/glyphs/GlyphOutline.h"
#include "platform/gdi/text/fonts/TextMetric.h"

struct FT_FaceRec_;

// A 2x2 matrix with a translation: (x, y) -> (xx x + xy y + dx, yx x + yy y + dy).
struct GlyphTransform {
  double xx = 1, xy = 0, yx = 0, yy = 1, dx = 0, dy = 0;
  void Apply(double& x, double& y) const {
    const double nx = xx * x + xy * y + dx;
    y = yx * x + yy * y + dy;
    x = nx;
  }
  // this after other
  GlyphTransform After(const GlyphTransform& o) const {
    return {xx * o.xx + xy * o.yx, xx * o.xy + xy * o.yy, yx * o.xx + yy * o.yx, yx * o.xy + yy * o.yy,
            xx * o.dx + xy * o.dy + dx, yx * o.dx + yy * o.dy + dy};
  }
};

// A glyph a colour face draws in its own colours (a bitmap of a colour
// emoji font, or layers of outlines filled from its palette) as a picture:
// premultiplied 0xAARRGGBB words, rows top down. Its top-left corner lies
// (left, top) from the glyph origin, and each of its pixels is
// unitsPerPixel font units a side (y up).
struct ColourGlyphPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  double left = 0, top = 0, unitsPerPixel = 1;
};

// A colour glyph placed on the page: the picture's point (u, v), counted in
// its pixels from its top-left corner, lies at toPage applied to (u, v) in
// page pixels (y down).
struct PlacedColourGlyph {
  std::shared_ptr<const ColourGlyphPicture> picture;
  GlyphTransform toPage;
};

// A glyph outline as the font stores it: points in font units with the
// on-curve tags of FreeType (on, conic off, cubic off) and contour ends.
struct GlyphOutlineData {
  struct Point {
    double x, y;
    char tag;  // 1 on-curve, 0 quadratic off-curve, 2 cubic off-curve
  };
  std::vector<Point> points;
  std::vector<int> contourEnds;  // index of the last point of each contour
};

// One point of a glyph drawn as a path, in page pixels (y down); types are the
// path point types PT_MOVETO, PT_LINETO, PT_BEZIERTO, with PT_CLOSEFIGURE
// or-ed onto the last point of each figure.
struct GlyphPathPoint {
  double x, y;
  BYTE type;
};

class RealizedFont {
 public:
  // Realises a logical font whose height is in device pixels down and
  // whose width is in device pixels across, on a device of the aspect
  // above; a width of 0 is the face's own, as wide on paper as it is
  // meant. Null only when no scalable font is installed.
  static std::shared_ptr<RealizedFont> Create(const LOGFONTW& deviceFont, double aspect = 1);
  // Realises a given installed face (font enumeration reports each face).
  static std::shared_ptr<RealizedFont> CreateForFace(const FontMatch& face, const LOGFONTW& deviceFont,
                                                     double aspect = 1);

  // The face's style name ("Regular", "Bold Oblique", ...) and the OS/2 code
  // page bits (ulCodePageRange1 and 2) that say which character sets it covers.
  std::string StyleName() const;
  DWORD CodePageBits(int which) const;
  DWORD UnicodeRangeBits(int which) const;
  double WinCellUnits() const { return m_winAscent + m_winDescent; }
  double AverageWidthUnits() const { return m_averageUnits; }

  const LOGFONTW& LogFont() const { return m_logFont; }
  const FontMatch& Match() const { return m_match; }
  const TEXTMETRICW& Metrics() const { return m_metrics; }
  const WString& FaceName() const { return m_match.faceName; }

  double EmPixels() const { return m_em; }
  // Device pixels across per pixel of the em for an unturned glyph: the
  // logical font's stretch and the device's aspect.
  double HorizontalScale() const { return m_xScale; }
  double Aspect() const { return m_aspect; }
  int UnitsPerEm() const { return m_unitsPerEm; }
  // Extra advance in font units that simulated bold adds to every glyph.
  int BoldExtraUnits() const { return m_boldExtra; }
  bool SimulatedBold() const { return m_boldExtra != 0; }
  bool SimulatedItalic() const { return m_simulatedItalic; }
  // The text's directions in page pixels (y down), turned by the
  // escapement: one pixel of advance along the baseline (advances count
  // the device's pixels across, as for unturned text), and one pixel of
  // the cell across the baseline towards the descent (cell heights count
  // the device's pixels down).
  struct Directions {
    double alongX, alongY, descentX, descentY;
  };
  Directions TextDirections() const;

  // Glyph of a character in this face; characters it lacks give the
  // default glyph 0.
  UINT GlyphIndex(char32_t ch) const;

  // Whether the face has outlines: a face of colour bitmaps alone (a colour
  // emoji font) has none, and no outline of its glyphs can be given.
  bool HasOutlines() const { return m_outlines; }

  // What a glyph is wanted for: to be drawn, in its own colours where its
  // face has them, or as an outline (text added to a path, a glyph
  // outline), which only a face with outlines can give.
  enum class GlyphUse { kDrawn, kOutline };

  // Font linking. A character this face lacks is drawn from another
  // installed face that has it (FontLink.h), realised at the same em size,
  // stretch, styles and escapement: a linked face, numbered from 1 in the
  // order this font first needed it. Its glyphs travel as linked glyph
  // codes (the face's number above the low 16 bits), which the measuring
  // and drawing calls below take like this face's own glyph indices. A
  // character drawn as an emoji (EmojiPresentation.h: by its own default,
  // or as the text asks) that this face has in black and white is drawn
  // from a colour face that has it, where one does.
  //
  // The glyph that draws a character: this face's own glyph, a linked
  // glyph code, or the default glyph 0 when no installed face has it.
  UINT DrawnGlyph(char32_t ch) const { return GlyphFor(ch, GlyphUse::kDrawn); }
  // The glyph that gives a character its outline: as DrawnGlyph, from the
  // faces with outlines alone, whatever the character's presentation.
  UINT OutlineGlyph(char32_t ch) const { return GlyphFor(ch, GlyphUse::kOutline); }
  UINT GlyphFor(char32_t ch, GlyphUse use) const;
  // The face that draws a character for the use and its number (0 for
  // this face).
  const RealizedFont& DrawingFace(char32_t ch, UINT* link, GlyphUse use = GlyphUse::kDrawn,
                                  EmojiPresentation asked = EmojiPresentation::kDefault) const;
  static constexpr UINT LinkedGlyph(UINT link, UINT glyph) { return link << 16 | (glyph & 0xFFFF); }

  // Advance along the baseline in whole device pixels (before rotation).
  int Advance(UINT glyph) const;
  ABC AbcWidths(UINT glyph) const;

  // GetGlyphOutline for a glyph index (formats GGO_METRICS, GGO_NATIVE,
  // GGO_BEZIER and the bitmap formats).
  DWORD GlyphOutline(UINT glyph, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                     const MAT2& matrix) const;

  // The glyph as path points in page pixels (y down) with its origin at
  // (originX, originY); quadratic pieces become exact cubic Beziers.
  void GlyphPath(UINT glyph, double originX, double originY, std::vector<GlyphPathPoint>& out) const;

  // The glyph's picture in its own colours, placed with its origin at
  // (originX, originY) and turned, slanted and stretched as its outline
  // would be; nullopt for a glyph its face draws as an outline alone.
  std::optional<PlacedColourGlyph> ColourGlyph(UINT glyph, double originX, double originY) const;
  bool IsColourGlyph(UINT glyph) const;

  // Underline and strike-out bars: offset of the bar's top edge from the
  // baseline (positive downwards) and thickness, in device pixels.
  double UnderlineOffset() const { return m_underlineOffset; }
  double UnderlineThickness() const { return m_underlineThickness; }
  double StrikeOutOffset() const { return m_strikeOffset; }
  double StrikeOutThickness() const { return m_strikeThickness; }

 private:
  RealizedFont() = default;
  // Realises a face; a linked face takes the em size and stretch of the
  // font it stands in for (`base`) rather than working them out itself.
  static std::shared_ptr<RealizedFont> Realize(const FontMatch& face, const LOGFONTW& deviceFont, double aspect,
                                               const RealizedFont* base);
  // The linked face that holds a linked glyph code, the code made a plain
  // glyph index of that face; null for this face's own glyphs (and for
  // codes of no linked face, which this face then answers as it answers
  // any glyph index it does not have).
  const RealizedFont* LinkedOwner(UINT& glyph) const;
  // The faces a character may come from for the use and presentation.
  static CoveringFaces FacesFor(char32_t ch, GlyphUse use, EmojiPresentation asked);
  // The linked face that draws a character whose glyph in this face is
  // `own` (0 for none), from `faces`; 0 for this face.
  UINT Link(char32_t ch, UINT own, CoveringFaces faces) const;
  // The linked face of `faces` for a character this face cannot give,
  // made on first use; 0 when no installed face of them has it.
  UINT LinkFor(char32_t ch, CoveringFaces faces) const;
  // Whether a character whose glyph in this face is `own` (0 for none)
  // must come from another face of `faces`.
  bool NeedsLink(UINT own, CoveringFaces faces) const;
  // The glyph's picture in its own colours, read once; null for a glyph
  // without colours.
  std::shared_ptr<const ColourGlyphPicture> ColourPicture(UINT glyph) const;
  struct GlyphRecord {
    GlyphOutlineData outline;  // font units, simulated styles applied
    double advanceUnits = 0;
    bool upright = false;  // a full-width glyph turned upright in a vertical face
  };
  const GlyphRecord& Record(UINT glyph) const;
  // Font units to y-up device pixels for a glyph (scale, stretch, slant,
  // and the turn unless unturned).
  GlyphTransform DeviceTransform(bool turned = true) const;
  // The turn of the escapement in square pixels.
  GlyphTransform Turn() const;
  // The same turn in device pixels: into square pixels, turned, and back.
  GlyphTransform DeviceTurn() const;
  GlyphOutlineData DeviceOutline(UINT glyph, const GlyphTransform& extra, bool turned = true) const;

  LOGFONTW m_logFont{};
  FontMatch m_match;
  FT_FaceRec_* m_face = nullptr;
  int m_unitsPerEm = 2048;
  double m_winAscent = 0, m_winDescent = 0, m_averageUnits = 0;
  double m_em = 0, m_scale = 0, m_xScale = 1, m_aspect = 1, m_angle = 0;
  int m_boldExtra = 0;
  bool m_simulatedItalic = false;
  bool m_outlines = true;
  bool m_colour = false;  // the face has glyphs in colour
  double m_underlineOffset = 0, m_underlineThickness = 1, m_strikeOffset = 0, m_strikeThickness = 1;
  TEXTMETRICW m_metrics{};
  mutable std::mutex m_cacheMutex;
  mutable std::unordered_map<UINT, GlyphRecord> m_glyphs;
  mutable std::unordered_set<UINT> m_upright;  // glyphs of full-width characters in a vertical face
  mutable std::unordered_map<UINT, std::shared_ptr<const ColourGlyphPicture>> m_colourPictures;
  mutable std::mutex m_linkMutex;
  // Per kind of face (CoveringFaces): missing character -> linked face (0:
  // none has it).
  mutable std::unordered_map<char32_t, UINT> m_linkOf[3];
  mutable std::vector<std::shared_ptr<const RealizedFont>> m_links;  // linked face n is m_links[n - 1]
};
