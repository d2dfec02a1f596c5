// Brightness, contrast, gamma and wash-out through one 768-byte table, the
// lightness histogram, the 7 x 7 Gaussian blur, colouring in one hue and
// mosaic. They work in place on 8-bit (through the colour table) and 24-bit
// bitmaps unless said otherwise, and leave other depths alone.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "app/drawlib/view/WaitCursor.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/MulDiv.h"
#include "platform/imaging/LoaderResult.h"

namespace {

int Lightness(int r, int g, int b) { return (std::max({r, g, b}) + std::min({r, g, b})) / 2; }

// Every colour of the bitmap (table entries for 8 bits, pixels for 24)
// through `map`, which receives and updates blue, green, red.
template <typename Map>
bool ForEachColor(HGLOBAL block, Map map) {
  LockedDib dib(block);
  if (!dib.Ok()) return false;
  if (dib.BitCount() == 8) {
    for (DWORD i = 0; i < dib.TableLength(); ++i) map(dib.Table() + 4 * i);
    return true;
  }
  if (dib.BitCount() != 24) return false;
  for (LONG r = 0; r < dib.Height(); ++r) {
    BYTE* p = dib.Row(r);
    for (LONG x = 0; x < dib.Width(); ++x, p += 3) map(p);
  }
  return true;
}

// One side of a bitmap `here` pixels long that is a reduced copy of a
// picture `full` pixels long: effects whose sizes count in the picture's
// pixels (the blur's reach, the mosaic's blocks) are laid on the copy
// through it, so that it shows what the picture gets. On the picture
// itself (here = full) it changes nothing.
struct CopyScale {
  LONG here;
  LONG full;
  // A distance of the picture's pixels, in the copy's.
  double Span(double distance) const { return distance * here / full; }
  // Where the picture's pixel `at` begins on the copy, rounded half up and
  // at most the copy's length.
  LONG Edge(long long at) const {
    return static_cast<LONG>(std::min<long long>((2 * at * here + full) / (2 * full), here));
  }
};

}  // namespace

BOOL CDIB::Histogram(DWORD counts[256]) const {
  std::fill_n(counts, 256, 0u);
  LockedDib dib(m_hDib);
  if (!dib.Ok()) return FALSE;
  const LONG w = dib.Width();
  const LONG h = dib.Height();
  if (dib.BitCount() == 8) {
    const DWORD table = dib.TableLength();
    for (LONG r = 0; r < h; ++r) {
      const BYTE* p = dib.Row(r);
      for (LONG x = 0; x < w; ++x) {
        const BYTE* e = p[x] < table ? dib.Table() + 4 * p[x] : nullptr;
        ++counts[e ? Lightness(e[2], e[1], e[0]) : 0];
      }
    }
  } else if (dib.BitCount() == 24) {
    for (LONG r = 0; r < h; ++r) {
      const BYTE* p = dib.Row(r);
      for (LONG x = 0; x < w; ++x, p += 3) ++counts[Lightness(p[2], p[1], p[0])];
    }
  } else {
    counts[0] = static_cast<DWORD>(w) * static_cast<DWORD>(h);
  }
  return TRUE;
}

std::unique_ptr<BYTE[]> CDIB::BuildAdjustmentTable(int contrast, int brightness, double gamma, BOOL washOut) const {
  std::unique_ptr<BYTE[]> table(new (std::nothrow) BYTE[768]);
  if (!table) return nullptr;
  const int k = std::clamp(contrast, -100, 100);
  const int b = std::clamp(brightness, -100, 100);
  // NaN fails every comparison, so it is caught before the clamp.
  const double g = std::isnan(gamma) ? 1.0 : std::clamp(gamma, 0.01, 5.0);

  int t[256];
  for (int i = 0; i < 256; ++i) t[i] = i;
  if (k != 0) {
    int median = 128;
    DWORD counts[256];
    if (Histogram(counts)) {
      const ULONGLONG half = static_cast<ULONGLONG>(m_nWidth) * static_cast<ULONGLONG>(m_nHeight) / 2;
      ULONGLONG sum = 0;
      median = 254;
      for (int i = 0; i <= 253; ++i) {
        sum += counts[i];
        if (sum > half) {
          median = i;
          break;
        }
      }
    }
    const int strength = k > 0 ? k : -k;
    const int lo = MulDiv(median, strength, 100);
    const int hi = 255 - MulDiv(255 - median, strength, 100);
    for (int i = 0; i < 256; ++i) {
      if (k > 0)
        t[i] = lo == hi ? (i < lo ? 0 : 255) : std::clamp(MulDiv(255, i - lo, hi - lo), 0, 255);
      else
        t[i] = MulDiv(hi - lo, i, 255) + lo;
    }
  }
  for (int i = 0; i < 256; ++i) {
    // A brightness that pushes a level below black would give pow a
    // negative base (NaN); the level is clamped to 0..1 first.
    const double level = std::clamp((b + t[i]) / 255.0, 0.0, 1.0);
    int r = static_cast<int>(std::pow(level, 1.0 / g) * 255.0 + 0.5);
    if (washOut) r = r / 2 + 128;
    r = std::clamp(r, 0, 255);
    table[i] = table[256 + i] = table[512 + i] = static_cast<BYTE>(r);
  }
  return table;
}

