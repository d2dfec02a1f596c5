// Where a wide-character text part sits and how large it is: the one-time
// placement corrections of converted parts, the text's extent, fitting the
// frame, the effect margins, the arc's bounds and the drawn frame.

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// Italics lean by this angle; the margin they need is its tangent times the
// text's height.
constexpr double kItalicDegrees = 14.0;
// Room kept for the handles, in device pixels, and how many times that
// straight and enveloped text keeps.
constexpr int kHandlePixels = 4;
// Straight and enveloped text thus keeps 4 * 4 = 16 device pixels, arc text the plain 4.
constexpr double kHandleRoomFactor = 4.0;
// An envelope stretches the shadow's offset this many times.
constexpr double kEnvelopeShadowFactor = 5.0;

}  // namespace

// Shifts the part by (dx, dy); a zero shift returns before any point is touched. Without the bulge
// route every control point moves by the same amount, so the part's shape is kept.
void CCDWTextParts::MovePlacement(CVwEventDefine* sink, bool byBulge, double dx, double dy) {
  if (dx == 0 && dy == 0) return;
  // Moving the bulge handle keeps the arc's ends where they are.
  if (byBulge) {
    CRodurevTextParts::MovePoint(sink, 8, dx, dy);
    return;
  }
  for (int i = 0; i < m_nPoints; ++i) {
    m_pPoints[i].x += dx;
    m_pPoints[i].y += dy;
  }
  // Has to follow the loop, so that it works from the points as moved.
  UpdateTransformedPoints();
}

void CCDWTextParts::AdjustConvertedPlacement(CDC* dc, CVwEventDefine* sink) {
  // Cleared even when the shift comes out as zero, so that the correction is not asked for again.
  m_bConvertedPlacement = FALSE;
  const WORD mode = Layout().mode;
  TEXTMETRICA tm{};
  double L = 0;
  {
    CFont font;
    CreateTextFont(dc, &font, mode == TEXTLAYOUT::kArc ? 1 : 0);
    CSelectedFont selected(dc, &font);
    dc->GetTextMetrics(&tm);
    // The nominal height, not the selected font's: the shifts below come from its difference from
    // the real cell height, tmHeight.
    L = GetLineHeight(dc, 1);
  }
  const double halfDescent = tm.tmDescent / 2.0;
  const WORD kind = GetTextStyle().fill.kind;
  // Text put out with TextOut hangs from its cell's top; glyph paths stand
  // on their baseline.
  const bool direct = (kind == TEXTFILL::kSolid || kind == TEXTFILL::kHatch) && !UsesGlyphOutlines(0);
  // tmHeight is a whole number, so L is rounded before comparing: against a cell of 20, 19.6
  // counts as equal and 19.4 as shorter.
  const bool shorter = RoundHalfAway(L) < tm.tmHeight;
  const bool horizontal = IsHorizontal();
  double dx = 0;
  double dy = 0;
  switch (mode) {
    case TEXTLAYOUT::kStraight:
      if (direct && horizontal) {
        // Centres the cell on the nominal line: with L 30 and tmHeight 24 the text moves up by 3;
        // vertical text moves right by 3 instead.
        dy = -(L - tm.tmHeight) / 2;
      } else if (direct) {
        dx = (L - tm.tmHeight) / 2;
      } else if (horizontal && shorter) {
        dy = halfDescent;
      }
      break;
    case TEXTLAYOUT::kArc:
      if (!direct) {
        if (!horizontal) {
          dx = halfDescent;
        } else if (!shorter) {
          dy = halfDescent;
        }
      }
      break;
    case TEXTLAYOUT::kEnvelope: {
      // Calls the narrow part's margins explicitly, since a plain call would reach this class's
      // override. The part moves by the difference of opposite margins: left 2 and right 10 give a
      // shift of 8 to the right.
      const DRECT m = CRodurevTextParts::GetEffectMargins(dc, TRUE);
      dx = m.right - m.left + (horizontal ? 0 : halfDescent);
      dy = m.bottom - m.top;
      break;
    }
    default:
      break;
  }
  MovePlacement(sink, IsDiscCentred() != FALSE, dx, dy);
}

