#pragma once
// The 54 cut-out shapes a picture can be clipped to, and the Bezier
// flattening their outlines go through.
//
// A shape is a regular polygon or star (n vertices, the odd ones at a ratio
// of the radius, a start phase), the triangle or rectangle of the inset
// frame, or a closed outline of cubic Bezier segments whose control points
// are integers 0..255 across the inset frame (y down); s segments have 3s + 1
// points, the last equal to the first.

#include <vector>

#include "app/drawlib/geometry/Geometry.h"
#include "platform/base/types/WinTypes.h"

struct CutOutShape {
  enum Kind { Polygon, Triangle, Rectangle, Bezier };
  Kind kind = Rectangle;
  int vertices = 0;       // Polygon
  int ratio = 100;        // Polygon: odd vertices in percent of the radius
  double phase = 0;       // Polygon: radians
  std::vector<POINT> controlPoints;  // Bezier
  int Segments() const { return static_cast<int>(controlPoints.size() - 1) / 3; }
};

constexpr int kCutOutShapeCount = 54;
constexpr int kMaxFlattenedPoints = 8096;

// Shape 1..54; any other number gives the rectangle.
const CutOutShape& GetCutOutShape(int shape);

// Flattens `segments` cubic segments into `out` (at most kMaxFlattenedPoints
// points), each segment in 2..2048 steps of its Manhattan length / divisor;
// answers the number of segments that fitted completely.
int FlattenBeziers(int divisor, const POINT* control, int segments, POINT* out, int* count);
// The outline of a Bezier shape over the inset rectangle, flattened with the
// divisor raised until it fits; empty when it never fits.
std::vector<POINT> ShapeOutlineToPoints(const RECT& inset, const std::vector<POINT>& control);
// The outline of a shape (upright, not moved) over the inset rectangle, as
// points relative to the rectangle's centre; empty for an outline that never
// flattens. The cut-out region and the pictures of the shape grid both come
// from it.
std::vector<DPOINT> CutOutOutline(const CutOutShape& shape, const RECT& inset);
