/*
 * Draws a page band by band into a buffer of 32-bit pixels. Path calls collect figures in page
 * coordinates; Stroke, Fill and ClipPath map them to the device with the transform, origin and
 * scale in force at that moment and then use the path up. Painting is cut to the band and the
 * current clip, and the area touched is noted per unit of 64 rows, which decides both what is
 * handed over as blank and what is whitened before the buffer serves again. A page must be started
 * and a band opened before anything is painted. A state-only page follows the same calls without
 * pixels.
 */
#include "modules/pravimg/ImagingPage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

#include "modules/pravimg/ImagingSourcePixels.h"

#include "platform/gdi/devices/CurveGeometry.h"
#include "platform/gdi/devices/PenRasterizer.h"
#include "platform/gdi/devices/PixelOps.h"
#include "platform/gdi/regions/ScanConverter.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Rectangles that lie apart give an inverted result: columns 0 to 10 and 20 to 30 give left 20,
// right 10. Ask Empty before using it.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Right and bottom are exclusive, so the all-zero rectangle is empty; the drawn list uses that as
// its mark for an untouched unit.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole huge pages: 3 MiB becomes 4 MiB, 2 MiB stays as it is. Allocation and release
// both derive the mapped length from this.
std::size_t HugePages(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

// Small blocks come from the heap, those of 2 MiB and more from their own mapping. The size alone
// tells the two apart, so FreeBandMemory must be given the same byte count.
void* AllocateBandMemory(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  // Anonymous mappings this large start on a huge-page boundary.
  void* memory = mmap(nullptr, HugePages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // The same exception as operator new throws, so callers have one kind of failure to handle.
  if (memory == MAP_FAILED) throw std::bad_alloc();
  // Only a hint: the result is ignored because the memory works with ordinary pages too.
  madvise(memory, HugePages(bytes), MADV_HUGEPAGE);
  return memory;
}

void FreeBandMemory(void* memory, std::size_t bytes) {
  if (bytes < kHugePage) {
    ::operator delete(memory);
  } else {
    munmap(memory, HugePages(bytes));
  }
}

// The stride is rounded up to 8 bytes: 5 pixels take 20 bytes and a row 24. The environment
// variable counts by being set, whatever its value, and sends images and glyphs down the
// pixel-by-pixel route in PaintMapped.
ImagingPage::ImagingPage(const ImgOpenParams& params, const ImgPageSize& size)
    : m_params(params),
      m_size(size),
      m_stride((size.width * 4 + 7) / 8 * 8),
      m_genericImages(std::getenv("KAVELO_IMAGING_GENERIC") != nullptr) {}

// Colours, pen, transform, pattern and palette carry over from the page before; clips, the path
// and the band position do not.
WORD ImagingPage::StartPage(LONG mode) {
  if (m_pageOpen || (mode != 2 && mode != 3)) return kImgBadState;
  WhitenDrawn();
  // This also raises the cache's generation, by which ClipRegion knows that the region pointers in
  // m_lastClips have died.
  m_clipCache->Clear();
  m_pageOpen = true;
  m_pageMode = mode;
  m_bandOpen = false;
  m_bandTop = 0;
  m_bandRows = 0;
  m_clips.clear();
  m_path.clear();
  m_keep = false;
  if (mode == 3) {
    // The whole page is one band.
    const LONG units = static_cast<LONG>((m_size.height + kImgUnitRows - 1) / kImgUnitRows);
    return StartBand(units);
  }
  return kImgOk;
}

WORD ImagingPage::PageOptions(LONG value) { return value == 0 ? kImgOk : kImgBadArgument; }

// Hands over the open band, then opens the next one directly below it: after 4 units at row 0 the
// next starts at row 256. If the owner refuses a unit, the old band stays open and its code is
// answered.
WORD ImagingPage::StartBand(LONG units) {
  if (!m_pageOpen || units < 0) return kImgBadState;
  LONG top = m_bandTop;
  if (m_bandOpen) {
    const WORD flushed = FlushBand();
    if (flushed != kImgOk) return flushed;
    top += m_bandRows;
  }
  return OpenBandAt(top, units);
}

// Opens a band at any row without handing over the one before, whose marked pixels are whitened; a
// caller that still needs them must take or flush them first.
WORD ImagingPage::OpenBandAt(LONG top, LONG units) {
  if (!m_pageOpen || units < 0) return kImgBadState;
  WhitenDrawn();
  // The band counts as closed until its memory is there, so after kImgNoMemory the painting calls
  // answer kImgBadState instead of writing into a short buffer.
  m_bandOpen = false;
  m_bandTop = top;
  m_bandRows = units * static_cast<LONG>(kImgUnitRows);
  if (!m_stateOnly) {
    const std::size_t words = static_cast<std::size_t>(m_bandRows) * (m_stride / 4);
    try {
      // The buffer grows but does not shrink. New words come white, and old ones were whitened
      // where they were drawn on, so the band starts as blank paper.
      if (m_buffer.pixels.size() < words) m_buffer.pixels.resize(words, kWhite);
    } catch (const std::bad_alloc&) {
      return kImgNoMemory;
    }
  }
  m_buffer.drawn.assign(static_cast<std::size_t>(units), RECT{0, 0, 0, 0});
  m_buffer.top = top;
  m_bandOpen = true;
  // Each band starts with no clip of its own; job control sends the clips again.
  m_clips.clear();
  return kImgOk;
}

// Finds which source rows, first to end exclusive, this band can need. When that can't be told it
// answers the whole picture, which is always enough.
void ImagingPage::BandSourceRows(const ImgPixels& source, LONG y, LONG height, DWORD* first, DWORD* end) const {
  *first = 0;
  *end = source.height;
  const RECT band = BandRect();
  if (!m_bandOpen || Empty(band) || height == 0 || source.height == 0) return;
  // The page is an affine image of the device: over the band the page rows
  // reach their extremes at its corners.
  double low = HUGE_VAL, high = -HUGE_VAL;
  // Right and bottom are exclusive, so the last pixel inside stands for each far edge.
  for (const LONG dx : {band.left, band.right - 1}) {
    for (const LONG dy : {band.top, band.bottom - 1}) {
      const DevicePoint p = Unmap(dx, dy);
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
  }
  if (!std::isfinite(low) || !std::isfinite(high)) return;
  const double rows = std::abs(static_cast<double>(height));
  // The same arithmetic as SourceIndex, and the two must change together. A negative height runs
  // upwards from row y - 1, so the band's lowest page row then gives the last source row.
  double t0 = height > 0 ? std::floor(low) - y : (y - 1) - std::floor(high);
  double t1 = height > 0 ? std::floor(high) - y : (y - 1) - std::floor(low);
  t0 = std::max(t0, 0.0);
  t1 = std::min(t1, rows - 1);
  if (t1 < t0) {
    *end = 0;  // the picture lies outside the band
    return;
  }
  // For a picture 100 rows high at y 0 from 50 source rows, and a band over page rows 64 to 127, t
  // runs from 64 to 99 and the source rows from 32 to 49. Two rows are added at either end and the
  // result cut to the picture: first 30, end 50.
  const double v0 = std::floor(t0 * source.height / rows), v1 = std::floor(t1 * source.height / rows);
  *first = static_cast<DWORD>(std::max(v0 - 2, 0.0));
  *end = static_cast<DWORD>(std::min(v1 + 3, static_cast<double>(source.height)));
}

// Entering the mode gives the pixels back. After leaving it, a band has to be opened before
// painting, as the buffer is still empty.
void ImagingPage::SetStateOnly(bool stateOnly) {
  m_stateOnly = stateOnly;
  if (stateOnly) m_buffer = BandBuffer();
}

// Takes over everything but what belongs to this page object: its pixels, band position, mode and
// list of recent clips. Those are set aside first, because the assignment overwrites every member.
// A new member that must stay with its own page has to be saved here as well.
void ImagingPage::AdoptDrawingState(const ImagingPage& from) {
  BandBuffer buffer = std::move(m_buffer);
  const LONG top = m_bandTop, rows = m_bandRows;
  const bool stateOnly = m_stateOnly;
  std::vector<LastClip> lastClips = std::move(m_lastClips);
  *this = from;
  m_lastClips = std::move(lastClips);
  m_buffer = std::move(buffer);
  m_bandTop = top;
  m_bandRows = rows;
  m_stateOnly = stateOnly;
}

// Clears just the marked rectangles, so the cost follows what was painted. Rows count from the
// buffer's own top, not the page's, so this also works on a buffer that was taken away. The list
// is emptied, so a second call does nothing.
void BandBuffer::Whiten(std::size_t strideWords) {
  for (const RECT& d : drawn) {
    for (LONG y = d.top; y < d.bottom; ++y) {
      uint32_t* row = pixels.data() + static_cast<std::size_t>(y - top) * strideWords;
      std::fill(row + d.left, row + d.right, kWhite);
    }
  }
  drawn.clear();
}

// Exchanges the band for a spare buffer, so that it can be handed over while another is painted.
// It carries its own top and drawn list, which is all HandOver needs from it. Painting is refused
// until a band is opened again.
BandBuffer ImagingPage::TakeBand(BandBuffer spare) {
  BandBuffer band = std::move(m_buffer);
  m_buffer = std::move(spare);
  m_bandOpen = false;
  return band;
}

// Delivers the units from top to bottom and stops at the first one the owner refuses; those after
// it are not offered.
WORD ImagingPage::HandOver(const BandBuffer& band) const {
  for (std::size_t u = 0; u < band.drawn.size(); ++u) {
    const LONG top = band.top + static_cast<LONG>(u * kImgUnitRows);
    // The last band may reach past the page. Units wholly below it are left out, and one partly on
    // it reports the rows that count: on a page 100 rows high the unit at row 64 has 36.
    if (top >= static_cast<LONG>(m_size.height)) break;
    const DWORD rows = std::min<DWORD>(kImgUnitRows, m_size.height - static_cast<DWORD>(top));
    const RECT& d = band.drawn[u];
    const bool drawn = !Empty(d);
    // The owner's rectangle is inclusive: columns 10 to 20 exclusive are reported as 10 to 19.
    const ImgRect changed{d.left, d.top, d.right - 1, d.bottom - 1};
    // The owner reads the pixels only.
    BYTE* pixels = reinterpret_cast<BYTE*>(const_cast<uint32_t*>(band.pixels.data())) + u * kImgUnitRows * m_stride;
    const WORD code = m_params.bandOut(drawn ? kImgBandDrawn : kImgBandBlank, static_cast<WORD>(top / kImgUnitRows),
                                       pixels, rows, m_params.context, drawn ? &changed : nullptr);
    if (code != kImgOk) return kImgBandOutFailed;
  }
  return kImgOk;
}

WORD ImagingPage::FlushBand() { return m_bandOpen ? HandOver(m_buffer) : kImgOk; }

// The page is closed even when the owner refuses a unit; the refusal is still answered.
WORD ImagingPage::EndPage() {
  if (!m_pageOpen) return kImgBadState;
  const WORD flushed = FlushBand();
  m_pageOpen = false;
  m_bandOpen = false;
  return flushed;
}

// Nothing is handed over. The marks stay with the buffer, so the leftovers are whitened when the
// next page starts.
WORD ImagingPage::AbandonPage() {
  m_pageOpen = false;
  m_bandOpen = false;
  return kImgOk;
}

// The scale applies to the page coordinates alone, while e, f and the origin are device pixels:
// with scale 0.5, a 1, c 0, e 10 and origin 5, x 100 lands on 65.
DevicePoint ImagingPage::MapPoint(double x, double y) const {
  const ImgTransform& t = m_transform;
  const double sx = x * m_scale, sy = y * m_scale;
  return DevicePoint{t.a * sx + t.c * sy + t.e + m_origin[0], t.b * sx + t.d * sy + t.f + m_origin[1]};
}

// Maps the edges of areas, where a page pixel is a cell and not a point. With a -1 and e 99,
// pixels 0 to 9 land on 99 down to 90, but their edges 0 and 10 map to 99 and 89. Adding 1 gives
// 90 to 100 exclusive, the same ten pixels.
DevicePoint ImagingPage::MapArea(double x, double y) const {
  const ImgTransform& t = m_transform;
  DevicePoint p = MapPoint(x, y);
  if (t.a < 0 || t.c < 0) p.x += 1;
  if (t.b < 0 || t.d < 0) p.y += 1;
  return p;
}

// The inverse of MapPoint, not of MapArea: it asks which page pixel a device pixel came from. A
// transform that can't be inverted answers 0, 0 instead of dividing by zero.
DevicePoint ImagingPage::Unmap(double x, double y) const {
  const ImgTransform& t = m_transform;
  const double dx = x - t.e - m_origin[0], dy = y - t.f - m_origin[1];
  const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
  if (det == 0 || m_scale == 0) return DevicePoint{0, 0};
  return DevicePoint{(t.d * dx - t.c * dy) / det / m_scale, (-t.b * dx + t.a * dy) / det / m_scale};
}

// Works on a copy, so a path held by KeepPath stays in page coordinates and can be mapped again.
DeviceFigures ImagingPage::AreaFigures() const {
  DeviceFigures out = m_path;
  for (DeviceFigure& f : out) {
    for (DevicePoint& p : f.points) p = MapArea(p.x, p.y);
  }
  return out;
}

// For pens, which follow the points themselves, so the edge shift of MapArea must not be applied.
DeviceFigures ImagingPage::PointFigures() const {
  DeviceFigures out = m_path;
  for (DeviceFigure& f : out) {
    for (DevicePoint& p : f.points) p = MapPoint(p.x, p.y);
  }
  return out;
}

// The bottom is cut at the page's height, so rows of the last unit beyond the page are not
// painted.
RECT ImagingPage::BandRect() const {
  return RECT{0, m_bandTop, static_cast<LONG>(m_size.width), std::min<LONG>(m_bandTop + m_bandRows, m_size.height)};
}

// An empty stack, or a top entry without a region, means that the band alone is the limit.
Region ImagingPage::Clip() const {
  Region clip(BandRect());
  if (!m_clips.empty() && m_clips.back()) clip.Intersect(*m_clips.back());
  return clip;
}

// Splits the rectangle among the units it crosses: rows 60 to 70 mark 60 to 64 in the first unit
// and 64 to 70 in the second. Each unit keeps one bounding box, which may cover more than was
// painted.
void ImagingPage::MarkDrawn(const RECT& rect) {
  for (std::size_t u = 0; u < m_buffer.drawn.size(); ++u) {
    const LONG top = m_bandTop + static_cast<LONG>(u * kImgUnitRows);
    const RECT unit{0, top, static_cast<LONG>(m_size.width), top + static_cast<LONG>(kImgUnitRows)};
    const RECT part = Intersect(rect, unit);
    if (Empty(part)) continue;
    RECT& d = m_buffer.drawn[u];
    d = Empty(d) ? part : RECT{std::min(d.left, part.left), std::min(d.top, part.top), std::max(d.right, part.right),
                               std::max(d.bottom, part.bottom)};
  }
}

// Answers false where the brush leaves the pixel alone: at the zero bits of a one-bit pattern
// drawn with a single colour.
bool ImagingPage::BrushAt(LONG x, LONG y, uint32_t* colour) const {
  if (!m_patternOn || m_patternWidth <= 0 || m_patternHeight <= 0) {
    *colour = m_foreground;
    return true;
  }
  // The remainder keeps the sign in C++, so the width is added: x -1 in a pattern 8 wide gives 7.
  // Tiles are anchored at the device origin and not at the band, so they join up from one band to
  // the next.
  const LONG px = ((x % m_patternWidth) + m_patternWidth) % m_patternWidth;
  const LONG py = ((y % m_patternHeight) + m_patternHeight) % m_patternHeight;
  const std::size_t i = static_cast<std::size_t>(py) * m_patternWidth + px;
  if (m_patternMono) {
    const bool on = m_patternBits[i] != 0;
    if (!on && !m_patternTwoColours) return false;
    *colour = on ? m_foreground : m_background;
    return true;
  }
  *colour = m_pattern[i];
  return true;
}

void ImagingPage::PaintRegion(const Region& area, bool usePattern) {
  Region region = area;
  region.Intersect(Clip());
  if (region.IsEmpty()) return;
  // ApplyRop3 takes the code in the third byte, as Windows raster operations carry it.
  const DWORD rop = static_cast<DWORD>(m_rasterCode) << 16;
  const std::size_t words = m_stride / 4;
  for (const RECT& r : region.Rects()) {
    MarkDrawn(r);
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint32_t* row = m_buffer.pixels.data() + static_cast<std::size_t>(y - m_bandTop) * words;
      // 0xF0 is a plain copy of the brush, so a solid colour can be filled in runs.
      if (!usePattern && m_rasterCode == 0xF0) {
        std::fill(row + r.left, row + r.right, m_foreground);
        continue;
      }
      for (LONG x = r.left; x < r.right; ++x) {
        uint32_t p = m_foreground;
        if (usePattern && !BrushAt(x, y, &p)) continue;
        row[x] = ApplyRop3(rop, p, 0, row[x]);
      }
    }
  }
}

// Answers the source pixel for a page coordinate, or -1 outside the picture. From 50 source pixels
// over an extent of 100 at origin 10, page 35.7 gives offset 25 and pixel 12. A negative extent
// mirrors: origin 10 with extent -4 covers pages 9 down to 6, with 9 as the first pixel.
int64_t ImagingPage::SourceIndex(double page, LONG origin, LONG extent, DWORD sourceExtent) {
  const double t = extent > 0 ? std::floor(page) - origin : (origin - 1) - std::floor(page);
  if (t < 0 || t >= std::abs(extent)) return -1;
  return static_cast<int64_t>(static_cast<DWORD>(t * sourceExtent / std::abs(extent)));
}

// Goes backwards, from each device pixel in the mapped box to the source, so enlarging or turning
// a picture leaves no holes.
void ImagingPage::PaintMapped(const ImgPixels& source, const HeldRows& held, LONG x, LONG y, LONG width, LONG height,
                              bool glyph) {
  if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return;
  const DevicePoint corners[4] = {MapArea(x, y), MapArea(x + width, y), MapArea(x, y + height),
                                  MapArea(x + width, y + height)};
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const DevicePoint& c : corners) {
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  }
  const RECT box{static_cast<LONG>(std::floor(minX)), static_cast<LONG>(std::floor(minY)),
                 static_cast<LONG>(std::ceil(maxX)), static_cast<LONG>(std::ceil(maxY))};
  Region region(box);
  region.Intersect(Clip());
  if (region.IsEmpty()) return;
  // The axis-aligned route may decline, and then the general loop below does the work.
  if (!m_genericImages && PaintAxisAligned(source, held, x, y, width, height, glyph, region)) return;
  const DWORD rop = static_cast<DWORD>(m_rasterCode) << 16;
  const std::size_t words = m_stride / 4;
  for (const RECT& r : region.Rects()) {
    bool any = false;
    for (LONG dy = r.top; dy < r.bottom; ++dy) {
      uint32_t* row = m_buffer.pixels.data() + static_cast<std::size_t>(dy - m_bandTop) * words;
      for (LONG dx = r.left; dx < r.right; ++dx) {
        const DevicePoint page = Unmap(dx, dy);
        const int64_t u = SourceIndex(page.x, x, width, source.width);
        const int64_t v = SourceIndex(page.y, y, height, source.height);
        if (u < 0 || v < 0) continue;
        // Not all source rows need be in memory, so row v is located through held, not by
        // multiplying v directly.
        const BYTE* line = source.pixels + held.Offset(v) * source.rowBytes;
        if (glyph) {
          if ((line[u / 8] >> (7 - u % 8)) & 1) row[dx] = m_foreground;
          // A glyph's zero bits count as covered too, so its rectangle is marked even where it
          // left the paper alone.
          any = true;
          continue;
        }
        const uint32_t s = SourceWord(source.bits, line, static_cast<std::size_t>(u), m_palette.data());
        uint32_t p = m_foreground;
        // Where the brush leaves the pixel alone, the colour already there stands in for the
        // pattern in the raster code.
        if (!BrushAt(dx, dy, &p)) p = row[dx];
        row[dx] = m_rasterCode == 0xCC ? s : MixImagePixel(rop, p, s, row[dx]);
        any = true;
      }
    }
    if (any) MarkDrawn(r);
  }
}

// A keep request serves one use: the first painting call after KeepPath spares the path and clears
// the flag, and the next uses the path up.
void ImagingPage::ConsumePath() {
  if (m_keep) {
    m_keep = false;
    return;
  }
  m_path.clear();
  m_figureOpen = false;
}

WORD ImagingPage::DiscardPath() {
  m_path.clear();
  m_figureOpen = false;
  m_keep = false;
  return kImgOk;
}

// Starts a new figure; the one before stays as it is, unclosed.
WORD ImagingPage::MoveTo(LONG x, LONG y) {
  m_path.push_back(DeviceFigure{{DevicePoint{static_cast<double>(x), static_cast<double>(y)}}, false});
  m_figureOpen = true;
  return kImgOk;
}

WORD ImagingPage::LinesTo(const LONG* xy, DWORD count) {
  if (!xy && count) return kImgBadArgument;
  // After a closed figure, drawing goes on from that figure's first point, or from 0, 0 when there
  // is no path yet. A null array with a count of 0 just opens the figure, and BeziersTo relies on
  // that.
  if (!m_figureOpen) {
    const DevicePoint start = m_path.empty() || m_path.back().points.empty() ? DevicePoint{0, 0}
                                                                              : m_path.back().points.front();
    m_path.push_back(DeviceFigure{{start}, false});
    m_figureOpen = true;
  }
  for (DWORD i = 0; i < count; ++i) {
    m_path.back().points.push_back(DevicePoint{static_cast<double>(xy[2 * i]), static_cast<double>(xy[2 * i + 1])});
  }
  return kImgOk;
}

WORD ImagingPage::BeziersTo(const LONG* xy, DWORD count) {
  if (!xy && count) return kImgBadArgument;
  if (!m_figureOpen) LinesTo(nullptr, 0);
  // One or two points left over at the end are ignored: 7 points make two curves.
  for (DWORD i = 0; i + 2 < count; i += 3) {
    std::vector<DevicePoint>& points = m_path.back().points;
    // A copy, not a reference: flattening appends to the same vector, which may move its contents.
    const DevicePoint p0 = points.back();
    auto at = [&](DWORD k) { return DevicePoint{static_cast<double>(xy[2 * k]), static_cast<double>(xy[2 * k + 1])}; };
    // The last argument is a quarter of a scaled pixel in page units, 0.5 at scale 0.5. The lower
    // bound of 0.01 keeps it at 25 or less.
    FlattenBezier(points, p0, at(i), at(i + 1), at(i + 2), 0.25 / std::max(m_scale, 0.01f));
  }
  return kImgOk;
}

WORD ImagingPage::CloseFigure() {
  if (!m_path.empty()) m_path.back().closed = true;
  m_figureOpen = false;
  return kImgOk;
}

WORD ImagingPage::Rectangle(LONG x, LONG y, LONG width, LONG height) {
  // The far edges are added as doubles, so x + width can't overflow a LONG.
  const double l = x, t = y, r = static_cast<double>(x) + width, b = static_cast<double>(y) + height;
  m_path.push_back(DeviceFigure{{{l, t}, {r, t}, {r, b}, {l, b}}, true});
  m_figureOpen = false;
  return kImgOk;
}

// The corner sizes are full widths and heights, halved to radii. The quarter arcs follow one
// another from the right side over the top, left and bottom, and the straight sides come from
// joining their ends.
WORD ImagingPage::RoundRect(LONG x, LONG y, LONG width, LONG height, LONG cornerW, LONG cornerH) {
  const double l = x, t = y, r = static_cast<double>(x) + width, b = static_cast<double>(y) + height;
  const double rx = cornerW / 2.0, ry = cornerH / 2.0;
  constexpr double q = std::numbers::pi / 2;
  DeviceFigure f;
  AppendEllipseArc(f.points, r - rx, t + ry, rx, ry, 0, q);
  AppendEllipseArc(f.points, l + rx, t + ry, rx, ry, q, q);
  AppendEllipseArc(f.points, l + rx, b - ry, rx, ry, 2 * q, q);
  AppendEllipseArc(f.points, r - rx, b - ry, rx, ry, 3 * q, q);
  f.closed = true;
  m_path.push_back(std::move(f));
  m_figureOpen = false;
  return kImgOk;
}

WORD ImagingPage::Ellipse(const LONG* box) {
  DeviceFigure f;
  const double cx = (box[0] + box[2]) / 2.0, cy = (box[1] + box[3]) / 2.0;
  AppendEllipseArc(f.points, cx, cy, std::abs(box[2] - box[0]) / 2.0, std::abs(box[3] - box[1]) / 2.0, 0,
                   2 * std::numbers::pi);
  f.closed = true;
  m_path.push_back(std::move(f));
  m_figureOpen = false;
  return kImgOk;
}

// Kind 3 is an open arc, 23 a pie closed through the centre, 39 a chord.
WORD ImagingPage::Arc(const LONG* v, int kind) {
  const double cx = (v[0] + v[2]) / 2.0, cy = (v[1] + v[3]) / 2.0;
  const double rx = std::abs(v[2] - v[0]) / 2.0, ry = std::abs(v[3] - v[1]) / 2.0;
  const double start = EllipseRayAngle(cx, cy, rx, ry, v[4], v[5]);
  double end = EllipseRayAngle(cx, cy, rx, ry, v[6], v[7]);
  const bool clockwise = kind == 3 ? v[8] != 0 : false;
  // The sweep is brought to the wanted sign by whole turns. From 270 to 90 degrees it is -180,
  // kept when clockwise and made +180 otherwise. Equal angles give a full turn, not an empty arc.
  double sweep = end - start;
  if (clockwise) {
    while (sweep >= 0) sweep -= 2 * std::numbers::pi;
  } else {
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
  }
  DeviceFigure f;
  AppendEllipseArc(f.points, cx, cy, rx, ry, start, sweep);
  if (kind == 23) {
    f.points.push_back(DevicePoint{cx, cy});
    f.closed = true;
  } else if (kind == 39) {
    f.closed = true;
  }
  m_path.push_back(std::move(f));
  // After an open arc, further lines go on from its end; pies and chords are complete.
  m_figureOpen = kind == 3;
  return kImgOk;
}

// Each pair becomes an open line of its own at row y. The pointer is not checked here, so a
// nonzero count needs a real array.
WORD ImagingPage::Spans(const LONG* pairs, LONG y, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    const double x1 = pairs[2 * i], x2 = pairs[2 * i + 1];
    m_path.push_back(DeviceFigure{{{x1, static_cast<double>(y)}, {x2, static_cast<double>(y)}}, false});
  }
  m_figureOpen = false;
  return kImgOk;
}

