// Art text in an envelope: the record, the preset envelopes, the layout of
// the envelope's box (and its 3D bounds) and fitting it to a frame.

#include "app/text/arttext/Henkei.h"

#include <algorithm>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/GeometryArchive.h"
#include "app/text/arttext/ArtFitting.h"
#include "app/text/glyphs/BezierMath.h"
#include "app/text/arttext/Text3D.h"
#include "platform/framework/archive/Archive.h"

IMPLEMENT_SERIAL(CHenkei, CObject, 0)

namespace {

// The preset envelopes: reference box, then curve A and curve B.
constexpr ART_ENVELOPE_PRESET kPresets[CHenkei::kPresetCount] = {
    {150, 100, {{0, 0}, {25, 0}, {75, 0}, {100, 0}}, {{-25, 100}, {0, 100}, {100, 100}, {125, 100}}},
    {100, 100, {{0, 0}, {0, -67}, {100, -67}, {100, 0}}, {{0, 0}, {0, 67}, {100, 67}, {100, 0}}},
    {100, 125, {{0, 0}, {33, 33}, {67, 33}, {100, 0}}, {{0, 100}, {33, 133}, {67, 133}, {100, 100}}},
    {125, 100, {{0, 0}, {33, 33}, {33, 67}, {0, 100}}, {{100, 0}, {133, 33}, {133, 67}, {100, 100}}},
    {100, 125, {{0, 0}, {33, -33}, {67, -33}, {100, 0}}, {{15, 100}, {35, 67}, {65, 67}, {85, 100}}},
    {125, 100, {{0, 15}, {33, 35}, {33, 65}, {0, 85}}, {{100, 0}, {133, 33}, {133, 67}, {100, 100}}},
    {100, 120, {{0, 0}, {33, -33}, {67, 33}, {100, 0}}, {{0, 100}, {33, 67}, {67, 133}, {100, 100}}},
    {120, 100, {{0, 0}, {33, 33}, {-33, 67}, {0, 100}}, {{100, 0}, {133, 33}, {67, 67}, {100, 100}}},
    {100, 150, {{0, 0}, {33, -33}, {67, -33}, {100, 0}}, {{0, 100}, {33, 133}, {67, 133}, {100, 100}}},
    {100, 100, {{0, 0}, {33, 33}, {67, 33}, {100, 0}}, {{0, 100}, {33, 67}, {67, 67}, {100, 100}}},
    {100, 100, {{0, 0}, {33, 11}, {67, 22}, {100, 33}}, {{0, 100}, {33, 89}, {67, 78}, {100, 67}}},
    {100, 100, {{0, 33}, {33, 22}, {67, 11}, {100, 0}}, {{0, 67}, {33, 78}, {67, 89}, {100, 100}}},
    {100, 125, {{0, 0}, {33, -33}, {67, -33}, {100, 0}}, {{0, 100}, {33, 100}, {67, 100}, {100, 100}}},
    {100, 125, {{0, 0}, {33, 0}, {67, 0}, {100, 0}}, {{0, 100}, {33, 133}, {67, 133}, {100, 100}}},
    {100, 100, {{0, 0}, {33, 33}, {67, 33}, {100, 0}}, {{0, 100}, {33, 100}, {67, 100}, {100, 100}}},
    {100, 100, {{0, 0}, {33, 0}, {67, 0}, {100, 0}}, {{0, 100}, {33, 67}, {67, 67}, {100, 100}}},
    {100, 100, {{0, 0}, {33, 17}, {67, 33}, {100, 50}}, {{0, 100}, {33, 100}, {67, 100}, {100, 100}}},
    {100, 100, {{0, 50}, {33, 33}, {67, 17}, {100, 0}}, {{0, 100}, {33, 100}, {67, 100}, {100, 100}}},
    {100, 100, {{0, 0}, {33, 0}, {67, 0}, {100, 0}}, {{0, 100}, {33, 83}, {67, 67}, {100, 50}}},
    {100, 100, {{0, 0}, {33, 0}, {67, 0}, {100, 0}}, {{0, 50}, {33, 67}, {67, 83}, {100, 100}}},
    {100, 100, {{0, 0}, {33, 0}, {67, 0}, {100, 0}}, {{33, 100}, {42, 100}, {58, 100}, {67, 100}}},
    {100, 125, {{0, 0}, {33, -33}, {67, -33}, {100, 0}}, {{0, 100}, {33, 67}, {67, 67}, {100, 100}}},
    {100, 100, {{15, 0}, {37, 47}, {63, 47}, {85, 0}}, {{0, 47}, {22, 118}, {78, 118}, {100, 47}}},
    {100, 150, {{0, 0}, {33, -17}, {67, -33}, {100, -50}}, {{0, 100}, {33, 83}, {67, 67}, {100, 50}}},
    {100, 150, {{0, 0}, {33, 17}, {67, 33}, {100, 50}}, {{0, 100}, {33, 117}, {67, 133}, {100, 150}}},
    {100, 125, {{0, 0}, {33, -8}, {67, -17}, {100, -25}}, {{0, 100}, {33, 75}, {67, 50}, {100, 25}}},
    {100, 125, {{0, 0}, {33, 8}, {67, 17}, {100, 25}}, {{0, 50}, {33, 75}, {67, 100}, {100, 125}}},
    {100, 125, {{0, 50}, {33, 25}, {67, 0}, {100, -25}}, {{0, 100}, {33, 92}, {67, 83}, {100, 75}}},
    {100, 125, {{0, 0}, {33, 25}, {67, 50}, {100, 75}}, {{0, 100}, {33, 108}, {67, 117}, {100, 125}}},
    {100, 100, {{0, 35}, {33, 53}, {67, 43}, {100, 0}}, {{0, 85}, {33, 105}, {67, 105}, {100, 85}}},
    {100, 100, {{0, 0}, {33, 43}, {67, 53}, {100, 15}}, {{0, 85}, {33, 105}, {67, 105}, {100, 85}}},
};

// What a preset outside the table gives: the straight top and bottom of
// the text box, which bend nothing.
constexpr ART_ENVELOPE_PRESET kNoDeformation{
    100, 100, {{0, 0}, {33, 0}, {67, 0}, {100, 0}}, {{0, 100}, {33, 100}, {67, 100}, {100, 100}}};

// Both ends count as inside, so a factor of exactly 0.9 or 1.05 is accepted.
bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

// Gathers one coordinate of the four control points, since the range is found for x and y
// separately.
void CoordRange(const DPOINT curve[4], bool y, double* lo, double* hi) {
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = y ? curve[i].y : curve[i].x;
  BezierCoordRange(v, lo, hi);
}

}  // namespace

