// Text along a path: the record, the preset paths, the layout of the text
// box (and its 3D bounds) and fitting the path to a frame.

#include "app/text/arttext/TypeAlign.h"

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/geometry/GeometryArchive.h"
#include "app/text/arttext/ArtFitting.h"
#include "app/text/arttext/ArtShared.h"
#include "app/text/arttext/Text3D.h"
#include "platform/framework/archive/Archive.h"

IMPLEMENT_SERIAL(CTypeAlign, CObject, 0)

namespace {

// pi/2 - 1: an arc of pi - 2a = 2 radians of a circle of radius r is 2r
// long.
constexpr double kArcInset = 0.5707963267948966;
constexpr WORD kMinFontSize = 10;
constexpr WORD kMaxFontSize = 9990;

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

// The order is part of the stored format. The path kind goes ahead of the geometry because it
// picks which fields follow, and the style ahead of the 3D fields because it decides whether they
// follow at all. Loading leaves the fields of the other path kinds as they were.
void CTypeAlign::Serialize(CArchive& ar) {
  BYTE style[ARTTEXTSTYLE::kSize];
  if (ar.IsStoring()) {
    ar << m_dScale << m_origin << m_textSize << m_textOffset << m_shownSize << m_wPathKind << m_bReverse;
    m_style.Write(style);
    ar.Write(style, sizeof style);
  } else {
    ar >> m_dScale >> m_origin >> m_textSize >> m_textOffset >> m_shownSize >> m_wPathKind >> m_bReverse;
    ar.ReadExact(style, sizeof style);
    m_style.Read(style);
  }
  const bool storing = ar.IsStoring() != FALSE;
  switch (m_wPathKind) {
    case kArc:
    case kEllipse:
      if (storing) {
        ar << m_ellipse << m_arcStart << m_arcEnd;
      } else {
        ar >> m_ellipse >> m_arcStart >> m_arcEnd;
      }
      break;
    case kLine:
      if (storing) {
        ar << m_lineStart << m_lineEnd;
      } else {
        ar >> m_lineStart >> m_lineEnd;
      }
      break;
    case kCurve:
      for (DPOINT& p : m_curve) {
        if (storing) {
          ar << p;
        } else {
          ar >> p;
        }
      }
      break;
    default:
      break;
  }
  if (!m_style.IsThreeD()) return;
  if (storing) {
    ar << m_size3D << m_offset3D << m_wMirror << m_dAngle;
  } else {
    ar >> m_size3D >> m_offset3D >> m_wMirror >> m_dAngle;
  }
}

void CTypeAlign::Setup(CDC* dc, const ARTTEXTSTYLE& style, double scale) {
  m_dScale = scale;
  m_style = style;
  BuildPresetPath();
  Layout(dc);
}

// The path is rebuilt just for a new preset, so a path scaled by FitToSize outlives other style
// changes. The old preset is read before the style is replaced.
void CTypeAlign::Update(CDC* dc, const ARTTEXTSTYLE& style) {
  const WORD preset = m_style.preset;
  m_style = style;
  if (m_style.preset != preset) BuildPresetPath();
  Layout(dc);
}

// Copies the geometry of the other's path kind and, when the other's style is 3D, the 3D results;
// this object's m_style is not touched.
void CTypeAlign::CopyFrom(const CTypeAlign& other) {
  m_dScale = other.m_dScale;
  m_origin = other.m_origin;
  m_textSize = other.m_textSize;
  m_textOffset = other.m_textOffset;
  m_shownSize = other.m_shownSize;
  m_wPathKind = other.m_wPathKind;
  m_bReverse = other.m_bReverse;
  switch (m_wPathKind) {
    case kArc:
    case kEllipse:
      m_ellipse = other.m_ellipse;
      m_arcStart = other.m_arcStart;
      m_arcEnd = other.m_arcEnd;
      break;
    case kLine:
      m_lineStart = other.m_lineStart;
      m_lineEnd = other.m_lineEnd;
      break;
    case kCurve:
      std::copy(other.m_curve, other.m_curve + 4, m_curve);
      break;
    default:
      break;
  }
  if (other.m_style.IsThreeD()) {
    m_size3D = other.m_size3D;
    m_offset3D = other.m_offset3D;
    m_wMirror = other.m_wMirror;
    m_dAngle = other.m_dAngle;
  }
}

void CTypeAlign::BuildPresetPath() {
  const double W = m_style.textWidth;
  const double H = m_style.textHeight;
  const bool horizontal = m_style.IsHorizontal();
  // The offset of an arc end from the centre, 1 radian either side of the arc's middle: for r =
  // 100 it is (84.1, 54.0).
  const auto arc = [&](double r) { return DPOINT{r * std::cos(kArcInset), r * std::sin(kArcInset)}; };
  switch (m_style.preset) {
    case 0: {
      m_wPathKind = kArc;
      m_bReverse = 1;
      if (horizontal) {
        const double r = W / 2;
        const DPOINT a = arc(r);
        // The circle hangs below y = H and the arc is its upper part. W = 200 and H = 50 give a
        // circle from (0, 50) to (200, 250), a start at (184.1, 96.0) and an end at (15.9, 96.0),
        // so the points run from right to left.
        m_ellipse = {0, H, 2 * r, H + 2 * r};
        m_arcStart = {r + a.x, H + r - a.y};
        m_arcEnd = {r - a.x, H + r - a.y};
      } else {
        const double r = H / 2;
        const DPOINT a = arc(r);
        m_ellipse = {-H, 0, 2 * r - H, 2 * r};
        m_arcStart = {a.y - r, r + a.x};
        m_arcEnd = {a.y - r, r - a.x};
      }
      break;
    }
    case 1: {
      m_wPathKind = kArc;
      m_bReverse = 0;
      if (horizontal) {
        const double r = W / 2;
        const DPOINT a = arc(r);
        // Here the circle rests on y = H from above and the arc is its lower part, with the start
        // on the left.
        m_ellipse = {0, H - W, 2 * r, H};
        m_arcStart = {r - a.x, H - r + a.y};
        m_arcEnd = {r + a.x, H - r + a.y};
      } else {
        const double r = H / 2;
        const DPOINT a = arc(r);
        m_ellipse = {0, 0, 2 * r, 2 * r};
        m_arcStart = {r - a.y, r - a.x};
        m_arcEnd = {r - a.y, r + a.x};
      }
      break;
    }
    case 2: {
      m_wPathKind = kEllipse;
      m_bReverse = 1;
      if (horizontal) {
        // The circumference is W: for W = 314.16 the radius is 50. Start and end coincide, as the
        // path is the whole ellipse.
        const double R = W / (2 * kPi);
        m_ellipse = {W / 2 - R, H, W / 2 + R, H + 2 * R};
        m_arcStart = m_arcEnd = {W / 2, H + 2 * R};
      } else {
        const double R = H / (2 * kPi);
        m_ellipse = {-2 * R, H / 2 - R, 0, H / 2 + R};
        m_arcStart = m_arcEnd = {-2 * R, H / 2};
      }
      break;
    }
    case 3: {
      m_wPathKind = kEllipse;
      m_bReverse = 0;
      const double e = (W + H) / kPi;
      if (horizontal) {
        m_ellipse = {W / 2 - e, H - 2 * e, W / 2 + e, H};
        m_arcStart = m_arcEnd = {W / 2, H - 2 * e};
      } else {
        m_ellipse = {0, H / 2 - e, 2 * e, H / 2 + e};
        m_arcStart = m_arcEnd = {2 * e, H / 2};
      }
      break;
    }
    case 4:
    case 8:
    case 9: {
      m_wPathKind = kLine;
      m_bReverse = 0;
      const int p = m_style.preset;
      if (horizontal) {
        m_lineStart = p == 9 ? DPOINT{0, 0} : DPOINT{0, H};
        // Preset 4 follows the bottom edge, 8 rises from bottom left to top right, and 9 falls
        // from top left to bottom right.
        m_lineEnd = p == 4 ? DPOINT{W, H} : p == 8 ? DPOINT{W, 0} : DPOINT{W, H};
      } else {
        m_lineStart = p == 9 ? DPOINT{W, 0} : DPOINT{0, 0};
        m_lineEnd = p == 4 ? DPOINT{0, H} : p == 8 ? DPOINT{W, H} : DPOINT{0, H};
      }
      break;
    }
    case 5: {
      m_wPathKind = kCurve;
      m_bReverse = 0;
      if (horizontal) {
        const double y0 = H + W / 2;
        // The middle of a cubic gets three quarters of its controls' rise, so the crest lies about
        // 0.257 W above the ends: 51.3 for W = 200.
        const double y1 = y0 - 0.342 * W;
        m_curve[0] = {0.0665 * W, y0};
        m_curve[1] = {0.4315 * W, y1};
        m_curve[2] = {0.5685 * W, y1};
        m_curve[3] = {0.9335 * W, y0};
      } else {
        const double x0 = -H / 2;
        const double x1 = x0 + 0.342 * H;
        m_curve[0] = {x0, 0.0665 * H};
        m_curve[1] = {x1, 0.4315 * H};
        m_curve[2] = {x1, 0.5685 * H};
        m_curve[3] = {x0, 0.9335 * H};
      }
      break;
    }
    case 6:
    case 7: {
      m_wPathKind = kCurve;
      m_bReverse = 0;
      // The sign swaps the two bends of the wave: in horizontal text, preset 6 rises first and
      // then dips, and 7 does the reverse. For W = 300 the controls lie 57.6 off the line.
      const double k = m_style.preset == 6 ? 1 : -1;
      if (horizontal) {
        m_curve[0] = {0, H};
        m_curve[1] = {W / 3, H - k * 0.192 * W};
        m_curve[2] = {2 * W / 3, H + k * 0.192 * W};
        m_curve[3] = {W, H};
      } else {
        m_curve[0] = {0, 0};
        m_curve[1] = {k * 0.192 * H, H / 3};
        m_curve[2] = {-k * 0.192 * H, 2 * H / 3};
        m_curve[3] = {0, H};
      }
      break;
    }
    default:
      // No such preset: the path stays as it was.
      break;
  }
}

std::vector<double> CTypeAlign::Advances() const {
  const int n = m_style.charCount;
  std::vector<double> advances(n);
  std::vector<double> heights(n);
  CArtShared(m_dScale).GetCharMetrics(advances.data(), heights.data(), m_style);
  return m_style.IsHorizontal() ? advances : heights;
}

std::vector<CTypeAlign::Placement> CTypeAlign::PlaceCharacters() const {
  std::vector<Placement> out;
  // With no placements, Layout ends up with an empty box and a size of 0 by 0.
  if (m_style.preset >= kPresetCount) return out;
  for (double s : SpreadPositions(Advances(), PathLength())) out.push_back(PlaceAt(s));
  return out;
}

// The cell is laid out upright and then turned about the path point, not its own centre, so it
// keeps its place relative to the path. Horizontal text with h = 100, d = 20, an advance of 60 and
// P at the origin gives a cell from (-30, -80) to (30, 40) before the turn. Vertical text moves it
// right by W / 2 and measures the top from half the font height.
void CTypeAlign::CharacterCell(const Placement& at, double advance, double angle, int index,
                               DPOINT corners[4]) const {
  const double W = m_style.textWidth;
  const double h = CArtShared(m_dScale).FontHeight(m_style);
  const double d = m_style.descents[index];
  const DPOINT P = at.point;
  DRECT cell{};
  if (m_style.IsHorizontal()) {
    cell.left = P.x - advance / 2;
    cell.top = P.y - h + d;
  } else {
    cell.left = P.x + W / 2 - advance / 2;
    cell.top = P.y - h / 2 + d;
  }
  cell.right = cell.left + advance;
  cell.bottom = cell.top + 1.2 * h;
  DRectToCorners(cell.left, cell.top, cell.right, cell.bottom, corners);
  RotateDPoints(angle, P.x, P.y, corners, 4);
}

void CTypeAlign::Layout(CDC*) {
  const std::vector<Placement> placements = PlaceCharacters();
  const int n = static_cast<int>(placements.size());
  // Four corners a character, doubled because GetBounds writes the back face after the front one:
  // 3 characters need 24 points.
  std::vector<DPOINT> corners(8 * static_cast<std::size_t>(n));
  DRECT box{0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    CharacterCell(placements[i], m_style.advances[i], CharacterAngle(placements[i].tangent), i, &corners[4 * i]);
    DRECT cell{};
    BoundingDRect(&cell, &corners[4 * i], 4);
    // The first cell replaces the zero box, so the origin is not drawn into the union.
    if (i == 0) {
      box = cell;
    } else {
      box = {std::min(box.left, cell.left), std::min(box.top, cell.top), std::max(box.right, cell.right),
             std::max(box.bottom, cell.bottom)};
    }
  }
  // For a full ellipse the box is moved, not resized, until its centre falls on the ellipse's:
  // with the ellipse centred at (100, 100) and the box at (90, 110), the shift is (10, -10).
  if (m_wPathKind == kEllipse && n > 0) {
    DRECT e = m_ellipse;
    NormalizeDRect(&e);
    const double dx = (e.left + e.right) / 2 - (box.left + box.right) / 2;
    const double dy = (e.top + e.bottom) / 2 - (box.top + box.bottom) / 2;
    box = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
  }
  m_textOffset = {-box.left, -box.top};
  m_textSize = {box.right - box.left, box.bottom - box.top};
  m_size3D = m_shownSize = m_textSize;
  if (!m_style.IsThreeD() || n == 0) return;
  std::vector<int> perContour(static_cast<std::size_t>(n), 4);
  // GetBounds reads the flat size from here and replaces it; if it fails, the flat size remains
  // with no shift.
  DPOINT size = m_textSize;
  CText3D solid;
  m_offset3D = solid.GetBounds(m_style, box.left, box.top, &size, corners.data(), 4 * n, perContour.data(), n);
  m_size3D = m_shownSize = size;
}

// Saves the fields of all path kinds, so no switch is needed, and the font size. Layout results
// are left out because FitToSize runs Layout again after a restore.
CTypeAlign::PathState CTypeAlign::SavePath() const {
  PathState s{m_ellipse, m_arcStart, m_arcEnd, m_lineStart, m_lineEnd, {}, m_style.size};
  std::copy(m_curve, m_curve + 4, s.curve);
  return s;
}

void CTypeAlign::RestorePath(const PathState& s) {
  m_ellipse = s.ellipse;
  m_arcStart = s.arcStart;
  m_arcEnd = s.arcEnd;
  m_lineStart = s.lineStart;
  m_lineEnd = s.lineEnd;
  std::copy(s.curve, s.curve + 4, m_curve);
  m_style.size = s.size;
}

void CTypeAlign::ScalePath(double fx, double fy) {
  const auto scale = [&](DPOINT& p) { p = {p.x * fx, p.y * fy}; };
  switch (m_wPathKind) {
    case kArc:
    case kEllipse:
      m_ellipse = {m_ellipse.left * fx, m_ellipse.top * fy, m_ellipse.right * fx, m_ellipse.bottom * fy};
      scale(m_arcStart);
      scale(m_arcEnd);
      break;
    case kLine:
      scale(m_lineStart);
      scale(m_lineEnd);
      break;
    case kCurve:
      for (DPOINT& p : m_curve) scale(p);
      break;
    default:
      break;
  }
}

void CTypeAlign::FitToSize(CDC* dc, double fx, double fy, double targetWidth, double targetHeight, BOOL scaleFont) {
  PathState saved{};
  const bool line = m_style.preset == 4;
  FitByPasses(
      fx, fy, targetWidth, targetHeight,
      [&](double x, double y) {
        // Each step feeds the next: the layout needs the scaled path and the metrics measured at
        // the new font size. The size answered includes the 3D extent.
        ScalePath(x, y);
        if (scaleFont) {
          // The font follows the horizontal factor alone, 120 by 1.25 giving 150, and is clamped
          // before the cast so that it fits a WORD.
          const long size = RoundHalfAway(m_style.size * x);
          m_style.size = static_cast<WORD>(std::clamp<long>(size, kMinFontSize, kMaxFontSize));
          CArtShared(m_dScale).Measure(dc, &m_style);
        }
        Layout(dc);
        return m_shownSize;
      },
      [&] { saved = SavePath(); },
      [&] {
        // The size is noted before the restore overwrites it, so that the font is measured again
        // only when its size changed.
        const WORD size = m_style.size;
        RestorePath(saved);
        if (scaleFont && size != m_style.size) CArtShared(m_dScale).Measure(dc, &m_style);
        Layout(dc);
      },
      [&](double x, double y) {
        // A straight line only stretches along itself: one direction is
        // enough.
        const bool nx = Within(x, 0.9, 1.05);
        const bool ny = Within(y, 0.9, 1.05);
        // Factors of 0.97 and 1.2 are close enough for preset 4 but not for the other presets.
        return line ? nx || ny : nx && ny;
      });
}