WORD ImagingPage::KeepPath() {
  m_keep = true;
  return kImgOk;
}

WORD ImagingPage::PenWidth(LONG width) {
  m_penWidth = std::max<LONG>(width, 0);
  return kImgOk;
}

WORD ImagingPage::PenHeight(LONG height) {
  m_penHeight = std::max<LONG>(height, 0);
  return kImgOk;
}

// One unknown value makes both 0, so they compare equal in Stroke and the pixels count as square.
// When the two differ, both are above zero, and Stroke divides by the first on that ground.
WORD ImagingPage::PageResolution(LONG across, LONG down) {
  const bool known = across > 0 && down > 0;
  m_pageDotsAcross = known ? across : 0;
  m_pageDotsDown = known ? down : 0;
  return kImgOk;
}

WORD ImagingPage::Dashes(const DWORD* lengths, DWORD count) {
  m_dashes.assign(lengths, lengths + (lengths ? count : 0));
  DWORD total = 0;
  for (DWORD d : m_dashes) total += d;
  // Lengths that are all zero would never advance along the line, so they mean a solid pen.
  if (total == 0) m_dashes.clear();
  return kImgOk;
}

// Codes are stored unchecked; for caps and joins alike, Stroke takes one it doesn't know as round.
WORD ImagingPage::EndCap(LONG code) {
  m_endCap = code;
  return kImgOk;
}

