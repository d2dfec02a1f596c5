// Filling polygons by the fill mode: solid, hatch, gradation bitmap and the
// stretched fill image, with the masking sequence for bitmap fills.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/DibColorCount.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/dc/DevicePixels.h"
#include "app/drawlib/dc/FDC.h"
#include "app/drawlib/dc/GradationBitmapCache.h"
#include "app/drawlib/dc/GradationMath.h"
#include "app/drawlib/dc/GradationRamp.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/runtime/ParallelRows.h"

namespace {

// The position in this table is the value of m_nHatch, so reordering the entries changes the hatch
// of figures that already carry a number.
constexpr int kHatchStyles[6] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS};
constexpr int kMinGradationSide = 16;
constexpr int kMaxGradationSide = 512;
// Gradation bitmaps of this many pixels or more (the printer's) are
// coloured in bands of rows on several threads.
constexpr int kParallelGradationPixels = 128 * 128;
constexpr int32_t kMinGradationBandRows = 32;

// An index outside 0 to 5, negative ones included, falls back to horizontal lines, so the table is
// not read out of bounds.
int HatchStyle(int hatch) { return hatch >= 0 && hatch < 6 ? kHatchStyles[hatch] : HS_HORIZONTAL; }

std::vector<POINT> Rounded(const DPOINT* points, int count) {
  std::vector<POINT> out(count);
  for (int i = 0; i < count; ++i) out[i] = RoundDPoint(points[i]);
  return out;
}

// A block of global memory locked for the length of a scope.
class LockedGlobal {
 public:
  // A null handle is never passed to GlobalLock, and a failed lock also leaves m_data null.
  // Callers therefore need just one test, Data() against null, and the destructor unlocks only
  // what was really locked.
  explicit LockedGlobal(HGLOBAL mem) : m_mem(mem), m_data(mem ? GlobalLock(mem) : nullptr) {}
  ~LockedGlobal() {
    if (m_data) GlobalUnlock(m_mem);
  }
  // A copy would unlock the same block a second time.
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  BYTE* Data() const { return static_cast<BYTE*>(m_data); }

 private:
  HGLOBAL m_mem;
  void* m_data;
};

// A global block owned for the length of a scope.
class OwnedGlobal {
 public:
  // Null is accepted, so the result of a call that may produce no block can be wrapped before it
  // is tested.
  explicit OwnedGlobal(HGLOBAL mem) : m_mem(mem) {}
  ~OwnedGlobal() {
    if (m_mem) GlobalFree(m_mem);
  }
  // A copy would free the same handle twice.
  OwnedGlobal(const OwnedGlobal&) = delete;
  OwnedGlobal& operator=(const OwnedGlobal&) = delete;
  HGLOBAL Get() const { return m_mem; }

 private:
  HGLOBAL m_mem;
};

// The positive height makes the bitmap bottom-up: the first row in memory is the lowest row of the
// picture. PaintGradation counts its rows accordingly.
BITMAPINFOHEADER BitmapHeader(int width, int height, WORD bits) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  header.biSizeImage = DibRowBytes(width, bits) * height;
  return header;
}

// A one-bit bitmap with the palette black, white and every pixel black.
struct BlackMask {
  // Zero bits select palette entry 0, which is black, so the mask needs no drawing.
  explicit BlackMask(int side) : bits(DibRowBytes(side, 1) * side, 0) {
    info.header = BitmapHeader(side, side, 1);
    info.colors[0] = {0, 0, 0, 0};
    info.colors[1] = {255, 255, 255, 0};
  }
  // The two colours directly follow the header, the layout GDI expects of a BITMAPINFO with a
  // palette. Info() relies on this when it casts the struct.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info;
  std::vector<BYTE> bits;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
};

}  // namespace

// A single polygon is passed as a list of one, with the address of count serving as the array of
// counts.
void CFDC::FillPolygon(const DPOINT* points, int count, double left, double top, double right, double bottom,
                       double angle, double cx, double cy) {
  FillFigures(points, &count, 1, left, top, right, bottom, angle, cx, cy);
}

