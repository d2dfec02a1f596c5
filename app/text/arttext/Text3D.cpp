/*
 * Turns flat contours into a solid seen in perspective. BuildTransform sets the matrix,
 * BuildVertices lays out front and back vertices, and then the ways part: GetBounds projects both
 * faces and measures them, while Draw builds wall bands, sorts them and paints them. The steps
 * share the members, so BuildVertices must run before BuildFaces, which relies on the counts it
 * updates. GetBounds calls SetUp itself; Draw needs SetUp, the angle and the mirror flags
 * beforehand.
 */
#include "app/text/arttext/Text3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

#include "app/drawlib/geometry/DRectFunctions.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiObject.h"

IMPLEMENT_SERIAL(CText3D, CObject, 0)

namespace {

DPOINT Mix(const CText3D::Vertex& back, const CText3D::Vertex& front, double t, double* z) {
  *z = back.z + t * (front.z - back.z);
  return {back.x + t * (front.x - back.x), back.y + t * (front.y - back.y)};
}

}  // namespace

void CText3D::SetUp(const ARTTEXTSTYLE& style, double x, double y, double width, double height, const DPOINT* shown,
                    const DPOINT* offset) {
  m_style = style;
  m_rect = {x, y, x + width, y + height};
  m_size = {width, height};
  m_offset = offset != nullptr ? *offset : DPOINT{0, 0};
  m_placement = shown != nullptr ? DRECT{x, y, x + shown->x, y + shown->y} : m_rect;
}

void CText3D::SetContours(int pointCount, const int* perContour, int contourCount) {
  m_dViewer = kViewerDistance;
  m_nFaces = 0;
  if (pointCount <= 0) {
    m_nPoints = m_nEdgeLimit = m_nContours = 0;
    std::fill(std::begin(m_perContour), std::end(m_perContour), 0);
    return;
  }
  m_nPoints = pointCount;
  m_nEdgeLimit = pointCount - 1;
  // Contours past the limit are left out, and BuildVertices later recounts m_nPoints from those
  // kept.
  m_nContours = std::clamp(contourCount, 0, kMaxContours);
  std::copy_n(perContour, m_nContours, m_perContour);
}

// Angles are in degrees. With no tilt, an angle of 90 sends (1, 0) to (0, -1), counterclockwise
// where y runs down. The depth / 2 in the last column brings an untilted front face from -depth /
// 2 to z = 0, where Project leaves its size alone, and the back face to z = depth.
void CText3D::BuildTransform() {
  constexpr double kRadians = 3.141592653589793 / 180;
  const double tx = m_style.tiltX * kRadians;
  const double ty = m_style.tiltY * kRadians;
  const double tz = m_dAngle * kRadians;
  const double cx = std::cos(tx), sx = std::sin(tx);
  const double cy = std::cos(ty), sy = std::sin(ty);
  const double cz = std::cos(tz), sz = std::sin(tz);
  const double rows[3][4] = {
      {cy * cz, sz * cx + cz * sy * sx, sz * sx - cz * sy * cx, 0},
      {-cy * sz, cz * cx - sz * sy * sx, cz * sx + sz * sy * cx, 0},
      {sy, -cy * sx, cy * cx, m_style.depth / 2},
  };
  std::copy(&rows[0][0], &rows[0][0] + 12, &m_matrix[0][0]);
}

CText3D::Vertex CText3D::Transform(double x, double y, double z) const {
  const auto row = [&](int r) { return m_matrix[r][0] * x + m_matrix[r][1] * y + m_matrix[r][2] * z + m_matrix[r][3]; };
  return {row(0), row(1), row(2)};
}

// Size falls as z grows: 0 keeps it and 1000 halves it. A point level with the viewer would divide
// by zero, so it stays unscaled.
DPOINT CText3D::Project(const Vertex& v) const {
  const double d = m_dViewer + v.z;
  const double k = d == 0 ? 1 : m_dViewer / d;
  return {k * v.x, k * v.y};
}