WORD ImagingPage::Join(LONG code) {
  m_join = code;
  return kImgOk;
}

WORD ImagingPage::MiterLimit(LONG limit) {
  m_miterLimit = limit;
  return kImgOk;
}

WORD ImagingPage::Colour(const BYTE* colour, DWORD selector) {
  if (!colour || selector > 1) return kImgBadArgument;
  (selector == 0 ? m_foreground : m_background) = RgbWord(colour);
  return kImgOk;
}

WORD ImagingPage::Pattern(const ImgPixels* pattern, DWORD twoColours) {
  m_patternTwoColours = twoColours != 0;
  if (!pattern) {
    m_patternOn = false;
    return kImgOk;
  }
  if (!pattern->pixels || pattern->width == 0 || pattern->height == 0 || pattern->width > 4096 ||
      pattern->height > 4096 || pattern->rowBytes < LineBytes(*pattern)) {
    return kImgBadArgument;
  }
  m_patternWidth = static_cast<LONG>(pattern->width);
  m_patternHeight = static_cast<LONG>(pattern->height);
  // One-bit patterns keep their bits, and BrushAt picks the colours when painting, so a later
  // Colour call changes how the pattern looks.
  m_patternMono = pattern->bits == 1;
  const std::size_t n = static_cast<std::size_t>(pattern->width) * pattern->height;
  m_pattern.assign(n, 0);
  m_patternBits.assign(n, 0);
  for (DWORD y = 0; y < pattern->height; ++y) {
    const BYTE* row = pattern->pixels + static_cast<std::size_t>(y) * pattern->rowBytes;
    for (DWORD x = 0; x < pattern->width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * pattern->width + x;
      switch (pattern->bits) {
        // The leftmost pixel is the highest bit: x 10 is bit 5 of the second byte.
        case 1: m_patternBits[i] = (row[x / 8] >> (7 - x % 8)) & 1; break;
        case kImgGrey8: m_pattern[i] = GreyWord(row[x]); break;
        case 24: m_pattern[i] = RgbWord(row + 4 * static_cast<std::size_t>(x)); break;
        default: return kImgBadArgument;
      }
    }
  }
  m_patternOn = true;
  return kImgOk;
}