void CFDC::FillPolyPolygon(const DPOINT* points, const int* counts, int polygons, double left, double top,
                           double right, double bottom, double angle, double cx, double cy) {
  FillFigures(points, counts, polygons, left, top, right, bottom, angle, cx, cy);
}

// One polygon is drawn with Polygon, several with PolyPolygon.
void CFDC::FillFigures(const DPOINT* points, const int* counts, int polygons, double left, double top, double right,
                    double bottom, double angle, double cx, double cy) {
  if (m_nFillMode == kFillNone || m_crFace == kNoColor) return;
  int total = 0;
  for (int i = 0; i < polygons; ++i) total += counts[i];
  // The points of all polygons lie one after another in a single array, and counts says where each
  // one ends, so the sum of the counts is the number of points to convert.
  const std::vector<POINT> rounded = Rounded(points, total);
  auto drawPolygons = [&] {
    if (polygons == 1) {
      CDC::Polygon(rounded.data(), total);
    } else {
      CDC::PolyPolygon(rounded.data(), counts, polygons);
    }
  };

  // Polygon and PolyPolygon also outline with the current pen. The null pen leaves the interior
  // alone to be painted.
  CGdiObject* oldPen = SelectStockObject(NULL_PEN);
  CBrush* oldBrush = GetCurrentBrush();
  // The brush must outlive its selection into the context. The old brush is selected back at the
  // end of the method, before this one is destroyed.
  CBrush brush;
  switch (m_nFillMode) {
    case kFillSolid:
      brush.CreateSolidBrush(m_crFace);
      SelectObject(&brush);
      drawPolygons();
      break;
    case kFillHatch: {
      // The lines of the hatch take m_crBack. The space between them takes the background colour,
      // set to m_crFace below, and is filled only while the mode is OPAQUE.
      brush.CreateHatchBrush(HatchStyle(m_nHatch), m_crBack);
      SelectObject(&brush);
      const COLORREF oldColor = SetBkColor(m_crFace);
      const int oldMode = SetBkMode(OPAQUE);
      drawPolygons();
      SetBkMode(oldMode);
      SetBkColor(oldColor);
      break;
    }
    default: {
      // Between BeginPath and EndPath the polygons are recorded instead of painted. The path then
      // becomes the clip through which a rectangular bitmap shows in the shape of the figure.
      BeginPath();
      drawPolygons();
      CloseFigure();
      EndPath();
      // Saved before the clip is narrowed, so that RestoreDC brings back the caller's clip whether
      // or not SelectClipPath succeeds.
      const int saved = SaveDC();
      if (SelectClipPath(RGN_AND)) {
        DRECT box;
        // The box encloses the points as drawn and is where the bitmap goes. The left, top, right
        // and bottom parameters are the figure's frame, which positions the gradation when the
        // figure is turned.
        BoundingDRect(&box, points, total);
        if (m_nFillMode == kFillImage) {
          FillImage(box.left, box.top, box.right, box.bottom);
        } else {
          FillGradation(box.left, box.top, box.right, box.bottom, left, top, right, bottom, angle, cx, cy);
        }
      }
      RestoreDC(saved);
      break;
    }
  }
  SelectObject(oldBrush);
  SelectObject(oldPen);
}

// Fills m_nPercent so that entry p holds the index of the last stop at or before p percent. Stops
// at 0, 50 and 100 give 0 for entries 0 to 49, 1 for 50 to 99 and 2 for entry 100. Entries before
// the first stop get -1, as does the whole table when there are no stops.
void CFDC::BuildPercentTable() {
  const int n = m_nStopCount;
  int previous = 0;
  int entry = 0;
  for (int i = 0; i < n; ++i) {
    // A stop placed before its predecessor is moved up to it, so entry only goes forward. The
    // limit is 101, not 100, so that a stop beyond 100 percent leaves entry 100 to the stop before
    // it.
    const int position = std::clamp(std::max(m_nStopPos[i], previous), 0, 101);
    for (; entry < position && entry <= 100; ++entry) m_nPercent[entry] = i - 1;
    previous = position;
  }
  for (; entry <= 100; ++entry) m_nPercent[entry] = n - 1;
}