// The vertices are relative to the box centre. Mirroring comes last, so the shift is reflected
// too: in a placement from 0 to 200, an x of 30 becomes 170.
DPOINT CText3D::Place(DPOINT p) const {
  p.x += (m_rect.left + m_rect.right) / 2 + m_offset.x;
  p.y += (m_rect.top + m_rect.bottom) / 2 + m_offset.y;
  if (m_wMirror & 1) p.x = m_placement.left + m_placement.right - p.x;
  if (m_wMirror & 2) p.y = m_placement.top + m_placement.bottom - p.y;
  return p;
}

void CText3D::BuildVertices(const DPOINT* points, std::vector<Vertex>* vertices) {
  std::vector<DPOINT> kept;
  kept.reserve(static_cast<std::size_t>(m_nPoints));
  int at = 0;
  for (int c = 0; c < m_nContours && at < m_nPoints; ++c) {
    const int end = std::min(at + m_perContour[c], m_nPoints);
    const std::size_t before = kept.size();
    for (int i = at; i < end; ++i) {
      const bool last = i == end - 1;
      // Of a run of equal points the last is kept, so A A B B A becomes A B A. The contour's last
      // point is kept without a test, which preserves the closing point that BuildFaces relies on.
      if (!last && points[i].x == points[i + 1].x && points[i].y == points[i + 1].y) continue;
      kept.push_back(points[i]);
    }
    m_perContour[c] = static_cast<int>(kept.size() - before);
    at = end;
  }
  m_nPoints = static_cast<int>(kept.size());
  m_nEdgeLimit = std::max(m_nPoints - 1, 0);
  const double cx = (m_rect.left + m_rect.right) / 2;
  const double cy = (m_rect.top + m_rect.bottom) / 2;
  const double half = m_style.depth / 2;
  vertices->resize(2 * kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const double x = kept[k].x - cx;
    const double y = kept[k].y - cy;
    (*vertices)[k] = Transform(x, y, -half);
    (*vertices)[kept.size() + k] = Transform(kBackScale * x, kBackScale * y, half);
  }
}

void CText3D::BuildFaces(const std::vector<Vertex>& vertices, std::vector<Face>* faces) const {
  faces->clear();
  faces->reserve(static_cast<std::size_t>(kBands) * static_cast<std::size_t>(m_nEdgeLimit));
  const int n = m_nPoints;
  int start = 0;
  for (int c = 0; c < m_nContours; ++c) {
    // Edges run from each point to the next; none closes the contour, so a
    // contour is walled all round only when its last point repeats its
    // first.
    for (int i = start; i < start + m_perContour[c] - 1; ++i) {
      const Vertex& f0 = vertices[i];
      const Vertex& f1 = vertices[i + 1];
      const Vertex& b0 = vertices[n + i];
      const Vertex& b1 = vertices[n + i + 1];
      for (int s = 0; s < kBands; ++s) {
        const double t0 = static_cast<double>(s) / kBands;
        const double t1 = static_cast<double>(s + 1) / kBands;
        double z[4];
        // The corners go round the band, two on its back line and two on its front line in
        // opposite order, so that consecutive corners share a side of the wall.
        const DPOINT corners[4] = {Mix(b0, f0, t0, &z[0]), Mix(b1, f1, t0, &z[1]), Mix(b1, f1, t1, &z[2]),
                                   Mix(b0, f0, t1, &z[3])};
        Face face{};
        // Bands are divided in space and projected afterwards, since perspective is not linear:
        // halfway between z = 0 and z = 1000 the scale is 0.67, not the mean 0.75.
        for (int k = 0; k < 4; ++k) face.corners[k] = Place(Project({corners[k].x, corners[k].y, z[k]}));
        face.depth = (z[0] + z[1] + z[2] + z[3]) / 4;
        face.shade = static_cast<BYTE>(kBands - s);
        faces->push_back(face);
      }
    }
    start += m_perContour[c];
  }
}

