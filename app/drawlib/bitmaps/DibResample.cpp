// Resampling a packed bitmap to a new size with nearest-neighbour, bilinear
// or cubic-convolution filtering, and the reduction of a picture to the
// pixel area it is drawn into.

#include <algorithm>
#include <cmath>

#include "app/document/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/GlobalMemory.h"
#include "platform/imaging/LoaderResult.h"

namespace {

// Cubic convolution with a = -1.
double CubicKernel(double d) {
  d = std::fabs(d);
  if (d < 1) return 1 - 2 * d * d + d * d * d;
  if (d < 2) return 4 - 8 * d + 5 * d * d - d * d * d;
  return 0;
}

BYTE ClampByte(double v) { return static_cast<BYTE>(std::clamp(std::trunc(v), 0.0, 255.0)); }

}  // namespace

HGLOBAL ResampleDib(HGLOBAL hDib, int width, int height, int filter) {
  if (!hDib || width < 1 || height < 1) return nullptr;
  if (filter < 0 || filter > 2) return nullptr;
  {
    LockedDib probe(hDib);
    if (!probe.Ok()) return nullptr;
    if (filter == 0 || probe.BitCount() != 24) return ResizeDibNearest(hDib, width, height);
  }
  LockedDib src(hDib);
  HGLOBAL block = NewDibLike(src, width, height, 24);
  if (!block) return nullptr;
  LockedDib dst(block);
  const LONG sw = src.Width();
  const LONG sh = src.Height();
  const double sx = static_cast<double>(sw - 1) / (width == 1 ? 1 : width - 1);
  const double sy = static_cast<double>(sh - 1) / (height == 1 ? 1 : height - 1);
  auto pixel = [&src](LONG x, LONG y) { return src.Row(y) + 3 * static_cast<SIZE_T>(x); };
  for (LONG i = 0; i < height; ++i) {
    const double y = i * sy;
    const LONG yi = static_cast<LONG>(y);
    const double fy = y - yi;
    BYTE* out = dst.Row(i);
    for (LONG j = 0; j < width; ++j, out += 3) {
      const double x = j * sx;
      const LONG xi = static_cast<LONG>(x);
      const double fx = x - xi;
      const LONG reach = filter == 1 ? 1 : 2;
      if (yi < 1 || yi + reach >= sh || xi < 1 || xi + reach >= sw) {
        const BYTE* p = pixel(std::min(xi, sw - 1), std::min(yi, sh - 1));
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        double v;
        if (filter == 1) {
          v = 0.5 + (1 - fy) * ((1 - fx) * pixel(xi, yi)[c] + fx * pixel(xi + 1, yi)[c]) +
              fy * ((1 - fx) * pixel(xi, yi + 1)[c] + fx * pixel(xi + 1, yi + 1)[c]);
        } else {
          v = 0.5;
          for (int dy = -1; dy <= 2; ++dy) {
            const double ky = CubicKernel(yi + dy - y);
            for (int dx = -1; dx <= 2; ++dx) v += CubicKernel(xi + dx - x) * ky * pixel(xi + dx, yi + dy)[c];
          }
        }
        out[c] = ClampByte(v);
      }
    }
  }
  return block;
}

BOOL CDIB::Resize(int width, int height, int filter) {
  HGLOBAL block = ResampleDib(m_hDib, width, height, filter);
  if (!block) return FALSE;
  // Attach frees the current bitmap first; keep it until the new one is in.
  HGLOBAL old = Detach();
  if (Attach(block) != kLoadOk) {
    GlobalFree(block);
    m_hDib = old;
    LockedDib dib(old);
    m_dwSize = dib.Ok() ? dib.Layout().totalBytes : 0;
    m_nWidth = dib.Width();
    m_nHeight = dib.Height();
    m_nBitCount = dib.BitCount();
    return FALSE;
  }
  GlobalFree(old);
  return TRUE;
}

HGLOBAL ReduceDibToArea(HGLOBAL hDib, int destWidth, int destHeight, int srcWidth, int srcHeight, int filter,
                        BOOL printing) {
  if (printing && CLbxApp::GetCurrent()->m_dwPlatformId == CLbxApp::kPlatformNT) return nullptr;
  // A source of no pixels (or a size read as 0) cannot be reduced.
  if (srcWidth <= 0 || srcHeight <= 0) return nullptr;
  const double f = std::sqrt((static_cast<double>(destWidth) * destHeight) /
                             (static_cast<double>(srcWidth) * srcHeight));
  if (!(f < 1)) return nullptr;
  const int width = RoundHalfAway(f * srcWidth);
  const int height = RoundHalfAway(f * srcHeight);
  return ResampleDib(hDib, width, height, printing ? 2 : filter);
}