// Reads m_nPercent, so BuildPercentTable must have run for the current stops. The ramp is set up
// anew on each call; PaintGradation builds one ramp for the whole bitmap instead.
COLORREF CFDC::GradationColor(double fullLength, double value) const {
  return GradationRamp(m_nPercent, m_nStopCount, m_nStopPos, m_crStop, m_dGamma, fullLength).At(value);
}

void CFDC::FillGradation(double left, double top, double right, double bottom, double frameLeft, double frameTop,
                         double frameRight, double frameBottom, double angle, double cx, double cy) {
  const double width = right - left, height = bottom - top;
  // PaintGradation divides by both sides of the box, so an empty box has to stop here.
  if (width == 0.0 || height == 0.0) return;
  const int side = std::clamp(m_nGradDibSize, kMinGradationSide, kMaxGradationSide);
  // Must come before PaintGradation, which is const and only reads the table.
  BuildPercentTable();
  // Bitmaps of the screen's size are kept for the next paint of the same
  // figure; the printer's larger ones are made once per page and not kept.
  const bool keep = side * side < kParallelGradationPixels;
  GradationBitmapCache& cache = GradationBitmapCache::ForThisThread();
  GradationBitmapCache::Key key{};
  if (keep) {
    key = GradationKey(side, left, top, right, bottom, frameLeft, frameTop, frameRight, frameBottom, angle, cx, cy);
  }
  const GradationBitmapCache::Bitmap* kept = keep ? cache.Find(key) : nullptr;
  GradationBitmapCache::Bitmap made;
  if (kept == nullptr) {
    made = PaintGradation(side, left, top, right, bottom, frameLeft, frameTop, frameRight, frameBottom, angle, cx, cy);
    // After the move made is empty, and the pixels are reached through the cache's own copy. The
    // pointer is used only within this call.
    if (keep) kept = &cache.Keep(key, std::move(made));
  }
  const BYTE* bitmap = kept != nullptr ? kept->data() : made.data();
  // The buffer is a packed bitmap: the header, then the pixels. At 24 bits there is no palette, so
  // the pixels begin right after the header.
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(bitmap);
  const int dx = static_cast<int>(left), dy = static_cast<int>(top);
  const int dw = static_cast<int>(width), dh = static_cast<int>(height);
  StretchFill(bitmap + sizeof(BITMAPINFOHEADER), info, dx, dy, dw, dh, [&] { FillSolidRect(dx, dy, dw, dh, 0); });
}

// Collects whatever decides the pixels as 18 words plus two for each of the kMaxStops slots, and
// the Key type must have room for them. A new setting that affects PaintGradation has to be added
// here, or a bitmap painted with its old value would be found again.
GradationBitmapCache::Key CFDC::GradationKey(int side, double left, double top, double right, double bottom,
                                             double frameLeft, double frameTop, double frameRight,
                                             double frameBottom, double angle, double cx, double cy) const {
  GradationBitmapCache::Key key{};
  size_t at = 0;
  auto put = [&](std::uint64_t word) { key[at++] = word; };
  // Doubles go in by their bit pattern, without rounding. Values that differ in the last bit, or
  // 0.0 and -0.0, give different words.
  auto putDouble = [&](double value) { put(std::bit_cast<std::uint64_t>(value)); };
  put(static_cast<std::uint64_t>(side));
  put(static_cast<std::uint64_t>(m_nGradShape));
  put(static_cast<std::uint64_t>(m_nStopCount));
  // Stops past the count take no part.
  const int stops = std::clamp(m_nStopCount, 0, kMaxStops);
  for (int i = 0; i < kMaxStops; ++i) {
    put(i < stops ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_nStopPos[i])) : 0);
    put(i < stops ? m_crStop[i] : 0);
  }
  for (double value : {m_dGamma, m_dGradAngle, m_dGradOffsetX, m_dGradOffsetY, left, top, right, bottom, frameLeft,
                       frameTop, frameRight, frameBottom, angle, cx, cy}) {
    putDouble(value);
  }
  return key;
}

