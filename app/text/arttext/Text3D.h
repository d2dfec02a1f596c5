#pragma once
// Depth for art text. The closed contours of the text (the flattened glyph
// outlines, or one rectangle per character cell when only the size is
// wanted) become a solid: the front face, a back face shrunk to 80 % and
// pushed back by the style's depth, and side walls between them. The solid
// is turned by the style's two tilts and the part's rotation, projected in
// perspective, and either measured or painted: each side wall in six bands
// shaded from the style's side colour towards black, farthest first. The
// projected front face goes back to the caller to be stroked and filled
// with the text's own pen and fill.
//
// One computation per object, on the caller's stack; nothing is stored.

#include <vector>

#include "app/drawlib/geometry/Geometry.h"
#include "app/text/arttext/ArtTextStyle.h"
#include "platform/framework/core/Object.h"
#include "platform/framework/core/RuntimeClass.h"

class CDC;

class CText3D : public CObject {
  DECLARE_SERIAL(CText3D)
 public:
  static constexpr int kMaxContours = 300;
  static constexpr int kBands = 6;
  static constexpr double kViewerDistance = 1000.0;
  static constexpr double kBackScale = 0.8;

  // A point of the solid.
  struct Vertex {
    double x;
    double y;
    double z;
  };
  // One band of a side wall: its projected corners, its depth (the mean z
  // of its corners before projection) and its shade (1 at the front to 6 at
  // the back).
  struct Face {
    DPOINT corners[4];
    double depth;
    BYTE shade;
  };

  CText3D() = default;

  void SetAngle(double degrees) { m_dAngle = degrees; }
  void SetMirror(WORD flags) { m_wMirror = flags; }
  // The text box the contours were laid out in, the size the part shows
  // (mirroring reflects about that box; the text box's own size when
  // none) and a shift added after projection.
  void SetUp(const ARTTEXTSTYLE& style, double x, double y, double width, double height, const DPOINT* shown,
             const DPOINT* offset);
  // The counts of the contours to come; a point count of 0 clears them.
  void SetContours(int pointCount, const int* perContour, int contourCount);

  // The extruded size of the contours laid out in the box (x, y, size) with
  // no turn and no mirroring: *size is the box's size on entry and the
  // extruded box's on return, and the answer the shift that puts the
  // extruded box's left-top at (x, y). points must hold twice the point
  // count; it receives the projected solid. When anything fails the size
  // stays and the shift is (0, 0).
  DPOINT GetBounds(const ARTTEXTSTYLE& style, double x, double y, DPOINT* size, DPOINT* points, int pointCount,
                   const int* perContour, int contourCount);
  // Paints the side walls of the contours (after SetUp and the angle and
  // mirror flags), writes the projected front face over points and answers
  // the counts left once repeated points were dropped. 0 when memory fails
  // (nothing painted, nothing changed).
  int Draw(CDC* dc, DPOINT* points, int* pointCount, int* perContour, int* contourCount);

  // The six side brushes: channel c of brush k (1..6) is c - k (c div 6).
  static COLORREF ShadeColor(const ARTTEXTSTYLE& style, int k);
  // Sorts faces deepest first: a quicksort whose pending ranges live on a
  // small explicit stack, the larger part kept for later and the smaller
  // one sorted at once, so the stack never holds more than log2(n) ranges.
  static void SortFaces(Face* faces, int count);

  // Steps of the computation, in order.
  void BuildTransform();
  Vertex Transform(double x, double y, double z) const;
  DPOINT Project(const Vertex& v) const;
  DPOINT Place(DPOINT p) const;
  // Drops repeated points contour by contour (the counts follow) and
  // answers the front vertices, then the back ones, of the points kept.
  void BuildVertices(const DPOINT* points, std::vector<Vertex>* vertices);
  void BuildFaces(const std::vector<Vertex>& vertices, std::vector<Face>* faces) const;

 private:
  double m_dAngle = 0;
  WORD m_wMirror = 0;
  ARTTEXTSTYLE m_style;
  DRECT m_rect{};
  DPOINT m_size{};
  DPOINT m_offset{};
  DRECT m_placement{};
  double m_dViewer = kViewerDistance;
  int m_nPoints = 0;
  int m_nEdgeLimit = 0;
  int m_nFaces = 0;
  int m_nContours = 0;
  int m_perContour[kMaxContours] = {};
  // Rotation in three columns, translation in the fourth.
  double m_matrix[3][4] = {};
};
