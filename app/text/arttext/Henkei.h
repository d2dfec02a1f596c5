#pragma once
// Art text bent into an envelope: the characters lie between two cubic
// curves taken from one of 31 preset envelopes, the envelope stretches with
// the part's frame, and the bent glyphs are stroked and filled with the
// style's pen and fill, clip a gradation, or are extruded in 3D. The
// counterpart of the text-on-path engine; the art-text part holds one of
// each and uses the one its deformed flag selects.
//
// The work is split: data, record, presets, layout and fitting
// (Henkei.cpp), bending and drawing the characters (HenkeiDraw.cpp).
//
// Record: double scale; origin, size, offset and shown size (two doubles
// each); WORD mirror flags; double angle; the 660-byte style; curve A and
// curve B (eight doubles each, x0 y0 .. x3 y3); with the style's 3D flag the
// 3D size and 3D offset.

#include <vector>

#include "app/drawlib/geometry/Geometry.h"
#include "app/text/arttext/ArtOutlines.h"
#include "app/text/arttext/ArtTextStyle.h"
#include "app/text/arttext/TypeAlign.h"
#include "platform/framework/core/Object.h"
#include "platform/framework/core/RuntimeClass.h"
#include "platform/gdi/text/glyphs/GlyphOutline.h"
#include "platform/gdi/text/fonts/TextMetric.h"

class CDC;

// A preset envelope: its reference box and its two curves, in the units
// of that box.
struct ART_ENVELOPE_PRESET {
  LONG width;
  LONG height;
  POINT a[4];
  POINT b[4];
};
static_assert(sizeof(ART_ENVELOPE_PRESET) == 72);

class CHenkei : public CObject {
  DECLARE_SERIAL(CHenkei)
 public:
  static constexpr int kPresetCount = 31;

  CHenkei() = default;
  void Serialize(CArchive& ar) override;

  // The row of a preset; a number outside the table gives the envelope that
  // deforms nothing (the text box's own top and bottom edges).
  static const ART_ENVELOPE_PRESET& Preset(int preset);

  void Setup(CDC* dc, const ARTTEXTSTYLE& style, double scale);
  // Takes the style; a changed preset builds its curves for the current
  // size, an unchanged one keeps the curves a resize stretched; lays out.
  void Update(CDC* dc, const ARTTEXTSTYLE& style);
  void Layout(CDC* dc);
  // Stretches the curves until the shown size comes near the target; gives
  // up after a bounded number of passes, putting back the last pass's
  // starting curves.
  void FitToSize(CDC* dc, double fx, double fy, double targetWidth, double targetHeight);
  // 1 drawn, 0 failed.
  int Draw(CDC* dc, double left, double top, double angle, WORD mirror, const ART_DRAW_BLOCK& block);
  void CopyFrom(const CHenkei& other);

  // The cell of a character as parameters along (s0, s1) and across (c0,
  // c1) the envelope, from its glyph metrics in logical units.
  void MainAxisCell(const GLYPHMETRICS& gm, DPOINT unit, double pos, double* s0, double* s1) const;
  void CrossAxisCell(const GLYPHMETRICS& gm, DPOINT unit, const TEXTMETRICA& tm, int index, double* c0,
                     double* c1) const;
  // The two edges of that cell in the envelope.
  void CellEdges(double s0, double s1, double c0, double c1, DPOINT e1[4], DPOINT e2[4]) const;
  // The bent contours of one character (the style's font selected) at its
  // running position, each a Bezier chain on the page; with turnAndMirror
  // they are also turned and mirrored with the part about the frame centre.
  // False for a character without outline.
  bool DeformCharacter(CDC* dc, UINT code, int index, double pos, const TEXTMETRICA& tm, bool turnAndMirror,
                       std::vector<std::vector<DPOINT>>* contours) const;

  const ARTTEXTSTYLE& Style() const { return m_style; }
  ARTTEXTSTYLE& Style() { return m_style; }
  double GetScale() const { return m_dScale; }
  DPOINT ShownSize() const { return m_shownSize; }
  DPOINT Size() const { return m_size; }
  DPOINT Offset() const { return m_offset; }
  DPOINT Size3D() const { return m_size3D; }
  DPOINT Offset3D() const { return m_offset3D; }
  const DPOINT* CurveA() const { return m_curveA; }
  const DPOINT* CurveB() const { return m_curveB; }
  const ART_OUTLINES& Outlines() const { return m_outlines; }

 private:
  void BuildPresetCurves(double fx, double fy);
  // Per character: how far the running position moves on.
  std::vector<double> Steps() const;
  bool BuildOutlines(CDC* dc);
  void DrawCharacters(CDC* dc, bool gradationOnly);

  ARTTEXTSTYLE m_style;
  double m_dScale = 0;
  DPOINT m_origin{};
  DPOINT m_size{};
  DPOINT m_offset{};
  DPOINT m_shownSize{};
  WORD m_wMirror = 0;
  double m_dAngle = 0;
  DPOINT m_curveA[4] = {};
  DPOINT m_curveB[4] = {};
  DPOINT m_size3D{};
  DPOINT m_offset3D{};
  // The frame centre of the drawing under way.
  DPOINT m_centre{};
  ART_OUTLINES m_outlines;
};