void CDIB::ApplyAdjustment(int contrast, int brightness, double gamma, BOOL washOut) {
  const std::unique_ptr<BYTE[]> table = BuildAdjustmentTable(contrast, brightness, gamma, washOut);
  if (!table) return;
  const BYTE* t = table.get();
  ForEachColor(m_hDib, [t](BYTE* bgr) {
    bgr[0] = t[512 + bgr[0]];
    bgr[1] = t[256 + bgr[1]];
    bgr[2] = t[bgr[2]];
  });
}

COLORREF CDIB::AdjustColor(int contrast, int brightness, double gamma, BOOL washOut, COLORREF color) const {
  const std::unique_ptr<BYTE[]> t = BuildAdjustmentTable(contrast, brightness, gamma, washOut);
  if (!t) return color & 0x00FFFFFF;
  return RGB(t[GetRValue(color)], t[256 + GetGValue(color)], t[512 + GetBValue(color)]);
}

BOOL CDIB::GaussianBlur(double strength) { return GaussianBlur(strength, GetWidth(), GetHeight()); }

BOOL CDIB::GaussianBlur(double strength, LONG fullWidth, LONG fullHeight) {
  {
    LockedDib probe(m_hDib);
    if (!probe.Ok() || probe.BitCount() != 24) return FALSE;
  }
  if (fullWidth < 1 || fullHeight < 1) return FALSE;
  if (!(strength >= 0.01)) return TRUE;
  const double s = std::min(strength, 20.0);
  CWaitCursorScope wait;
  double weight[7][7];
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      weight[dy + 3][dx + 3] = std::exp(-(dx * dx + dy * dy) / (2 * s)) / (2 * kPi * s);
  HGLOBAL copy = nullptr;
  {
    LockedDib src(m_hDib);
    copy = NewDibLike(src, src.Width(), src.Height(), 24);
    if (!copy) return FALSE;
    LockedDib dst(copy);
    if (!dst.Ok()) {
      GlobalFree(copy);
      return FALSE;
    }
    const LONG w = src.Width();
    const LONG h = src.Height();
    // The kernel's taps lie whole pixels of the picture apart; on a
    // reduced copy that falls between the copy's pixels, which are read
    // there (bilinear). A tap off the bitmap does not count.
    struct Tap {
      LONG whole;
      double part;
    };
    const auto tapsOf = [](CopyScale scale, Tap* taps) {
      bool between = false;
      for (int d = -3; d <= 3; ++d) {
        const double at = scale.Span(d);
        const double whole = std::floor(at);
        taps[d + 3] = Tap{static_cast<LONG>(whole), at - whole};
        between = between || at != whole;
      }
      return between;
    };
    Tap across[7], down[7];
    const bool betweenAcross = tapsOf(CopyScale{w, fullWidth}, across);
    const bool between = tapsOf(CopyScale{h, fullHeight}, down) || betweenAcross;
    const auto lies = [](LONG at, const Tap& tap, LONG length) {
      return at >= 0 && at + (tap.part > 0 ? 1 : 0) < length;
    };
    for (LONG y = 0; y < h; ++y) {
      BYTE* out = dst.Row(y);
      for (LONG x = 0; x < w; ++x, out += 3) {
        double sum[3] = {0, 0, 0};
        double total = 0;
        for (int dy = -3; dy <= 3; ++dy) {
          const Tap& ty = down[dy + 3];
          const LONG yy = y + ty.whole;
          if (!lies(yy, ty, h)) continue;
          const BYTE* row = src.Row(yy);
          const BYTE* next = ty.part > 0 ? src.Row(yy + 1) : row;
          for (int dx = -3; dx <= 3; ++dx) {
            const Tap& tx = across[dx + 3];
            const LONG xx = x + tx.whole;
            if (!lies(xx, tx, w)) continue;
            const double wgt = weight[dy + 3][dx + 3];
            const BYTE* p = row + 3 * static_cast<SIZE_T>(xx);
            if (!between) {
              sum[0] += wgt * p[0];
              sum[1] += wgt * p[1];
              sum[2] += wgt * p[2];
            } else {
              const SIZE_T right = 3 * static_cast<SIZE_T>(tx.part > 0 ? xx + 1 : xx);
              const BYTE* q = next + 3 * static_cast<SIZE_T>(xx);
              const double a = (1 - tx.part) * (1 - ty.part), b = tx.part * (1 - ty.part);
              const double c = (1 - tx.part) * ty.part, d = tx.part * ty.part;
              for (int k = 0; k < 3; ++k) {
                sum[k] += wgt * (a * p[k] + b * row[right + k] + c * q[k] + d * next[right + k]);
              }
            }
            total += wgt;
          }
        }
        const BYTE* own = src.Row(y) + 3 * static_cast<SIZE_T>(x);
        for (int c = 0; c < 3; ++c) {
          if (total > 0)
            out[c] = static_cast<BYTE>(std::clamp(std::floor(sum[c] / total + 0.5), 0.0, 255.0));
          else
            out[c] = own[c];
        }
      }
    }
  }
  if (Attach(copy) != kLoadOk) {
    GlobalFree(copy);
    return FALSE;
  }
  return TRUE;
}

