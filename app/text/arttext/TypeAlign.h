#pragma once
// Art text set along a path: a circular arc, a whole circle or ellipse, a
// straight line or a cubic curve, built from one of ten presets for the
// measured text. The characters are spread evenly over the whole path, each
// turned with the path's direction, and drawn as glyph outlines stroked and
// filled with the style's pen and fill, or extruded in 3D. The art-text part
// holds one by value, hands it the style, asks it to lay out, to fit a new
// frame and to draw, and stores it in its own record.
//
// The work is split: data, record, presets, layout and fitting
// (TypeAlign.cpp), walking the path (TypeAlignPath.cpp) and drawing
// (TypeAlignDraw.cpp).
//
// Record: double scale; origin, text size, text offset and shown size (two
// doubles each); WORD path kind; BYTE reverse; the 660-byte style; the path
// of its kind (kind 0 or 1: ellipse as four doubles, arc start and end;
// kind 2: line start and end; kind 3: four control points; a kind above 3
// stores none); with the style's 3D flag: 3D size, 3D offset, WORD mirror
// flags and double angle.

#include <vector>

#include "app/drawlib/geometry/Geometry.h"
#include "app/text/arttext/ArtOutlines.h"
#include "app/text/arttext/ArtTextStyle.h"
#include "platform/framework/core/Object.h"
#include "platform/framework/core/RuntimeClass.h"

class CDC;

// What the art-text part hands an engine's drawing: the frame centre and a
// copy of the style's gradation before mirroring.
struct ART_DRAW_BLOCK {
  DPOINT centre;
  FIG_GRAD gradation;
};

class CTypeAlign : public CObject {
  DECLARE_SERIAL(CTypeAlign)
 public:
  enum PathKind : WORD { kArc = 0, kEllipse = 1, kLine = 2, kCurve = 3 };
  static constexpr int kPresetCount = 10;

  // Where each character goes: its place on the path and the path's
  // direction there.
  struct Placement {
    DPOINT point;
    DPOINT tangent;
  };

  CTypeAlign() = default;
  void Serialize(CArchive& ar) override;

  void Setup(CDC* dc, const ARTTEXTSTYLE& style, double scale);
  // Takes the style; builds the preset path again only when the preset
  // number changed, so that a stretched path stays; lays out.
  void Update(CDC* dc, const ARTTEXTSTYLE& style);
  void Layout(CDC* dc);
  // Stretches the path (and with scaleFont the font) until the shown size
  // comes near the target; gives up after a bounded number of passes,
  // putting back the last pass's starting state.
  void FitToSize(CDC* dc, double fx, double fy, double targetWidth, double targetHeight, BOOL scaleFont);
  // 1 drawn, 0 failed.
  int Draw(CDC* dc, double left, double top, double angle, WORD mirror, const ART_DRAW_BLOCK& block);
  void CopyFrom(const CTypeAlign& other);

  // The path of the style's preset for its measured size.
  void BuildPresetPath();
  double PathLength() const;
  // Per character: its place along the path (the middle of its advance).
  std::vector<double> SpreadPositions(const std::vector<double>& advances, double length) const;
  Placement PlaceAt(double s) const;
  // The character's turn (radians, counter-clockwise) from the path's
  // direction.
  double CharacterAngle(DPOINT tangent) const;
  // The cell of a character in path coordinates, turned about its place.
  void CharacterCell(const Placement& at, double advance, double angle, int index, DPOINT corners[4]) const;

  const ARTTEXTSTYLE& Style() const { return m_style; }
  ARTTEXTSTYLE& Style() { return m_style; }
  double GetScale() const { return m_dScale; }
  DPOINT ShownSize() const { return m_shownSize; }
  DPOINT TextSize() const { return m_textSize; }
  DPOINT TextOffset() const { return m_textOffset; }
  DPOINT Size3D() const { return m_size3D; }
  DPOINT Offset3D() const { return m_offset3D; }
  WORD GetPathKind() const { return m_wPathKind; }
  BYTE GetReverse() const { return m_bReverse; }
  const DRECT& Ellipse() const { return m_ellipse; }
  DPOINT ArcStart() const { return m_arcStart; }
  DPOINT ArcEnd() const { return m_arcEnd; }
  DPOINT LineStart() const { return m_lineStart; }
  DPOINT LineEnd() const { return m_lineEnd; }
  const DPOINT* Curve() const { return m_curve; }
  const ART_OUTLINES& Outlines() const { return m_outlines; }

 private:
  // The members of the path, saved and put back by a fit.
  struct PathState {
    DRECT ellipse;
    DPOINT arcStart, arcEnd, lineStart, lineEnd;
    DPOINT curve[4];
    WORD size;
  };
  PathState SavePath() const;
  void RestorePath(const PathState& state);
  void ScalePath(double fx, double fy);
  std::vector<double> Advances() const;
  // The placements of all characters on the current path.
  std::vector<Placement> PlaceCharacters() const;
  bool BuildOutlines(CDC* dc, DPOINT origin);
  void DrawCharacters(CDC* dc, DPOINT origin, const DPOINT& centre, bool gradationOnly);

  ARTTEXTSTYLE m_style;
  double m_dScale = 0;
  DPOINT m_origin{};
  DPOINT m_textSize{};
  DPOINT m_textOffset{};
  DPOINT m_shownSize{};
  WORD m_wPathKind = kLine;
  BYTE m_bReverse = 0;
  DRECT m_ellipse{};
  DPOINT m_arcStart{};
  DPOINT m_arcEnd{};
  DPOINT m_lineStart{};
  DPOINT m_lineEnd{};
  DPOINT m_curve[4] = {};
  DPOINT m_size3D{};
  DPOINT m_offset3D{};
  WORD m_wMirror = 0;
  double m_dAngle = 0;
  ART_OUTLINES m_outlines;
};
