#pragma once
// The rasteriser of the imaging module: one open handle draws one page at
// a time into a band buffer of 32-bit pixels (red, green, blue, 0 from the
// lowest byte), band after band from the top of the device page, and hands
// every finished unit of 64 rows to its owner. Shapes become pixel regions
// by the drawing layer's scan conversion and pen rasteriser, and every
// pixel is painted with the ternary raster code of pattern, source and
// destination bit by bit, so raster mixes are exact; only an image laid
// onto the page with the code that ANDs it there is mixed in as ink over
// ink (MixImagePixel).
//
// Images and glyphs are mapped back from each device pixel to the source
// pixel under it. Drawn without rotation or shear (the common case), a
// device column always meets the same source column and a device row the
// same source row, so those are looked up once per image and the pixels
// are painted span by span, with copies and solid brushes taken out of the
// general raster code; the result is the same, byte for byte, as mapping
// every pixel. With KAVELO_IMAGING_GENERIC set in the environment every
// image is mapped pixel by pixel, the reference the spans are checked
// against.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "modules/pravimg/ClipCache.h"
#include "modules/pravimg/ImagingApi.h"
#include "modules/pravimg/ImagingSourcePixels.h"
#include "platform/gdi/devicecontext/DeviceDrawing.h"
#include "platform/gdi/devices/PixelOps.h"
#include "platform/gdi/regions/Region.h"

// The band buffer's memory. A band of a few megabytes is filled with white
// before every page, and page faults are costly: a large band is mapped on
// its own, in whole huge pages that the kernel is asked to back as such, so
// that its first fill takes one fault per 2 MiB instead of one per 4 KiB.
void* AllocateBandMemory(std::size_t bytes);
void FreeBandMemory(void* memory, std::size_t bytes);

// An image's pixel s painted over the page's pixel d with the ternary
// raster code rop and brush p. The code that ANDs the image onto the page
// (a mark laid over a page: white leaves it as it was) multiplies each
// channel instead, as ink printed over ink: a grey darkens every colour
// under it and keeps its hue, where bit by bit a mid grey turned a light
// blue olive or maroon. Over black and white the two agree, so masks laid
// with it cut as they did.
inline uint32_t MixImagePixel(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  if (((rop >> 16) & 0xFF) != 0x88) return ApplyRop3(rop, p, s, d);
  uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t channel = ((s >> shift) & 0xFF) * ((d >> shift) & 0xFF);
    mixed |= ((channel + 127) / 255) << shift;
  }
  return mixed;
}