BOOL CDIB::Colorize(BYTE red, BYTE green, BYTE blue) {
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  double hue = 0, sat = 0;
  if (mx != mn) {
    const double d = mx - mn;
    sat = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    const double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
    if (r == mx)
      hue = bc - gc;
    else if (g == mx)
      hue = 2 + rc - bc;
    else
      hue = 4 + gc - rc;
    hue = hue * kPi / 3;
    if (hue < 0) hue += 2 * kPi;
  }
  BYTE colours[256][3];  // blue, green, red by lightness
  for (int i = 0; i < 256; ++i) {
    const double li = i / 255.0;
    double cr = li, cg = li, cb = li;
    if (sat != 0) {
      const double m2 = li <= 0.5 ? li * (1 + sat) : li + sat - li * sat;
      const double m1 = 2 * li - m2;
      auto f = [m1, m2](double h) {
        if (h < 0) h += 2 * kPi;
        if (h > 2 * kPi) h -= 2 * kPi;
        if (h < kPi / 3) return m1 + (m2 - m1) * h / (kPi / 3);
        if (h < kPi) return m2;
        if (h < 4 * kPi / 3) return m1 + (m2 - m1) * (4 * kPi / 3 - h) / (kPi / 3);
        return m1;
      };
      cr = f(hue + 2 * kPi / 3);
      cg = f(hue);
      cb = f(hue - 2 * kPi / 3);
    }
    colours[i][0] = static_cast<BYTE>(std::clamp(cb * 255 + 0.5, 0.0, 255.0));
    colours[i][1] = static_cast<BYTE>(std::clamp(cg * 255 + 0.5, 0.0, 255.0));
    colours[i][2] = static_cast<BYTE>(std::clamp(cr * 255 + 0.5, 0.0, 255.0));
  }
  return ForEachColor(m_hDib, [&colours](BYTE* bgr) {
           const int li = Lightness(bgr[2], bgr[1], bgr[0]);
           std::memcpy(bgr, colours[li], 3);
         })
             ? TRUE
             : FALSE;
}

BOOL CDIB::Mosaic(int blockSize) { return Mosaic(blockSize, GetWidth(), GetHeight()); }

BOOL CDIB::Mosaic(int blockSize, LONG fullWidth, LONG fullHeight) {
  if (blockSize <= 1 || fullWidth < 1 || fullHeight < 1) return FALSE;
  const long long n = std::min(blockSize, 32);
  LockedDib dib(m_hDib);
  if (!dib.Ok() || dib.BitCount() != 24) return FALSE;
  const LONG w = dib.Width();
  const LONG h = dib.Height();
  const CopyScale across{w, fullWidth};
  const CopyScale down{h, fullHeight};
  for (long long row = 0; down.Edge(row * n) < h; ++row) {
    const LONG y0 = down.Edge(row * n);
    const LONG y1 = down.Edge((row + 1) * n);
    // A block narrower than a pixel here may have none of its own.
    if (y1 <= y0) continue;
    for (long long column = 0; across.Edge(column * n) < w; ++column) {
      const LONG x0 = across.Edge(column * n);
      const LONG x1 = across.Edge((column + 1) * n);
      if (x1 <= x0) continue;
      ULONGLONG sum[3] = {0, 0, 0};
      for (LONG y = y0; y < y1; ++y) {
        const BYTE* p = dib.Row(y) + 3 * static_cast<SIZE_T>(x0);
        for (LONG x = x0; x < x1; ++x, p += 3) sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
      }
      const ULONGLONG count = static_cast<ULONGLONG>(y1 - y0) * static_cast<ULONGLONG>(x1 - x0);
      const BYTE avg[3] = {BYTE(sum[0] / count), BYTE(sum[1] / count), BYTE(sum[2] / count)};
      for (LONG y = y0; y < y1; ++y) {
        BYTE* p = dib.Row(y) + 3 * static_cast<SIZE_T>(x0);
        for (LONG x = x0; x < x1; ++x, p += 3) std::memcpy(p, avg, 3);
      }
    }
  }
  return TRUE;
}