void CText3D::SortFaces(Face* faces, int count) {
  // Each pending range is sorted on its own, so the order in which ranges
  // are taken leaves the result as it is; only the stack depth changes.
  std::array<std::pair<int, int>, 64> pending{};
  std::size_t top = 0;
  int lo = 0;
  int hi = count - 1;
  for (;;) {
    while (lo < hi) {
      // The pivot is copied because the swaps can move its face. Both scans stop on equal depths,
      // which keeps them inside the range, and faces of equal depth may change places.
      const double pivot = faces[(lo + hi) / 2].depth;
      int i = lo;
      int j = hi;
      while (i <= j) {
        while (faces[i].depth > pivot) ++i;
        while (faces[j].depth < pivot) --j;
        if (i <= j) {
          std::swap(faces[i], faces[j]);
          ++i;
          --j;
        }
      }
      // [lo, j] and [i, hi] remain: keep the larger, go on with the smaller.
      if (j - lo < hi - i) {
        if (i < hi) pending[top++] = {i, hi};
        hi = j;
      } else {
        if (lo < j) pending[top++] = {lo, j};
        lo = i;
      }
    }
    // An empty list or a single face skips the inner loop and returns here at once.
    if (top == 0) return;
    std::tie(lo, hi) = pending[--top];
  }
}

COLORREF CText3D::ShadeColor(const ARTTEXTSTYLE& style, int k) {
  // Integer division keeps the result from going below 0: 200 loses 33 a step, giving 167 for k =
  // 1 and 2 for k = 6.
  const auto shade = [k](BYTE c) { return static_cast<BYTE>(c - k * (c / 6)); };
  return RGB(shade(style.sideRed), shade(style.sideGreen), shade(style.sideBlue));
}

DPOINT CText3D::GetBounds(const ARTTEXTSTYLE& style, double x, double y, DPOINT* size, DPOINT* points,
                          int pointCount, const int* perContour, int contourCount) {
  // The object's own angle and mirror flags are reset and stay so; a later Draw on the same object
  // needs them set again.
  m_dAngle = 0;
  m_wMirror = 0;
  SetUp(style, x, y, size->x, size->y, nullptr, nullptr);
  SetContours(pointCount, perContour, contourCount);
  BuildTransform();
  std::vector<Vertex> vertices;
  try {
    BuildVertices(points, &vertices);
  } catch (const std::bad_alloc&) {
    return {0, 0};
  }
  if (vertices.empty()) return {0, 0};
  const double cx = (m_rect.left + m_rect.right) / 2;
  const double cy = (m_rect.top + m_rect.bottom) / 2;
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    const DPOINT p = Project(vertices[k]);
    points[k] = {p.x + cx, p.y + cy};
  }
  DRECT box{};
  BoundingDRect(&box, points, static_cast<int>(vertices.size()));
  *size = {box.right - box.left, box.bottom - box.top};
  return {m_rect.left - box.left, m_rect.top - box.top};
}

int CText3D::Draw(CDC* dc, DPOINT* points, int* pointCount, int* perContour, int* contourCount) {
  SetContours(*pointCount, perContour, *contourCount);
  BuildTransform();
  std::vector<Vertex> vertices;
  std::vector<Face> faces;
  try {
    BuildVertices(points, &vertices);
    BuildFaces(vertices, &faces);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  m_nFaces = static_cast<int>(faces.size());
  SortFaces(faces.data(), m_nFaces);

  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  CBrush brushes[kBands];
  for (int k = 0; k < kBands; ++k) brushes[k].CreateSolidBrush(ShadeColor(m_style, k + 1));
  CGdiObject* oldBrush = nullptr;
  for (const Face& face : faces) {
    CBrush* previous = dc->SelectObject(&brushes[face.shade - 1]);
    // The first selection answers the brush the DC had before, which is kept; later ones answer
    // brushes from this array.
    if (oldBrush == nullptr) oldBrush = previous;
    POINT corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = {RoundHalfAway(face.corners[k].x), RoundHalfAway(face.corners[k].y)};
    dc->Polygon(corners, 4);
  }
  // The old brush goes back before the array is destroyed at return, since a GDI object should not
  // be deleted while it is selected.
  if (oldBrush != nullptr) dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);

  // Just the front vertices go back. Dropping repeats can only lower their number, so they fit the
  // caller's array.
  for (int k = 0; k < m_nPoints; ++k) points[k] = Place(Project(vertices[k]));
  *pointCount = m_nPoints;
  *contourCount = m_nContours;
  std::copy_n(m_perContour, m_nContours, perContour);
  return 1;
}
