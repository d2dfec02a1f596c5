// Turning a bitmap for a frame: the rotation state, the transformed copy
// with its one-entry cache, the free rotation and the rotated clip.

#include <algorithm>
#include <cmath>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/DibPixel.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// C++ `%` keeps the sign of its left operand, so -90 stays -90 and needs the added turn to become
// 270. The result lies in 0..359, which the comparisons with 90, 180 and 270 rely on.
int NormalizedAngle(int angle) {
  angle %= 360;
  return angle < 0 ? angle + 360 : angle;
}

}  // namespace

// The angle and its sine and cosine stay in the object until the next call, and RotatePoint reads
// them. GetTransformed, RotateDibFree and MakeRotatedClipRegion overwrite them, so set the
// rotation again after calling those.
void CDIB::SetRotation(double degrees) {
  m_dAngle = DegreesToRadians(degrees);
  m_dCos = std::cos(m_dAngle);
  m_dSin = std::sin(m_dAngle);
}

// Worked in doubles and held in the int range: a frame can reach the ends
// of it. x is turned in square pixels: divided by the aspect, turned and
// multiplied back.
POINT CDIB::RotatePoint(int x, int y, int cx, int cy, double aspect) const {
  const double dx = (static_cast<double>(x) - cx) / aspect;
  const double dy = static_cast<double>(y) - cy;
  return POINT{TruncateToInt((dx * m_dCos - dy * m_dSin) * aspect + cx), TruncateToInt(dy * m_dCos + dx * m_dSin + cy)};
}

void CDIB::RotateRectBounds(RECT* r) const {
  // Summed in 64 bits, since two coordinates near the ends of the int range would overflow.
  const int cx = static_cast<int>((static_cast<long long>(r->left) + r->right + 1) / 2);
  const int cy = static_cast<int>((static_cast<long long>(r->top) + r->bottom + 1) / 2);
  const POINT corners[4] = {RotatePoint(r->left, r->top, cx, cy), RotatePoint(r->right, r->top, cx, cy),
                            RotatePoint(r->right, r->bottom, cx, cy), RotatePoint(r->left, r->bottom, cx, cy)};
  RECT out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const POINT& p : corners) {
    out.left = std::min(out.left, p.x);
    out.top = std::min(out.top, p.y);
    out.right = std::max(out.right, p.x);
    out.bottom = std::max(out.bottom, p.y);
  }
  *r = out;
}

HGLOBAL CDIB::GetTransformed(RECT* frame, int flags, int angle, BOOL useCache) {
  angle = NormalizedAngle(angle);
  flags &= 3;
  // Mirroring both ways equals half a turn: angle 30 with flags 3 becomes angle 210 with flags 0.
  // Equal results thus share one cache key.
  if (angle != 0 && flags == 3) {
    angle = (angle + 180) % 360;
    flags = 0;
  }
  const int w = frame->right - frame->left;
  const int h = frame->bottom - frame->top;
  if (angle == 180) {
    flags ^= 3;
    angle = 0;
  }
  // Null here means that the bitmap serves as it is, and the frame is unchanged.
  if (angle == 0 && flags == 0) {
    if (useCache) ReleaseTransformCache();
    return nullptr;
  }
  if (angle == 90 || angle == 270) {
    // Swaps the sides about the centre: 0, 0, 100, 40 becomes 30, -30, 70, 70.
    const int left = (frame->left + frame->right + 1) / 2 - h / 2;
    const int top = (frame->top + frame->bottom + 1) / 2 - w / 2;
    *frame = RECT{left, top, left + h, top + w};
  } else if (angle != 0) {
    SetRotation(-angle);
    RotateRectBounds(frame);
  }
  // The frame has been updated by now, so a hit hands back the turned frame too. The key holds the
  // size from before the turn, not the position: moving a frame keeps its copy.
  const bool hit = useCache && m_hCache && m_nCacheWidth == w && m_nCacheHeight == h && m_nCacheFlags == flags &&
                   m_nCacheAngle == angle;
  if (hit) return m_hCache;
  ReleaseTransformCache();
  HGLOBAL result;
  if (angle == 0) {
    result = MirrorDib(m_hDib, flags);
  } else if (angle == 90 || angle == 270) {
    result = RotateDib90(m_hDib, flags, angle);
  } else {
    // RotateDibFree takes only the proportions from this rectangle, so the corner of the already
    // turned frame does no harm.
    const RECT original{frame->left, frame->top, frame->left + w, frame->top + h};
    result = RotateDibFree(m_hDib, &original, flags, angle);
  }
  // A cached result stays owned by this object; without useCache it is the caller's to free. A
  // null is not stored, so the next call tries again.
  if (useCache && result) {
    m_hCache = result;
    m_nCacheWidth = w;
    m_nCacheHeight = h;
    m_nCacheFlags = flags;
    m_nCacheAngle = angle;
  }
  return result;
}

