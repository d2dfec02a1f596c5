// Quarter and half turns, mirrors and the nearest-neighbour resize of packed
// bitmaps: each makes a new block and leaves the source as it was.

#include <cmath>
#include <cstring>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/DibPixel.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/runtime/GlobalMemory.h"

// The angle is first brought into 0..359, so -90 becomes 270 and 450 becomes 90. Null is the
// result for 0 as well as for 45, so it does not by itself mean that the work failed.
HGLOBAL CDIB::RotateOrthogonal(HGLOBAL hDib, int angle) {
  angle %= 360;
  if (angle < 0) angle += 360;
  switch (angle) {
    case 90:
    case 270: return RotateDib90(hDib, 0, angle);
    // A half turn is both mirrors at once: columns (1) and rows (2).
    case 180: return MirrorDib(hDib, 3);
    default: return nullptr;
  }
}

HGLOBAL CDIB::MirrorDib(HGLOBAL hDib, int flags) {
  LockedDib src(hDib);
  if (!src.Ok() || !src.HasWorkingDepth()) return nullptr;
  HGLOBAL block = NewDibLike(src, src.Width(), src.Height(), static_cast<WORD>(src.BitCount()));
  if (!block) return nullptr;
  LockedDib dst(block);
  const LONG w = src.Width();
  const LONG h = src.Height();
  const int bpp = src.BitCount();
  for (LONG r = 0; r < h; ++r) {
    const BYTE* from = src.Row((flags & 2) ? h - 1 - r : r);
    BYTE* to = dst.Row(r);
    if (!(flags & 1)) {
      // Both blocks have the same width and depth, hence the same stride, so the row is copied
      // whole with its padding.
      std::memcpy(to, from, src.Stride());
      continue;
    }
    for (LONG x = 0; x < w; ++x) SetRawPixel(to, x, bpp, GetRawPixel(from, w - 1 - x, bpp));
  }
  return block;
}

// Fills each new row i from one source column c. At 90 degrees with flags 0, new row 0, column 0
// comes from source row H - 1, column 0: rows are stored bottom first, so the top left corner
// moves to the bottom left, a counter-clockwise turn. Flag 1 mirrors the turned picture left to
// right, flag 2 top to bottom.
HGLOBAL CDIB::RotateDib90(HGLOBAL hDib, int flags, int angle) {
  LockedDib src(hDib);
  if (!src.Ok() || !src.HasWorkingDepth()) return nullptr;
  const LONG W = src.Width();
  const LONG H = src.Height();
  const int bpp = src.BitCount();
  HGLOBAL block = NewDibLike(src, H, W, static_cast<WORD>(bpp));
  if (!block) return nullptr;
  LockedDib dst(block);
  const bool quarter = angle <= 180;
  for (LONG i = 0; i < W; ++i) {
    BYTE* to = dst.Row(i);
    LONG c;
    if (quarter)
      c = (flags & 2) ? W - 1 - i : i;
    else
      c = (flags & 2) ? i : W - 1 - i;
    for (LONG j = 0; j < H; ++j) {
      LONG r;
      if (quarter)
        r = (flags & 1) ? j : H - 1 - j;
      else
        r = (flags & 1) ? H - 1 - j : j;
      SetRawPixel(to, j, bpp, GetRawPixel(src.Row(r), c, bpp));
    }
  }
  return block;
}

HGLOBAL ResizeDibNearest(HGLOBAL hDib, int width, int height) {
  if (!hDib || width < 1 || height < 1) return nullptr;
  LockedDib src(hDib);
  if (!src.Ok() || !src.HasWorkingDepth()) return nullptr;
  const int bpp = src.BitCount();
  HGLOBAL block = NewDibLike(src, width, height, static_cast<WORD>(bpp));
  if (!block) return nullptr;
  LockedDib dst(block);
  // End pixels map onto end pixels: 5 columns to 3 give step 2 and read 0, 2, 4. A target of 1
  // would divide by zero, so it has its own case and reads index 0 only.
  const double stepX = width == 1 ? src.Width() - 1 : static_cast<double>(src.Width() - 1) / (width - 1);
  const double stepY = height == 1 ? src.Height() - 1 : static_cast<double>(src.Height() - 1) / (height - 1);
  for (LONG i = 0; i < height; ++i) {
    const BYTE* from = src.Row(static_cast<LONG>(i * stepY + 0.5));
    BYTE* to = dst.Row(i);
    for (LONG j = 0; j < width; ++j) SetRawPixel(to, j, bpp, GetRawPixel(from, static_cast<LONG>(j * stepX + 0.5), bpp));
  }
  return block;
}
