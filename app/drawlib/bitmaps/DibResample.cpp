// Resampling a packed bitmap to a new size with nearest-neighbour, bilinear
// or cubic-convolution filtering, and the reduction of a picture to the
// pixel area it is drawn into.
//
// A filtered pixel is the sum over its taps of weight times source value,
// added up in a fixed order from 0.5 and truncated. The weights are
// computed once per destination column and once per row, the source rows
// are widened once into lanes of doubles (blue, green, red) so the three
// channels are summed together, and large pictures are done in bands of
// rows on several threads. Every pixel still adds exactly the same terms in
// the same order, so the result does not depend on the bands.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/runtime/ParallelRows.h"
#include "platform/imaging/LoaderResult.h"

namespace {

// Blue, green and red of a pixel, and a lane that is not used.
using Lanes = double __attribute__((vector_size(32)));
// A pixel widened to lanes, as stored. The alignment is spelled out: a
// vector type of 32 bytes takes only the alignment the default target
// knows (16), while the wide-vector build of the filter loads it aligned
// to 32.
struct alignas(32) WidePixel {
  Lanes bgr;
};

// Pictures of fewer destination pixels are done on the calling thread.
constexpr double kParallelPixels = 1 << 18;
constexpr int32_t kMinBandRows = 32;

// Cubic convolution with a = -1.
double CubicKernel(double d) {
  d = std::fabs(d);
  if (d < 1) return 1 - 2 * d * d + d * d * d;
  if (d < 2) return 4 - 8 * d + 5 * d * d - d * d * d;
  return 0;
}

// Where one destination column (or row) samples the source.
struct Sample {
  LONG index;  // the source column (row) its position falls in
  bool edge;   // too near the border for the filter: the nearest pixel is copied
  // Cubic: the weights of the taps index - 1 .. index + 2. Bilinear: 1 - f
  // and f, f being the position's fraction.
  std::array<double, 4> w;
};

// The samples of `count` destination positions spread over `size` source
// positions, first on first and last on last.
std::vector<Sample> Samples(LONG size, int count, int filter) {
  std::vector<Sample> samples(static_cast<size_t>(count));
  const double step = static_cast<double>(size - 1) / (count == 1 ? 1 : count - 1);
  const LONG reach = filter == 1 ? 1 : 2;
  for (int i = 0; i < count; ++i) {
    Sample& s = samples[static_cast<size_t>(i)];
    const double p = i * step;
    s.index = static_cast<LONG>(p);
    s.edge = s.index < 1 || s.index + reach >= size;
    const double f = p - s.index;
    if (filter == 1) {
      s.w = {1 - f, f, 0, 0};
    } else {
      for (int d = -1; d <= 2; ++d) s.w[static_cast<size_t>(d + 1)] = CubicKernel(s.index + d - p);
    }
  }
  return samples;
}

// Source rows widened into lanes, the last four kept: the taps of one
// destination row need at most four neighbouring rows, and the next
// destination row mostly the same ones.
class WideRows {
 public:
  // A row is widened whole before it is read: the slots are not cleared.
  explicit WideRows(const LockedDib& src) : m_src(src) {
    for (Slot& slot : m_slots) slot.lanes.reset(new WidePixel[static_cast<size_t>(src.Width())]);
  }
  const WidePixel* Row(LONG r) {
    Slot& slot = m_slots[static_cast<size_t>(r) % m_slots.size()];
    if (slot.row != r) {
      const BYTE* p = m_src.Row(r);
      WidePixel* lanes = slot.lanes.get();
      for (LONG x = 0; x < m_src.Width(); ++x, p += 3) {
        lanes[x].bgr = Lanes{static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]), 0.0};
      }
      slot.row = r;
    }
    return slot.lanes.get();
  }

 private:
  struct Slot {
    LONG row = -1;
    std::unique_ptr<WidePixel[]> lanes;
  };
  const LockedDib& m_src;
  std::array<Slot, 4> m_slots;
};

// The truncated sum clamped to a byte: clamping before truncating gives the
// same byte and lets the conversion truncate.
void StoreLanes(const Lanes& v, BYTE* out) {
  for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>(static_cast<int>(std::min(std::max(v[c], 0.0), 255.0)));
}

// Destination rows [first, end). Built twice, for the processors with the
// wide vector instructions and for all others; the sums are the same.
__attribute__((target_clones("avx2", "default")))
void ResampleRows(const LockedDib& src, const LockedDib& dst, const std::vector<Sample>& columns,
                  const std::vector<Sample>& rows, int filter, LONG first, LONG end) {
  const LONG sw = src.Width(), sh = src.Height();
  WideRows wide(src);
  const Lanes half = {0.5, 0.5, 0.5, 0.5};
  for (LONG i = first; i < end; ++i) {
    const Sample& ry = rows[static_cast<size_t>(i)];
    BYTE* out = dst.Row(i);
    // The nearest pixel of positions the filter cannot reach round.
    const BYTE* nearestRow = src.Row(std::min(ry.index, sh - 1));
    auto copyNearest = [&](const Sample& cx, BYTE* o) {
      const BYTE* p = nearestRow + 3 * static_cast<SIZE_T>(std::min(cx.index, sw - 1));
      o[0] = p[0], o[1] = p[1], o[2] = p[2];
    };
    if (ry.edge) {
      for (const Sample& cx : columns) copyNearest(cx, out), out += 3;
      continue;
    }
    if (filter == 1) {
      const WidePixel* r0 = wide.Row(ry.index);
      const WidePixel* r1 = wide.Row(ry.index + 1);
      const double fy0 = ry.w[0], fy1 = ry.w[1];
      for (const Sample& cx : columns) {
        if (cx.edge) {
          copyNearest(cx, out);
        } else {
          const double fx0 = cx.w[0], fx1 = cx.w[1];
          const LONG x = cx.index;
          StoreLanes(half + fy0 * (fx0 * r0[x].bgr + fx1 * r0[x + 1].bgr) + fy1 * (fx0 * r1[x].bgr + fx1 * r1[x + 1].bgr),
                     out);
        }
        out += 3;
      }
      continue;
    }
    const WidePixel* r[4];
    for (int d = 0; d < 4; ++d) r[d] = wide.Row(ry.index - 1 + d);
    for (const Sample& cx : columns) {
      if (cx.edge) {
        copyNearest(cx, out);
      } else {
        Lanes v = half;
        const LONG x = cx.index - 1;
        for (int dy = 0; dy < 4; ++dy) {
          const double ky = ry.w[static_cast<size_t>(dy)];
          for (int dx = 0; dx < 4; ++dx) v += cx.w[static_cast<size_t>(dx)] * ky * r[dy][x + dx].bgr;
        }
        StoreLanes(v, out);
      }
      out += 3;
    }
  }
}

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
  const std::vector<Sample> columns = Samples(src.Width(), width, filter);
  const std::vector<Sample> rows = Samples(src.Height(), height, filter);
  auto work = [&](int32_t first, int32_t end) { ResampleRows(src, dst, columns, rows, filter, first, end); };
  if (static_cast<double>(width) * height < kParallelPixels) {
    work(0, height);
  } else {
    ParallelRows(height, kMinBandRows, work);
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