// Works in bitmap pixels: each pixel gets a distance or an angle, and the ramp turns that value,
// measured against the full length, into a colour.
GradationBitmapCache::Bitmap CFDC::PaintGradation(int side, double left, double top, double right, double bottom,
                                                  double frameLeft, double frameTop, double frameRight,
                                                  double frameBottom, double angle, double cx, double cy) const {
  const double width = right - left, height = bottom - top;
  const DWORD rowBytes = DibRowBytes(side, 24);
  const BITMAPINFOHEADER header = BitmapHeader(side, side, 24);
  GradationBitmapCache::Bitmap bitmap(sizeof(header) + static_cast<size_t>(rowBytes) * side, 0);
  std::memcpy(bitmap.data(), &header, sizeof(header));
  BYTE* pixels = bitmap.data() + sizeof(header);

  const double v = NormalizeDegrees(m_dGradAngle);
  const double direction = -(angle + v);
  const double turn = DegreesToRadians(angle);
  const double frameWidth = frameRight - frameLeft, frameHeight = frameBottom - frameTop;
  // A point of the page turned with the figure and placed in the bitmap.
  auto toBitmap = [&](DPOINT p) {
    // Turns the point about (cx, cy), then scales the box to the bitmap. With an angle of 90, a
    // point 10 to the right of the centre moves to (cx, cy - 10). Afterwards left maps to 0 and
    // right to side.
    const double px = p.x - cx, py = p.y - cy;
    const double x = cx + px * std::cos(turn) + py * std::sin(turn);
    const double y = cy + py * std::cos(turn) - px * std::sin(turn);
    return DPOINT{(x - left) * side / width, (y - top) * side / height};
  };
  // The offsets are percentages: 50 on a side of 200 puts the centre at pixel 100.
  DPOINT centre = {side * m_dGradOffsetX / 100.0, side * m_dGradOffsetY / 100.0};
  DPOINT start = {}, end = {};
  if (m_nGradShape >= 1 && m_nGradShape <= 3) {
    // An unturned figure can use the bitmap itself as its frame. The box of a turned one differs
    // from its frame, so the centre is taken in the frame and then turned with it.
    if (angle != 0.0) {
      centre = toBitmap({frameLeft + frameWidth * m_dGradOffsetX / 100.0, frameTop + frameHeight * m_dGradOffsetY / 100.0});
    }
  } else {
    if (angle == 0.0) {
      GradationAxisPoints(0.0, 0.0, side, side, v, &start, &end);
    } else {
      GradationAxisPoints(frameLeft, frameTop, frameRight, frameBottom, v, &start, &end);
      start = toBitmap(start);
      end = toBitmap(end);
    }
    // Start and end move by the same amount, so the offset does not change the length. An axis
    // from 0 to 100 with an offset of 25 runs from 25 to 125, and pixels before 25 mirror those
    // after it because values are absolute.
    const double ox = (end.x - start.x) * m_dGradOffsetX / 100.0;
    const double oy = (end.y - start.y) * m_dGradOffsetY / 100.0;
    start = {start.x + ox, start.y + oy};
    end = {end.x + ox, end.y + oy};
  }

  const double d = DegreesToRadians(direction);
  const double cosD = std::cos(d), sinD = std::sin(d);
  // The horizontal step, per row, of a line of equal colour. The tangent has no usable value at
  // right angles, which is why acrossY is handled separately and never uses k.
  const double k = -std::tan(d);
  const bool acrossX = std::fmod(direction, 180.0) == 0.0;
  const bool acrossY = !acrossX && std::fmod(direction, 90.0) == 0.0;
  // The full length is the same for every pixel of the bitmap.
  double full = 0.0;
  switch (m_nGradShape) {
    case 1:
    case 2: full = side / 2.0; break;
    case 3: full = 180.0; break;
    default:
      if (acrossX) {
        full = std::fabs(end.x - start.x);
      } else if (acrossY) {
        full = std::fabs(end.y - start.y);
      } else {
        // The distance is measured along the row, as it is for the pixels below. With k = 1 and an
        // axis from (0, 100) to (100, 0), this gives 100 + 100 = 200, and the pixel at the end
        // also gets |100 - (1 * -100 + 0)| = 200.
        full = std::fabs(k * (end.y - start.y)) + std::fabs(end.x - start.x);
      }
      break;
  }
  const GradationRamp ramp(m_nPercent, m_nStopCount, m_nStopPos, m_crStop, m_dGamma, full);
  auto put = [](BYTE* pixel, COLORREF color) {
    // 24-bit DIB pixels are stored blue first.
    pixel[0] = GetBValue(color);
    pixel[1] = GetGValue(color);
    pixel[2] = GetRValue(color);
  };
  const bool linear = m_nGradShape < 1 || m_nGradShape > 3;
  // Rows [first, end) of the bitmap; every pixel depends on its position
  // alone, so bands of rows can be done at once.
  auto paintRows = [&](int first, int end) {
    // Starts as null in every band, so a band computes its own first row and never copies one that
    // another thread may still be writing.
    const BYTE* firstRow = nullptr;
    std::vector<double> values(static_cast<size_t>(side));
    for (int y = first; y < end; ++y) {
      BYTE* row = pixels + static_cast<size_t>(side - 1 - y) * rowBytes;  // bottom-up rows
      if (linear && acrossY) {
        // One value along the whole row.
        const COLORREF color = ramp.At(std::fabs(y - start.y));
        for (int x = 0; x < side; ++x) put(row + 3 * x, color);
        continue;
      }
      if (linear && acrossX && firstRow) {
        // The same values on every row.
        std::memcpy(row, firstRow, static_cast<size_t>(side) * 3);
        continue;
      }
      for (int x = 0; x < side; ++x) {
        double value = 0.0;
        switch (m_nGradShape) {
          case 1: value = std::hypot(x - centre.x, y - centre.y); break;
          case 2: {
            const double u = (x - centre.x) * cosD + (y - centre.y) * sinD;
            const double w = (y - centre.y) * cosD - (x - centre.x) * sinD;
            // The offset from the centre is turned into the axes of the square, and the larger
            // part counts, which gives square rings: u = 3 and w = -5 yield 5.
            value = std::max(std::fabs(u), std::fabs(w));
            break;
          }
          case 3: {
            double a = NormalizeDegrees(VectorAngle(x - centre.x, y - centre.y) * 180.0 / kPi + direction);
            // Folds the circle so both sides of the axis match: 270 degrees becomes 90. Values
            // therefore end at 180, the full length of this shape.
            if (a > 180.0) a = 360.0 - a;
            value = a;
            break;
          }
          default:
            if (acrossX) {
              value = std::fabs(x - start.x);
            } else {
              value = std::fabs(x - (k * (y - start.y) + start.x));
            }
            break;
        }
        values[static_cast<size_t>(x)] = value;
      }
      ramp.PaintRow(values.data(), side, row);
      firstRow = row;
    }
  };
  // The same limit decides in FillGradation what is kept: a side of 127 has 16129 pixels and is
  // painted on this thread, a side of 128 has 16384 and is split. The lambda refers to locals of
  // this method, so the bands must be finished before it returns.
  if (side * side < kParallelGradationPixels) {
    paintRows(0, side);
  } else {
    ParallelRows(side, kMinGradationBandRows, paintRows);
  }
  return bitmap;
}