void CCDWTextParts::AdjustLeadingPlacement(CDC* dc, CVwEventDefine* sink) {
  m_bLeadingPlacement = FALSE;
  const WORD mode = Layout().mode;
  TEXTMETRICA tm{};
  {
    CFont font;
    CreateTextFont(dc, &font, mode == TEXTLAYOUT::kArc ? 1 : 0);
    CSelectedFont selected(dc, &font);
    dc->GetTextMetrics(&tm);
  }
  // Half the internal leading for straight text, a quarter for the other modes: a leading of 8
  // gives 4 or 2. Horizontal text goes up by it, vertical text to the right, in both cases towards
  // the side where its first line lies.
  const double v = tm.tmInternalLeading / (mode == TEXTLAYOUT::kStraight ? 2.0 : 4.0);
  const bool arc = mode == TEXTLAYOUT::kArc;
  if (IsHorizontal()) {
    MovePlacement(sink, arc, 0, -v);
  } else {
    MovePlacement(sink, arc, v, 0);
  }
}

DPOINT CCDWTextParts::GetTextExtent(CDC* dc, BOOL withMargins) {
  DPOINT e{};
  {
    CFont font;
    CreateTextFont(dc, &font, 0);
    CSelectedFont selected(dc, &font);
    // A null layout leaves the extent at zero, which the final clamp turns into 1 by 1.
    const std::unique_ptr<WIDE_TEXT_LAYOUT> block = BuildLayout(dc, 1, 0);
    if (block != nullptr) e = GetLayoutExtent(*block);
  }
  if (withMargins) {
    const DRECT m = GetEffectMargins(dc, FALSE);
    e = {e.x + m.left + m.right, e.y + m.top + m.bottom};
  }
  return {std::max(e.x, 1.0), std::max(e.y, 1.0)};
}

void CCDWTextParts::AutoSizeFrame(CDC* dc) {
  const DPOINT e = GetTextExtent(dc, FALSE);
  DRECT f = FrameRect();
  if (IsHorizontal()) {
    f.right = f.left + e.x;
  } else {
    f.left = f.right - e.x;
  }
  f.bottom = f.top + e.y;
  SetFrameRect(f);
}

void CCDWTextParts::AutoSizeFrameAligned(CDC* dc, int crossAlign) {
  const DPOINT e = GetTextExtent(dc, FALSE);
  const LONG a = Format().alignment;
  DRECT f = FrameRect();
  if (IsHorizontal()) {
    // The left edge is settled from the old right edge before the right is recomputed. For a frame
    // from 100 to 200 and a text 60 wide, centre gives 120 to 180, end 140 to 200, and start keeps
    // 100, giving 100 to 160.
    if (a == TEXTFORMAT::kCentre) f.left = (f.left + f.right - e.x) / 2;
    if (a == TEXTFORMAT::kEnd) f.left = f.right - e.x;
    if (crossAlign == 1) f.top = (f.top + f.bottom - e.y) / 2;
    if (crossAlign == 2) f.top = f.bottom - e.y;
    f.right = f.left + e.x;
  } else {
    if (a == TEXTFORMAT::kCentre) f.top = (f.top + f.bottom - e.y) / 2;
    if (a == TEXTFORMAT::kEnd) f.top = f.bottom - e.y;
    // Vertical lines run from the right edge to the left: across them the
    // start is the right edge, the end the left.
    if (crossAlign == 1) f.right = (f.left + f.right + e.x) / 2;
    if (crossAlign == 2) f.right = f.left + e.x;
    // Comes last, because the end case above still needs the old left edge.
    f.left = f.right - e.x;
  }
  f.bottom = f.top + e.y;
  SetFrameRect(f);
}

double CCDWTextParts::GetTextBlockHeight() {
  const double h = GetLineHeight(nullptr, 1);
  // Before any layout the text counts as one line.
  const int n = std::max(LaidOutLineCount(), 1);
  // The spacing is a percentage of the line height and lies between lines, not after the last:
  // three lines of 10 at 50 percent give 30 + 5 * 2 = 40.
  return h * n + h * Format().lineSpacing / 100.0 * (n - 1);
}

DPOINT CCDWTextParts::ShadowOffset() const {
  const TEXTSTYLE& s = GetTextStyle();
  const double h = GetNominalHeight();
  // Both offsets are percentages of the height, the horizontal one too: a height of 50 with
  // shadowX 10 gives 5. Negative percentages put the shadow to the left or above.
  DPOINT d{h * s.shadowX / 100.0, h * s.shadowY / 100.0};
  if (s.proportion == 1) {
    (IsHorizontal() ? d.y : d.x) *= s.condensedRatio / 1000.0;
  } else if (s.proportion == 2) {
    (IsHorizontal() ? d.x : d.y) *= s.flattenedRatio / 1000.0;
  }
  return d;
}