WORD ImagingPage::RasterCode(LONG code) {
  if (code < 0 || code > 0xFF) return kImgBadArgument;
  m_rasterCode = code;
  return kImgOk;
}

// A new transform drops the accumulated origin, so MoveOrigin has to come after it.
WORD ImagingPage::SetTransform(const ImgTransform& transform) {
  m_transform = transform;
  m_origin[0] = m_origin[1] = 0;
  return kImgOk;
}

WORD ImagingPage::MoveOrigin(LONG dx, LONG dy) {
  m_origin[0] += dx;
  m_origin[1] += dy;
  return kImgOk;
}

WORD ImagingPage::Scale(float scale) {
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(scale > 0)) return kImgBadArgument;
  m_scale = scale;
  return kImgOk;
}

// The new clip replaces the one at the current level and is not intersected with it. The path is
// used up even after KeepPath.
WORD ImagingPage::ClipPath(LONG fillMode) {
  // A clip is converted over the whole page once, and every band that sets
  // it again takes its own rows of that.
  if (m_stateOnly) {
    m_keep = false;
    ConsumePath();
    return kImgOk;
  }
  Region region(BandRect());
  Region uncached;
  const Region* kept = ClipRegion(fillMode == 1 ? WINDING : ALTERNATE, &uncached);
  region.Intersect(kept ? *kept : uncached);
  if (m_clips.empty()) {
    m_clips.emplace_back(std::move(region));
  } else {
    m_clips.back() = std::move(region);
  }
  m_keep = false;
  ConsumePath();
  return kImgOk;
}