template <typename T>
struct BandAllocator {
  using value_type = T;
  BandAllocator() = default;
  template <typename U>
  BandAllocator(const BandAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateBandMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { FreeBandMemory(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const BandAllocator<U>&) const {
    return true;
  }
};

// A band's pixels (white wherever nothing was painted) and, for each unit
// of 64 rows, the rectangle painted in it (empty: none).
struct BandBuffer {
  std::vector<uint32_t, BandAllocator<uint32_t>> pixels;
  std::vector<RECT> drawn;
  LONG top = 0;  // the device row of its first row

  // Paints white again what was painted, so that the buffer is white
  // everywhere, without clearing it whole; forgets what was painted.
  void Whiten(std::size_t strideWords);
};

class ImagingPage {
 public:
  ImagingPage(const ImgOpenParams& params, const ImgPageSize& size);

  WORD StartPage(LONG mode);
  WORD EndPage();
  WORD AbandonPage();
  WORD StartBand(LONG units);
  WORD PageOptions(LONG value);

  // Paths, in page coordinates.
  WORD DiscardPath();
  WORD MoveTo(LONG x, LONG y);
  WORD LinesTo(const LONG* xy, DWORD count);
  WORD BeziersTo(const LONG* xy, DWORD count);
  WORD CloseFigure();
  WORD Rectangle(LONG x, LONG y, LONG width, LONG height);
  WORD RoundRect(LONG x, LONG y, LONG width, LONG height, LONG cornerW, LONG cornerH);
  WORD Ellipse(const LONG* box);
  WORD Arc(const LONG* values, int kind);
  WORD Spans(const LONG* pairs, LONG y, DWORD count);
  WORD KeepPath();

  // Attributes.
  WORD PenWidth(LONG width);
  WORD PenHeight(LONG height);
  // The page's resolutions across and down, where its pixels are not
  // square: dashes then keep their length on paper in every direction.
  WORD PageResolution(LONG across, LONG down);
  WORD Dashes(const DWORD* lengths, DWORD count);
  WORD EndCap(LONG code);
  WORD Join(LONG code);
  WORD MiterLimit(LONG limit);
  WORD Colour(const BYTE* colour, DWORD selector);
  WORD Pattern(const ImgPixels* pattern, DWORD twoColours);
  WORD RasterCode(LONG code);
  WORD SetTransform(const ImgTransform& transform);
  WORD MoveOrigin(LONG dx, LONG dy);
  WORD Scale(float scale);

  // Clips: 1500 makes the path the current clip, 1502 saves it, 1503 gives
  // back the one saved last.
  WORD ClipPath(LONG fillMode);
  WORD SaveClip();
  WORD RestoreClip();

  // Drawing.
  WORD Stroke();
  WORD Fill(LONG fillMode);
  WORD Pixel(LONG x, LONG y);
  // `held`: the rows of the image its pixel pointer holds, from its first
  // (all of them unless a band's copy holds fewer).
  WORD Image(const ImgPixels& image, LONG x, LONG y, LONG width, LONG height, HeldRows held = {});
  WORD Glyph(const ImgPixels& glyph, LONG x, LONG y);
  WORD Palette(DWORD count, const BYTE* entries, void** result);

  // Painting bands elsewhere (the band pipeline). A page that keeps state
  // only follows the calls (paths, attributes, palette) and paints nothing:
  // it needs no band buffer, and its copies start the pages that paint.
  void SetStateOnly(bool stateOnly);
  bool PageIsOpen() const { return m_pageOpen; }
  // Takes the drawing state of `from` (its page, attributes, path and
  // clips, and the clip cache it shares), keeping this page's band buffer.
  void AdoptDrawingState(const ImagingPage& from);
  // Opens the band of `units` units at device row `top` of an open page,
  // without handing over the band before it.
  WORD OpenBandAt(LONG top, LONG units);
  bool BandIsAt(LONG top) const { return m_bandOpen && m_bandTop == top; }
  // The rows [first, end) of a picture drawn at page row y, `height` rows
  // high, that painting it in the open band can read (with a margin of two
  // rows each way); all of them when no band is open.
  void BandSourceRows(const ImgPixels& source, LONG y, LONG height, DWORD* first, DWORD* end) const;
  // Hands the open band to the owner.
  WORD DeliverBand() { return FlushBand(); }
  // Takes the painted band out of the page, which closes the band, and
  // gives the page `spare` to paint the next one into (white, or empty).
  BandBuffer TakeBand(BandBuffer spare);
  // Hands a band taken from a page of this page's owner to the owner, unit
  // by unit in order. Reads only what the page was opened with, so it may
  // run on another thread than the one drawing on the page.
  WORD HandOver(const BandBuffer& band) const;
  DWORD StrideWords() const { return m_stride / 4; }

 private:
  // Page coordinates to device coordinates: pixel centres, and the corners
  // of pixel areas (a mirrored axis moves an area by one pixel).
  DevicePoint MapPoint(double x, double y) const;
  DevicePoint MapArea(double x, double y) const;
  // The page point of a device pixel centre.
  DevicePoint Unmap(double x, double y) const;
  DeviceFigures AreaFigures() const;
  DeviceFigures PointFigures() const;
  Region Clip() const;
  RECT BandRect() const;
  // The brush at a device pixel: the pattern (or colour), and whether that
  // pixel is painted at all (the gaps of a one-colour pattern are not).
  bool BrushAt(LONG x, LONG y, uint32_t* colour) const;
  void PaintRegion(const Region& region, bool usePattern);
  void PaintMapped(const ImgPixels& source, const HeldRows& held, LONG x, LONG y, LONG width, LONG height,
                   bool glyph);
  // The source index (column or row) of an image drawn from `origin` over
  // `extent` page units (negative: mirrored) at page coordinate `page`, for
  // a source of `sourceExtent` pixels; -1 outside the image.
  static int64_t SourceIndex(double page, LONG origin, LONG extent, DWORD sourceExtent);
  // Paints an image drawn without rotation or shear into the region, span
  // by span; false (nothing painted) when the transform rotates or shears.
  bool PaintAxisAligned(const ImgPixels& source, const HeldRows& held, LONG x, LONG y, LONG width, LONG height,
                        bool glyph, const Region& region);
  // Paints device pixels [left, right) of a band row from the source words
  // of those pixels, with the raster code and brush.
  void PaintSourceSpan(uint32_t* row, const uint32_t* words, LONG left, LONG right, LONG dy) const;
  void MarkDrawn(const RECT& rect);
  // Paints white again what the last band drew, so a new band starts clean.
  void WhitenDrawn() { m_buffer.Whiten(StrideWords()); }
  WORD FlushBand();
  void ConsumePath();
  bool PageOpen() const { return m_pageOpen; }

  ImgOpenParams m_params;
  ImgPageSize m_size;
  DWORD m_stride = 0;  // bytes per band row
  bool m_pageOpen = false;
  bool m_stateOnly = false;
  LONG m_pageMode = 3;
  LONG m_bandTop = 0;
  LONG m_bandRows = 0;
  bool m_bandOpen = false;
  BandBuffer m_buffer;  // the open band
  std::shared_ptr<ClipCache> m_clipCache = std::make_shared<ClipCache>();  // the page's clips, shared by copies

  // The regions of the clip paths set last, kept by the clip cache: job
  // control sets the same few clips in every band (a label's shape is a
  // region sent as thousands of rectangles), and matching the path against
  // those point by point takes neither a copy of it in device coordinates
  // nor a hash of it.
  struct LastClip {
    DeviceFigures figures;  // device coordinates
    int fillMode = 0;
    uint64_t generation = 0;  // of the clip cache, whose clearing ends `region`
    const Region* region = nullptr;
  };
  // Whether the path, taken to the device, is `figures`.
  bool PathMapsTo(const DeviceFigures& figures) const;
  // The clip path's region over the page: one of those kept last, or the
  // cache's (then kept); null with the region in *uncached when the cache
  // has no room for it.
  const Region* ClipRegion(int fillMode, Region* uncached);

  std::vector<LastClip> m_lastClips;  // the one used last first
  DeviceFigures m_path;  // page coordinates
  bool m_figureOpen = false;
  bool m_keep = false;
  ImgTransform m_transform{1, 0, 0, 1, 0, 0};
  LONG m_origin[2] = {0, 0};
  float m_scale = 1.0f;

  LONG m_penWidth = 0;
  LONG m_penHeight = 0;  // 0: as high as wide
  LONG m_pageDotsAcross = 0;  // 0: square page pixels
  LONG m_pageDotsDown = 0;
  std::vector<DWORD> m_dashes;
  LONG m_endCap = 1;
  LONG m_join = 0;
  LONG m_miterLimit = 10;
  uint32_t m_foreground = 0;
  uint32_t m_background = 0xFFFFFF;
  LONG m_rasterCode = 0xF0;
  bool m_patternOn = false;
  bool m_patternTwoColours = true;
  bool m_patternMono = false;
  LONG m_patternWidth = 0;
  LONG m_patternHeight = 0;
  std::vector<uint32_t> m_pattern;     // colours of the pattern pixels
  std::vector<uint8_t> m_patternBits;  // the 1 bits of a one-bit pattern
  std::vector<uint32_t> m_palette;
  std::vector<std::optional<Region>> m_clips;  // empty: nothing clipped

  bool m_genericImages = false;  // map every image pixel by pixel
  // Scratch of the spans: source index per device column and row, and the
  // source words of one span.
  std::vector<int32_t> m_sourceColumns;
  std::vector<int32_t> m_sourceRows;
  std::vector<uint32_t> m_spanWords;
};