// The result refers to a static table row or to the static fallback, so it stays valid for callers
// to hold.
const ART_ENVELOPE_PRESET& CHenkei::Preset(int preset) {
  return preset >= 0 && preset < kPresetCount ? kPresets[preset] : kNoDeformation;
}

// The two branches must name the same fields in the same order, because the record carries no
// tags. Loading does not call Layout: the stretched curves and the sizes come back as they were
// stored.
void CHenkei::Serialize(CArchive& ar) {
  BYTE style[ARTTEXTSTYLE::kSize];
  if (ar.IsStoring()) {
    ar << m_dScale << m_origin << m_size << m_offset << m_shownSize << m_wMirror << m_dAngle;
    m_style.Write(style);
    ar.Write(style, sizeof style);
    for (const DPOINT& p : m_curveA) ar << p;
    for (const DPOINT& p : m_curveB) ar << p;
    if (m_style.IsThreeD()) ar << m_size3D << m_offset3D;
    return;
  }
  ar >> m_dScale >> m_origin >> m_size >> m_offset >> m_shownSize >> m_wMirror >> m_dAngle;
  ar.ReadExact(style, sizeof style);
  m_style.Read(style);
  for (DPOINT& p : m_curveA) ar >> p;
  for (DPOINT& p : m_curveB) ar >> p;
  // This test depends on the style read just above, so the 3D pair has to stay behind it in the
  // record. For a flat style the two members keep their earlier values.
  if (m_style.IsThreeD()) ar >> m_size3D >> m_offset3D;
}

// Discards any stretching the curves had. The row comes from m_style.preset, so the style must be
// assigned first. With fx 2 and fy 0.5 the table point {-25, 100} becomes {-50, 50}.
void CHenkei::BuildPresetCurves(double fx, double fy) {
  const ART_ENVELOPE_PRESET& row = Preset(m_style.preset);
  for (int i = 0; i < 4; ++i) {
    m_curveA[i] = {row.a[i].x * fx, row.a[i].y * fy};
    m_curveB[i] = {row.b[i].x * fx, row.b[i].y * fy};
  }
}

void CHenkei::Setup(CDC* dc, const ARTTEXTSTYLE& style, double scale) {
  m_dScale = scale;
  m_style = style;
  // The text box counts as 100 x 100 table units here, so a curve that bows past 100 makes the
  // envelope larger than the text. The divisor is a double because a whole-number division would
  // turn a width of 50 into a factor of 0.
  BuildPresetCurves(m_style.textWidth / 100.0, m_style.textHeight / 100.0);
  Layout(dc);
}