// Maps the path point by point against remembered figures, so a repeated clip costs neither a copy
// nor a hash. Exact comparison works because the same input gives the same doubles.
bool ImagingPage::PathMapsTo(const DeviceFigures& figures) const {
  if (figures.size() != m_path.size()) return false;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const DeviceFigure& to = figures[i];
    const DeviceFigure& from = m_path[i];
    if (to.closed != from.closed || to.points.size() != from.points.size()) return false;
    for (std::size_t k = 0; k < to.points.size(); ++k) {
      const DevicePoint p = MapArea(from.points[k].x, from.points[k].y);
      if (p.x != to.points[k].x || p.y != to.points[k].y) return false;
    }
  }
  return true;
}

const Region* ImagingPage::ClipRegion(int fillMode, Region* uncached) {
  // A band sets the page's clip and a few of its own (the page area, a
  // decoration's frame), each again in the next band.
  constexpr std::size_t kLastClips = 8;
  const uint64_t generation = m_clipCache->Generation();
  for (auto it = m_lastClips.begin(); it != m_lastClips.end(); ++it) {
    // The generation must match before the region is used: an entry from before a Clear points to
    // a region that no longer exists.
    if (it->generation != generation || it->fillMode != fillMode || !PathMapsTo(it->figures)) continue;
    // Moves the hit to the front and keeps the order of the rest: A B C with a hit on C becomes C
    // A B. The entry dropped from a full list is thus the one unused for longest.
    std::rotate(m_lastClips.begin(), it, it + 1);
    return m_lastClips.front().region;
  }
  const RECT page{0, 0, static_cast<LONG>(m_size.width), static_cast<LONG>(m_size.height)};
  DeviceFigures figures = AreaFigures();
  const Region* kept = m_clipCache->Find(figures, fillMode, page, uncached);
  // The region is then in *uncached, which belongs to the caller, so there is no lasting pointer
  // to remember.
  if (kept == nullptr) return nullptr;
  if (m_lastClips.size() == kLastClips) m_lastClips.pop_back();
  m_lastClips.insert(m_lastClips.begin(), LastClip{std::move(figures), fillMode, generation, kept});
  return kept;
}

