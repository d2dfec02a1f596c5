// The resampler against a plain reference: every tap's kernel evaluated at
// every pixel, one channel at a time. The two must agree byte for byte on
// every size, filter and content, the threaded path of large pictures
// included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "platform/base/runtime/GlobalMemory.h"

namespace {

// Cubic weight for a sample at distance d, zero from 2 onwards. Halfway between two pixels the
// near pair weighs 0.625 each and the far pair -0.125 each, which adds up to 1. The negative
// weights are why sums can leave the byte range.
double ReferenceKernel(double d) {
  d = std::fabs(d);
  if (d < 1) return 1 - 2 * d * d + d * d * d;
  if (d < 2) return 4 - 8 * d + 5 * d * d - d * d * d;
  return 0;
}

// The callers have already added 0.5, so truncating rounds to the nearest level. Clamping turns
// -12 into 0 and 300 into 255.
BYTE ReferenceClamp(double v) { return static_cast<BYTE>(std::clamp(std::trunc(v), 0.0, 255.0)); }

// Bilinear (1) or cubic (2) resampling of a 24-bit picture, pixel by pixel.
HGLOBAL ReferenceResample(HGLOBAL hDib, int width, int height, int filter) {
  LockedDib src(hDib);
  HGLOBAL block = NewDibLike(src, width, height, 24);
  LockedDib dst(block);
  const LONG sw = src.Width();
  const LONG sh = src.Height();
  // The first and last pixels of source and result coincide: from 40 to 23 columns the step is 39
  // / 22. A result one pixel wide uses only position 0, and the divisor 1 avoids dividing by zero.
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
      // Pixels whose neighbourhood would cross the border are copied, not interpolated. A 3 by 3
      // source is therefore copied throughout with the cubic filter, while the bilinear one still
      // interpolates where xi and yi are both 1.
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
          // Sixteen source pixels contribute, from one before to two after the position on each
          // axis, which is the width of the kernel.
          for (int dy = -1; dy <= 2; ++dy) {
            const double ky = ReferenceKernel(yi + dy - y);
            for (int dx = -1; dx <= 2; ++dx) v += ReferenceKernel(xi + dx - x) * ky * pixel(xi + dx, yi + dy)[c];
          }
        }
        out[c] = ReferenceClamp(v);
      }
    }
  }
  return block;
}

enum class Content { Noise, Ramps, Flat };

HGLOBAL Source(LONG w, LONG h, Content content) {
  // Seeding from the size gives the same noise on every run, so a mismatch can be repeated.
  std::mt19937 random(static_cast<unsigned>(w * 7919 + h));
  return MakeDib24(w, h, [&](LONG x, LONG y) -> COLORREF {
    switch (content) {
      case Content::Noise: return random() & 0xFFFFFF;  // overshoots below 0 and above 255
      // The lower bound of 1 avoids a division by zero for pictures with a single column or row.
      case Content::Ramps: return RGB((x * 255) / std::max<LONG>(w - 1, 1), (y * 255) / std::max<LONG>(h - 1, 1), (x ^ y) & 0xFF);
      case Content::Flat: break;
    }
    return RGB(77, 140, 200);
  });
}

struct ResampleCase {
  LONG sw, sh;
  int dw, dh;
};

TEST(ResampleTest, MatchesTheReferenceByteForByte) {
  // The sizes cover enlarging, reducing, an unchanged size, single rows and columns, and sources
  // too small for the kernel.
  const ResampleCase cases[] = {
      {40, 30, 23, 17},    {23, 17, 40, 30},     {5, 5, 9, 9},        {4, 4, 4, 4},       {3, 3, 8, 8},
      {2, 2, 5, 5},        {1, 1, 3, 3},         {9, 1, 4, 1},        {1, 9, 1, 4},       {17, 13, 1, 1},
      {10, 10, 1, 10},     {101, 7, 33, 50},     {7, 101, 50, 33},    {64, 48, 65, 49},   {65, 49, 64, 48},
      {33, 33, 11, 97},    {600, 400, 230, 153}, {230, 153, 600, 400}, {1200, 900, 700, 500},
  };
  for (const Content content : {Content::Noise, Content::Ramps, Content::Flat}) {
    for (const auto& c : cases) {
      HGLOBAL source = Source(c.sw, c.sh, content);
      for (int filter : {1, 2}) {
        HGLOBAL expected = ReferenceResample(source, c.dw, c.dh, filter);
        HGLOBAL actual = ResampleDib(source, c.dw, c.dh, filter);
        ASSERT_NE(actual, nullptr);
        {
          // The inner scope ends both locks before the handles are freed below.
          LockedDib want(expected), got(actual);
          ASSERT_EQ(got.Width(), c.dw);
          ASSERT_EQ(got.Height(), c.dh);
          ASSERT_EQ(got.Layout().totalBytes, want.Layout().totalBytes);
          // Compares whole blocks, so headers and row padding have to match as well as pixels.
          EXPECT_EQ(std::memcmp(got.Base(), want.Base(), want.Layout().totalBytes), 0)
              << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " filter " << filter << " content "
              << static_cast<int>(content);
        }
        GlobalFree(expected);
        GlobalFree(actual);
      }
      GlobalFree(source);
    }
  }
}

}  // namespace