void CHenkei::Update(CDC* dc, const ARTTEXTSTYLE& style) {
  // Kept before the assignment below overwrites it; the comparison needs the old number.
  const WORD preset = m_style.preset;
  m_style = style;
  if (m_style.preset != preset) {
    const ART_ENVELOPE_PRESET& row = Preset(m_style.preset);
    // Division is by the row's reference box, which is the extent of its curves and not always
    // 100. Row 2 bows 0.75 * 33, about 25, below 100 and so has height 125; for a current size of
    // 300 x 250 the factors are 3 and 2, and the new curves fill the same frame.
    BuildPresetCurves(m_size.x / row.width, m_size.y / row.height);
  }
  Layout(dc);
}

// Derives the sizes and the offset from the curves, so it has to run after each change to them or
// to the 3D settings. The box is the union of the ranges of both curves.
void CHenkei::Layout(CDC*) {
  double ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0, bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  CoordRange(m_curveA, false, &ax0, &ax1);
  CoordRange(m_curveA, true, &ay0, &ay1);
  CoordRange(m_curveB, false, &bx0, &bx1);
  CoordRange(m_curveB, true, &by0, &by1);
  const DRECT box{std::min(ax0, bx0), std::min(ay0, by0), std::max(ax1, bx1), std::max(ay1, by1)};
  // The offset moves the box's top left corner to zero: a box starting at x = -25 gives an offset
  // of 25, which Draw adds to the left position.
  m_offset = {-box.left, -box.top};
  // The three sizes start out equal; for a 3D style the solid's bounds then replace the shown and
  // the 3D size, while m_size stays the flat envelope that Update and Draw work from.
  m_size = m_shownSize = m_size3D = {box.right - box.left, box.bottom - box.top};
  if (!m_style.IsThreeD()) return;
  DPOINT corners[8];
  // The solid's bounds are found from the envelope's box as one contour of four corners, not from
  // the bent glyphs, so no font or device context is needed.
  DRectToCorners(box.left, box.top, box.right, box.bottom, corners);
  const int perContour[1] = {4};
  CText3D solid;
  m_offset3D = solid.GetBounds(m_style, box.left, box.top, &m_size3D, corners, 4, perContour, 1);
  m_shownSize = m_size3D;
}

void CHenkei::FitToSize(CDC* dc, double fx, double fy, double targetWidth, double targetHeight) {
  DPOINT savedA[4];
  DPOINT savedB[4];
  // The callbacks in order stretch and measure, save, put back, and judge the two factors.
  // Stretching multiplies the present curves, so passes accumulate: 2 followed by 0.9 leaves 1.8.
  // The measure is the shown size, which for a 3D style is that of the solid and need not grow in
  // step with the curves.
  FitByPasses(
      fx, fy, targetWidth, targetHeight,
      [&](double x, double y) {
        for (int i = 0; i < 4; ++i) {
          m_curveA[i] = {m_curveA[i].x * x, m_curveA[i].y * y};
          m_curveB[i] = {m_curveB[i].x * x, m_curveB[i].y * y};
        }
        Layout(dc);
        return m_shownSize;
      },
      [&] {
        // Saving the curves is enough, as Layout works out the sizes and offset again from them.
        std::copy(m_curveA, m_curveA + 4, savedA);
        std::copy(m_curveB, m_curveB + 4, savedB);
      },
      [&] {
        std::copy(savedA, savedA + 4, m_curveA);
        std::copy(savedB, savedB + 4, m_curveB);
        // Without this the sizes and offset would still describe the rejected curves.
        Layout(dc);
      },
      [](double x, double y) { return Within(x, 0.9, 1.05) && Within(y, 0.9, 1.05); });
}

void CHenkei::CopyFrom(const CHenkei& other) {
  m_dScale = other.m_dScale;
  m_origin = other.m_origin;
  m_size = other.m_size;
  m_offset = other.m_offset;
  m_shownSize = other.m_shownSize;
  m_wMirror = other.m_wMirror;
  m_dAngle = other.m_dAngle;
  std::copy(other.m_curveA, other.m_curveA + 4, m_curveA);
  std::copy(other.m_curveB, other.m_curveB + 4, m_curveB);
  // The source's 3D flag decides here, not this object's; a flat source leaves the 3D size and
  // offset as they are.
  if (other.m_style.IsThreeD()) {
    m_size3D = other.m_size3D;
    m_offset3D = other.m_offset3D;
  }
}