// Doubles the top level: with clip A, saving gives A, A; setting B gives A, B; restoring leaves A.
// With no clip, an entry without a region is pushed, so that ClipPath changes the saved level
// only.
WORD ImagingPage::SaveClip() {
  m_clips.push_back(m_clips.empty() ? std::nullopt : m_clips.back());
  return kImgOk;
}

WORD ImagingPage::RestoreClip() {
  if (!m_clips.empty()) m_clips.pop_back();
  return kImgOk;
}

WORD ImagingPage::Stroke() {
  if (!m_bandOpen) return kImgBadState;
  // The path is still used up, so a state-only page stays in step with one that paints.
  if (m_stateOnly) {
    ConsumePath();
    return kImgOk;
  }
  PenSpec pen;
  pen.style = m_dashes.empty() ? PS_SOLID : PS_USERSTYLE;
  const double scale = m_scale;
  // A pen of 0 or 1 is one device pixel at any scale; wider ones shrink with the scale, but not
  // below one pixel.
  const double width = m_penWidth <= 1 ? 1.0 : m_penWidth * scale;
  pen.width = std::max(1.0, width);
  // Dash lengths count page pixels along the page's x axis.
  double dashScale = scale;
  if (m_penWidth > 1 && m_penHeight > 0 && m_penHeight != m_penWidth) {
    // A pen round on paper whose page pixels are not square: its box on the
    // page, turned onto the device by the page transform (quarter and half
    // turns). The rasteriser counts dashes in device pixels across.
    const ImgTransform& t = m_transform;
    // A quarter turn swaps the pen's sides: 4 wide and 2 high with a and d 0, b and c of size 1
    // and scale 1 gives 2 across and 4 down. Dashes are then scaled by 2 / 4.
    const double across = (std::abs(t.a) * m_penWidth + std::abs(t.c) * m_penHeight) * scale;
    const double down = (std::abs(t.b) * m_penWidth + std::abs(t.d) * m_penHeight) * scale;
    pen.width = std::max(1.0, across);
    pen.height = std::max(1.0, down);
    dashScale = across / m_penWidth;
  } else if (pen.width <= 1.0 && m_pageDotsAcross != m_pageDotsDown) {
    // A thin pen on a page whose pixels are not square: the rasteriser
    // counts its steps down the device by how long they are on paper, the
    // dashes in pixels across the device. The page transform's quarter
    // turns put the page's width down the device.
    const bool turned = m_transform.a == 0;
    pen.dotsAcross = static_cast<DWORD>(turned ? m_pageDotsDown : m_pageDotsAcross);
    pen.dotsDown = static_cast<DWORD>(turned ? m_pageDotsAcross : m_pageDotsDown);
    // Dashes are counted along the page's x axis. At 600 by 300 dots, turned, the device has 300
    // across, so a dash of 10 page pixels becomes 5 at scale 1.
    dashScale = scale * pen.dotsAcross / m_pageDotsAcross;
  }
  pen.geometric = pen.width > 1.0 || pen.Height() > 1.0;
  pen.endCap = m_endCap == 2 ? PS_ENDCAP_SQUARE : m_endCap == 0 ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND;
  pen.join = m_join == 1 ? PS_JOIN_BEVEL : m_join == 2 ? PS_JOIN_MITER : PS_JOIN_ROUND;
  pen.miterLimit = m_miterLimit > 0 ? m_miterLimit : 10;
  for (DWORD d : m_dashes) pen.userStyle.push_back(static_cast<DWORD>(std::lround(d * dashScale)));
  const PenCoverage coverage = RasterizePen(PointFigures(), pen, BandRect());
  PaintRegion(coverage.fore, m_patternOn);
  ConsumePath();
  return kImgOk;
}