// Walks the destination and turns each pixel back into the source, so the turned picture has no
// holes. Returns a new block for the caller to free, or null.
HGLOBAL CDIB::RotateDibFree(HGLOBAL hDib, const RECT* frame, int flags, int angle) {
  LockedDib src(hDib);
  if (!src.Ok() || !src.HasWorkingDepth()) return nullptr;
  const int bpp = src.BitCount();
  const LONG W = src.Width();
  const LONG H = src.Height();
  // With a colour table the corners get the first pure white entry, or entry 0 if there is none.
  DWORD background = 0;
  if (bpp < 24) {
    for (DWORD i = 0; i < src.TableLength(); ++i) {
      const BYTE* e = src.Table() + 4 * i;
      if (e[0] == 255 && e[1] == 255 && e[2] == 255) {
        background = i;
        break;
      }
    }
  }
  const double frameW = frame->right - frame->left;
  const double frameH = frame->bottom - frame->top;
  const double ratio = frameW != 0 ? frameH / frameW : 1.0;
  LONG vw = W, vh = H;
  // One side is scaled so that the turn happens in the frame's proportions: a 100 x 100 bitmap in
  // a 200 x 100 frame is turned as 100 x 50. The division below cannot meet a zero ratio, which
  // takes the first branch.
  if (static_cast<double>(H) / W >= ratio) {
    vh = std::max<LONG>(2, static_cast<LONG>(ratio * W + 0.5));
  } else {
    vw = std::max<LONG>(2, static_cast<LONG>(H / ratio + 0.5));
  }
  SetRotation(-angle);
  RECT bounds{0, 0, vw, vh};
  RotateRectBounds(&bounds);
  const LONG nw = bounds.right - bounds.left;
  const LONG nh = bounds.bottom - bounds.top;
  HGLOBAL block = NewDibLike(src, std::max<LONG>(1, nw), std::max<LONG>(1, nh), static_cast<WORD>(bpp));
  if (!block) return nullptr;
  LockedDib dst(block);
  if (!dst.Ok()) {
    GlobalFree(block);
    return nullptr;
  }
  const DWORD fill = bpp == 24 ? 0xFFFFFF : background;
  for (LONG j = 0; j < dst.Height(); ++j)
    for (LONG i = 0; i < dst.Width(); ++i) SetRawPixel(dst.Row(j), i, bpp, fill);
  SetRotation(-angle);
  for (LONG j = 0; j < dst.Height(); ++j) {
    BYTE* row = dst.Row(j);
    for (LONG i = 0; i < dst.Width(); ++i) {
      // The centre must match the one RotateRectBounds computes for `bounds`, or the picture would
      // shift within its box.
      POINT v = RotatePoint(bounds.left + i, bounds.top + j, (vw + 1) / 2, (vh + 1) / 2);
      // Mirroring after turning back means that the picture is mirrored first and then turned.
      if (flags & 1) v.x = vw - v.x - 1;
      if (flags & 2) v.y = vh - v.y - 1;
      if (v.x < 0 || v.y < 0 || v.x >= vw || v.y >= vh) continue;
      const LONG sx = MulDiv(v.x, W, vw);
      const LONG sy = MulDiv(v.y, H, vh);
      // MulDiv rounds to nearest: on a side of 1 pixel widened to 2, position 1 gives 0.5 and
      // lands on 1, past the end.
      if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
      SetRawPixel(row, i, bpp, GetRawPixel(src.Row(sy), sx, bpp));
    }
  }
  return block;
}

BOOL CDIB::MakeRotatedClipRegion(CRgn* region, const RECT* r, int angle, double aspect) {
  angle = NormalizedAngle(angle);
  // These angles leave the rectangle as it was, so no region is made and FALSE tells the caller
  // so.
  if (angle == 0 || angle == 180) return FALSE;
  const int cx = (r->left + r->right + 1) / 2;
  const int cy = (r->top + r->bottom + 1) / 2;
  if (angle == 90 || angle == 270) {
    // The frame's height becomes its width and its width its height, each
    // counted in the pixels of its new direction.
    const int width = RoundHalfAway((r->bottom - r->top) * aspect);
    const int height = RoundHalfAway((r->right - r->left) / aspect);
    // With aspect 2, a frame of 0, 0, 100, 40 gives width 80 and height 50, hence 10, -5, 90, 45.
    const int left = cx - width / 2;
    const int top = cy - height / 2;
    return region->CreateRectRgn(left, top, left + width, top + height);
  }
  SetRotation(-angle);
  // The corners must follow the outline in order, or the polygon would cross itself.
  const POINT corners[4] = {RotatePoint(r->left, r->top, cx, cy, aspect), RotatePoint(r->right, r->top, cx, cy, aspect),
                            RotatePoint(r->right, r->bottom, cx, cy, aspect),
                            RotatePoint(r->left, r->bottom, cx, cy, aspect)};
  region->CreatePolygonRgn(corners, 4, ALTERNATE);
  return TRUE;
}