void CFDC::FillImage(double left, double top, double right, double bottom) {
  const double width = right - left, height = bottom - top;
  if (width == 0.0 || height == 0.0 || m_hFillImage == nullptr) return;
  LONG imageWidth = 0, imageHeight = 0;
  {
    // The lock ends with this inner scope, before the handle goes to ReduceDibToArea.
    const LockedGlobal image(m_hFillImage);
    if (image.Data() == nullptr) return;
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.Data());
    imageWidth = header->biWidth;
    // A negative height marks a top-down bitmap; only the size matters here.
    imageHeight = std::abs(header->biHeight);
  }
  const int dx = static_cast<int>(left), dy = static_cast<int>(top);
  const int dw = static_cast<int>(width), dh = static_cast<int>(height);
  // A picture with more pixels than the figure covers is reduced first, so
  // the device stretches (and a printer receives) no more than it shows.
  // The context is built on a bare handle, so the device itself says
  // whether it prints.
  const BOOL printing = IsPrinting() || GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
  const OwnedGlobal reduced(
      ReduceDibToArea(m_hFillImage, dw, dh, imageWidth, imageHeight, printing ? 2 : 1, printing));
  // Without a reduced bitmap the original is used. Being declared after reduced, this lock is
  // released before the block is freed.
  LockedGlobal locked(reduced.Get() != nullptr ? reduced.Get() : m_hFillImage);
  if (locked.Data() == nullptr) return;
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(locked.Data());
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // The colour table lies between header and pixels: a 40-byte header with two colours puts the
  // pixels at byte 48.
  const BYTE* bits = locked.Data() + header.biSize + DibColorCount(&header) * sizeof(RGBQUAD);
  StretchFill(bits, info, dx, dy, dw, dh, [&] {
    const BlackMask mask(8);
    const int result = StretchDIBits(m_hDC, dx, dy, dw, dh, 0, 0, 8, 8, mask.bits.data(), mask.Info(),
                                     DIB_RGB_COLORS, SRCCOPY);
    // StretchDIBits reports failure as 0 or GDI_ERROR; only then is the larger mask tried.
    if (result != 0 && result != GDI_ERROR) return;
    // Some printers refuse to stretch so small a bitmap this far.
    const int side = std::max<int>(std::max<LONG>(header.biWidth, std::abs(header.biHeight)) / 5, 1);
    // Its side is a fifth of the picture's longer side and at least 1: a picture of 1000 by 600
    // gives 200.
    const BlackMask large(side);
    StretchDIBits(m_hDC, dx, dy, dw, dh, 0, 0, side, side, large.bits.data(), large.Info(), DIB_RGB_COLORS, SRCCOPY);
  });
}