WORD ImagingPage::Fill(LONG fillMode) {
  if (!m_bandOpen) return kImgBadState;
  if (m_stateOnly) {
    ConsumePath();
    return kImgOk;
  }
  // Converted over the band alone, unlike a clip, which is converted for the whole page and shared
  // between bands.
  Region region = ScanConvertPolygons(AreaFigures(), fillMode == 1 ? WINDING : ALTERNATE, BandRect());
  PaintRegion(region, m_patternOn);
  ConsumePath();
  return kImgOk;
}

WORD ImagingPage::Pixel(LONG x, LONG y) {
  if (!m_bandOpen) return kImgBadState;
  if (m_stateOnly) return kImgOk;
  const DevicePoint p = MapPoint(x, y);
  // Rounds to the nearest device pixel. The pixel takes the foreground colour through the raster
  // code, not the pattern, and the path is left alone.
  const LONG dx = static_cast<LONG>(std::floor(p.x + 0.5)), dy = static_cast<LONG>(std::floor(p.y + 0.5));
  PaintRegion(Region(RECT{dx, dy, dx + 1, dy + 1}), false);
  return kImgOk;
}

WORD ImagingPage::Image(const ImgPixels& image, LONG x, LONG y, LONG width, LONG height, HeldRows held) {
  if (!m_bandOpen) return kImgBadState;
  if (!image.pixels || PixelBits(image.bits) == 0) return kImgBadArgument;
  if (image.rowBytes < LineBytes(image)) return kImgBadArgument;
  // A palette is required before indexed pixels: Palette always makes 256 entries, enough for 8
  // bits, and before its first call the table is too short.
  if (ThroughPalette(image.bits) && m_palette.size() < (1u << image.bits)) return kImgBadArgument;
  held.end = std::min(held.end, image.height);
  if (m_stateOnly || held.Empty()) return kImgOk;
  PaintMapped(image, held, x, y, width, height, false);
  return kImgOk;
}

WORD ImagingPage::Glyph(const ImgPixels& glyph, LONG x, LONG y) {
  if (!m_bandOpen) return kImgBadState;
  if (!glyph.pixels || glyph.bits != 1 || glyph.rowBytes < (glyph.width + 7) / 8) return kImgBadArgument;
  if (m_stateOnly) return kImgOk;
  // The glyph is drawn at one page pixel per bit, with all its rows in memory.
  PaintMapped(glyph, HeldRows{0, glyph.height}, x, y, static_cast<LONG>(glyph.width), static_cast<LONG>(glyph.height),
              true);
  return kImgOk;
}

WORD ImagingPage::Palette(DWORD count, const BYTE* entries, void** result) {
  if (!entries || count == 0 || count > 256) return kImgBadArgument;
  // The table always has 256 entries, so an index past the given count reads 0 instead of running
  // off the end.
  m_palette.assign(256, 0);
  for (DWORD i = 0; i < count; ++i) m_palette[i] = RgbWord(entries + 4 * static_cast<std::size_t>(i));
  // The caller gets the address of the page's own table, not a copy.
  if (result) *result = m_palette.data();
  return kImgOk;
}