DRECT CCDWTextParts::GetEffectMargins(CDC* dc, int withHandleRoom) {
  DRECT m = GetTextMargins(dc);
  const TEXTSTYLE& s = GetTextStyle();
  const bool horizontal = IsHorizontal();
  const WORD mode = Layout().mode;
  if (s.styleBits & TEXTSTYLE::kItalic) {
    // The tangent of 14 degrees is about 0.25, so a height of 100 needs about 25 more on the
    // right.
    const double lean = std::tan(DegreesToRadians(kItalicDegrees)) * GetNominalHeight();
    m.right += lean;
    if (!horizontal) m.bottom += lean;
  }
  if (s.outlineOn) {
    // Half the outline's width is added on each side, as a stroke centred on the glyph's edge
    // reaches out by half its width.
    const double half = s.OutlineWidth() / 254.0 * GetScale() / 2;
    InflateDRectXY(&m, half, half);
  }
  if (s.shadowOn) {
    DPOINT d = ShadowOffset();
    // Comes before the envelope factor, so that a non-zero offset on the screen reaches at least 2
    // * 5 = 10 there. Without a context the raw offset is used.
    if (dc != nullptr) d = {AtLeastTwoUnits(dc, d.x), AtLeastTwoUnits(dc, d.y)};
    if (mode == TEXTLAYOUT::kEnvelope) d = {d.x * kEnvelopeShadowFactor, d.y * kEnvelopeShadowFactor};
    (d.x < 0 ? m.left : m.right) += std::abs(d.x);
    (d.y < 0 ? m.top : m.bottom) += std::abs(d.y);
  }
  if (dc != nullptr && withHandleRoom) {
    SIZE room{kHandlePixels, kHandlePixels};
    dc->DPtoLP(&room);
    double x = std::abs(room.cx);
    double y = std::abs(room.cy);
    const bool arc = mode == TEXTLAYOUT::kArc;
    if (!arc) {
      x *= kHandleRoomFactor;
      y *= kHandleRoomFactor;
    }
    // Arc text has its handle room on the left, or for vertical text at the top, and mirroring on
    // that axis moves it to the opposite side.
    const WORD mirror = GetMirrorFlags();
    if (horizontal) {
      if (arc) {
        ((mirror & kMirrorX) ? m.right : m.left) += x;
      } else {
        m.top += y;
      }
    } else {
      m.right += x;
      if (arc) ((mirror & kMirrorY) ? m.bottom : m.top) += y;
    }
  }
  return m;
}

DRECT CCDWTextParts::GetLayoutBounds(CVwEventDefine* sink) {
  if (Layout().mode != TEXTLAYOUT::kArc) return CRodurevTextParts::GetLayoutBounds(sink);
  DRECT bounds{};
  WithMeasuringDC(sink, [&](CDC* dc) {
    {
      CFont font;
      CreateTextFont(dc, &font, m_dAngle);
      CSelectedFont selected(dc, &font);
      // The returned layout is dropped: the call is made for what it leaves in the part, so it
      // must come before GetArcBand.
      BuildArcLayout(dc);
    }
    TEXT_ARC_BAND band{};
    // Without a band the bounds fall back to the box round the frame's corners.
    if (!GetArcBand(&band, 1)) {
      DPOINT corners[4];
      GetFrame(corners, 0);
      BoundingDRect(&bounds, corners, 4);
      return;
    }
    InflateArcBand(dc, &band);
    bounds = LayoutBoundsOf(band);
  });
  return bounds;
}

void CCDWTextParts::GetDrawFrame(DPOINT out[4], double margin) {
  CRodurevTextParts::GetDrawFrame(out, margin);
  if (Layout().mode != TEXTLAYOUT::kArc) return;
  // The arc's box with room for the glyphs beyond the band.
  const DPOINT c = FrameCentre();
  const double turn = DegreesToRadians(m_dAngle);
  // The turn is undone before boxing and put back afterwards, so that the box and margins follow
  // the part's own axes. Boxed as it stands, a square of side 100 turned by 45 degrees would grow
  // to about 141.
  if (turn != 0) RotateDPoints(-turn, c.x, c.y, out, 4);
  DRECT box{};
  BoundingDRect(&box, out, 4);
  const DRECT m = GetTextMargins(nullptr);
  InflateDRectByRect(&box, &m);
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
  if (turn != 0) RotateDPoints(turn, c.x, c.y, out, 4);
}