// paintBlack is called only on the masking path. It has to blacken the same rectangle under the
// clip in force, because that clip gives the fill its shape.
template <class PaintBlack>
void CFDC::StretchFill(const void* bits, const BITMAPINFO* info, int x, int y, int w, int h, PaintBlack paintBlack) {
  const int sourceWidth = info->bmiHeader.biWidth;
  const int sourceHeight = std::abs(info->bmiHeader.biHeight);
  // COLORONCOLOR drops surplus rows and columns without blending them.
  const int oldMode = SetStretchBltMode(COLORONCOLOR);
  auto stretch = [&](DWORD rop) {
    StretchDIBits(m_hDC, x, y, w, h, 0, 0, sourceWidth, sourceHeight, bits, info, DIB_RGB_COLORS, rop);
  };
  if (m_dwDrawFlags == 0) {
    stretch(SRCCOPY);
  } else {
    // Inverting the bitmap in, blackening the figure and inverting it in
    // again leaves the bitmap inside the figure and the page outside it as
    // it was, on devices that cannot clip a bitmap to a path.
    CRgn band;
    // Without a band region the null passed below removes the clip altogether.
    const BOOL banded = ClipBandRegion(this, &band);
    auto invertIn = [&] {
      // The clip path is set aside for the inversion alone and must be back before paintBlack
      // runs.
      const int saved = SaveDC();
      SelectClipRgn(banded ? &band : nullptr);
      stretch(SRCINVERT);
      RestoreDC(saved);
    };
    // Per byte, with page 0x0F and bitmap 0x33: the first inversion gives 0x3C. Outside the figure
    // the second returns 0x0F; inside, where black made it 0, it leaves 0x33. Both inversions must
    // cover the same pixels.
    invertIn();
    paintBlack();
    invertIn();
  }
  SetStretchBltMode(oldMode);
}
