#pragma once
// The flattened outlines of an art text's characters, as the 3D drawing of
// both art-text engines builds them (at most 300 contours and 100 000
// points, a contour at most 5000), and the drawing steps the engines share:
// their pen and brush, stroking and filling contours, and clipping a
// gradation to them.

#include <functional>
#include <vector>

#include "app/drawlib/geometry/Geometry.h"
#include "app/text/arttext/ArtShared.h"
#include "platform/gdi/api/GdiObject.h"

class CDC;

struct ART_OUTLINES {
  static constexpr int kMaxContours = 300;
  static constexpr int kMaxPoints = 100000;
  static constexpr int kMaxContourPoints = 5000;
  // The first flattening step, in device pixels.
  static constexpr int kPrinterStep = 64;
  static constexpr int kScreenStep = 2048;

  std::vector<DPOINT> points;  // room for kMaxPoints once allocated
  int pointCount = 0;
  int contourCount = 0;
  int perContour[kMaxContours] = {};

  // Makes the room (false when memory fails) and empties the outlines.
  bool Allocate();
  // One more contour from a Bezier chain (1 + 3k points in logical units),
  // flattened from the context's first step (doubled while it does not
  // fit). False when the contours are full or it does not fit what is
  // left; nothing is added then.
  bool AddContour(CDC* dc, const DPOINT* bezier, int count);
  // Every point rounded half away from zero (integer device coordinates of
  // the logical units).
  void Round();
  // The points as integers, for polygon calls.
  std::vector<POINT> IntegerPoints() const;
};

// The pen and brush an engine strokes and fills with: the style's outline
// pen (else the null pen) and, when asked, its fill brush (else the null
// brush), with the background as the fill kind wants it. Put back when it
// goes.
class CArtDrawingObjects {
 public:
  CArtDrawingObjects(CDC* dc, const CArtShared& shared, const ARTTEXTSTYLE& style, bool withBrush);
  ~CArtDrawingObjects();
  CArtDrawingObjects(const CArtDrawingObjects&) = delete;
  CArtDrawingObjects& operator=(const CArtDrawingObjects&) = delete;

 private:
  CDC* m_pDC;
  CPen m_pen;
  CBrush m_brush;
  CGdiObject* m_pOldPen = nullptr;
  CGdiObject* m_pOldBrush = nullptr;
};

// One path of all contours as closed polygons, stroked and filled at once.
void StrokeAndFillPolygons(CDC* dc, const ART_OUTLINES& outlines);
// Fills the region of the path that addPath builds with the style's
// gradation through the figure drawing context, clipped to it. Nothing
// when the path gives no region.
void FillPathWithGradation(CDC* dc, const CArtShared& shared, const ARTTEXTSTYLE& style,
                           const std::function<void()>& addPath);
// Adds closed polygons of all contours to the open path.
void AddPolygonsToPath(CDC* dc, const ART_OUTLINES& outlines);
