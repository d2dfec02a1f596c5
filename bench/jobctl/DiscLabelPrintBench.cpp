// A disc label page printed by job control at 1440 dpi: the page file (a
// photograph stretched over the disc, a printed title of cached glyphs and
// figures: rings, a filled band, lines) rendered band by band through the
// imaging module into the output library's PWG Raster. Reported as a ratio
// to the same sheet done by general libraries in the same run: cairo drawing
// the same photograph, figures, lines and glyph bitmaps band by band into a
// band buffer of the same height, and libcups writing the bands as 8-bit
// sRGB PWG Raster; with the peak memory beside the bytes of a whole sheet.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cups/raster.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

constexpr int kDpi = 1440;
constexpr LONG kSide = 6804;  // 120 mm at 1440 dpi

// A closed circle of four Bezier segments, as the graphics driver writes one.
std::vector<BYTE> Circle(LONG cx, LONG cy, LONG r, BYTE flags) {
  const LONG k = static_cast<LONG>(std::lround(r * 0.5523));
  return rec::SubPath(flags, 1, {cx + r, cy, cx + r, cy - k, cx + k, cy - r, cx, cy - r, cx - k, cy - r, cx - r, cy - k,
                                 cx - r, cy, cx - r, cy + k, cx - k, cy + r, cx, cy + r, cx + k, cy + r, cx + r, cy + k,
                                 cx + r, cy});
}

// The photograph: 1600 x 1600 pixels of a soft gradient, over the disc.
constexpr DWORD kPhotoSide = 1600;

BYTE PhotoSample(DWORD x, DWORD y, int channel) {
  return static_cast<BYTE>(channel == 0 ? x * 255 / kPhotoSide
                           : channel == 1 ? (x + y) * 127 / kPhotoSide
                                          : 255 - y * 255 / kPhotoSide);
}

// The glyphs' 1-bit rows: glyph i of the title is filled with 0x5A + i.
constexpr int kGlyphWidth = 160, kGlyphHeight = 220;

std::vector<BYTE> LabelPage() {
  std::vector<std::vector<BYTE>> records{rec::PageStart()};
  const DWORD side = kPhotoSide, stride = side * 3;
  std::vector<BYTE> rows(static_cast<std::size_t>(stride) * side);
  for (DWORD y = 0; y < side; ++y) {
    for (DWORD x = 0; x < side; ++x) {
      BYTE* p = rows.data() + static_cast<std::size_t>(y) * stride + 3 * x;
      for (int c = 0; c < 3; ++c) p[c] = PhotoSample(x, y, c);
    }
  }
  records.push_back(rec::Image(0, 0, kSide, kSide, 0, 0, side, side, rec::Bitmap(5, side, side, stride, {}, rows)));
  // Figures: a white ring around the hole, an outlined rim, a filled band.
  const LONG c = kSide / 2;
  records.push_back(rec::SolidBrush(0xFFFFFF));
  records.push_back(rec::PathStart(0, c - 1000, c - 1000, c + 1000, c + 1000));
  records.push_back(Circle(c, c, 1000, 0x13));
  records.push_back(rec::PathEnd(0x08 | 0x02));
  records.push_back(rec::Pen(0x202060, 40));
  records.push_back(rec::PathStart(0, c - 3380, c - 3380, c + 3380, c + 3380));
  records.push_back(Circle(c, c, 3360, 0x13));
  records.push_back(rec::PathEnd(0x04 | 0x02));
  records.push_back(rec::SolidBrush(0x4080F0));
  records.push_back(rec::FilledRect(900, 4600, kSide - 900, 5200));
  records.push_back(rec::Pen(0x000000, 8));
  for (LONG y = 5400; y < 6000; y += 120) records.push_back(rec::Line(1400, y, kSide - 1400, y));
  // The title: 24 glyphs of 4 shapes, kept by the glyph cache after their first use.
  records.push_back(rec::Colour(0x101010));
  for (int i = 0; i < 24; ++i) {
    const SHORT x = static_cast<SHORT>(1200 + 180 * i), y = 1500;
    const WORD number = static_cast<WORD>(1 + i % 4);
    if (i < 4) {
      records.push_back(rec::Glyph(number, x, y, kGlyphWidth, kGlyphHeight, static_cast<BYTE>(0x5A + i)));
    } else {
      records.push_back(rec::GlyphReference(number, x, y));
    }
  }
  records.push_back(rec::PageEnd());
  return Records(records);
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The baseline's picture and glyphs, made once.
class CairoSheet {
 public:
  CairoSheet() {
    m_photo = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPhotoSide, kPhotoSide);
    unsigned char* data = cairo_image_surface_get_data(m_photo);
    const int stride = cairo_image_surface_get_stride(m_photo);
    for (DWORD y = 0; y < kPhotoSide; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      for (DWORD x = 0; x < kPhotoSide; ++x) {
        row[x] = uint32_t{PhotoSample(x, y, 0)} << 16 | uint32_t{PhotoSample(x, y, 1)} << 8 | PhotoSample(x, y, 2);
      }
    }
    cairo_surface_mark_dirty(m_photo);
    for (int i = 0; i < 4; ++i) {
      m_glyphs[i] = cairo_image_surface_create(CAIRO_FORMAT_A1, kGlyphWidth, kGlyphHeight);
      const int glyphStride = cairo_image_surface_get_stride(m_glyphs[i]);
      std::fill_n(cairo_image_surface_get_data(m_glyphs[i]), glyphStride * kGlyphHeight, 0x5A + i);
      cairo_surface_mark_dirty(m_glyphs[i]);
    }
  }
  ~CairoSheet() {
    cairo_surface_destroy(m_photo);
    for (cairo_surface_t* glyph : m_glyphs) cairo_surface_destroy(glyph);
  }
  CairoSheet(const CairoSheet&) = delete;
  CairoSheet& operator=(const CairoSheet&) = delete;

  // The sheet drawn band by band and written as PWG Raster; its bytes.
  std::size_t Print(LONG bandRows) const {
    std::size_t bytes = 0;
    cups_raster_t* raster = cupsRasterOpenIO(
        [](void* context, unsigned char*, size_t length) -> ssize_t {
          *static_cast<std::size_t*>(context) += length;
          return static_cast<ssize_t>(length);
        },
        &bytes, CUPS_RASTER_WRITE_PWG);
    cups_page_header2_t header;
    const int side100mm = static_cast<int>(kSide * 2540 / kDpi);
    cupsRasterInitPWGHeader(&header, pwgMediaForSize(side100mm, side100mm), "srgb_8", kDpi, kDpi, "one-sided",
                            nullptr);
    header.cupsWidth = header.cupsHeight = kSide;
    header.cupsBytesPerLine = kSide * 3;
    cupsRasterWriteHeader2(raster, &header);
    cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, bandRows);
    std::vector<unsigned char> row(static_cast<std::size_t>(kSide) * 3);
    for (LONG top = 0; top < kSide; top += bandRows) {
      cairo_t* cr = cairo_create(band);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_translate(cr, 0, -top);
      Draw(cr);
      cairo_destroy(cr);
      cairo_surface_flush(band);
      const unsigned char* pixels = cairo_image_surface_get_data(band);
      const int stride = cairo_image_surface_get_stride(band);
      for (LONG y = 0; y < std::min(bandRows, kSide - top); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
        for (LONG x = 0; x < kSide; ++x) {
          row[3 * x] = static_cast<unsigned char>(in[x] >> 16);
          row[3 * x + 1] = static_cast<unsigned char>(in[x] >> 8);
          row[3 * x + 2] = static_cast<unsigned char>(in[x]);
        }
        cupsRasterWritePixels(raster, row.data(), static_cast<unsigned>(row.size()));
      }
    }
    cairo_surface_destroy(band);
    cupsRasterClose(raster);
    return bytes;
  }

 private:
  // What the page file holds, in the same order.
  void Draw(cairo_t* cr) const {
    cairo_save(cr);
    cairo_scale(cr, static_cast<double>(kSide) / kPhotoSide, static_cast<double>(kSide) / kPhotoSide);
    cairo_set_source_surface(cr, m_photo, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    const double c = kSide / 2.0;
    cairo_arc(cr, c, c, 1000, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, c, c, 3360, 0, 2 * M_PI);
    cairo_set_line_width(cr, 40);
    cairo_set_source_rgb(cr, 0x60 / 255.0, 0x20 / 255.0, 0x20 / 255.0);
    cairo_stroke(cr);
    cairo_rectangle(cr, 900, 4600, kSide - 1800, 600);
    cairo_set_source_rgb(cr, 0xF0 / 255.0, 0x80 / 255.0, 0x40 / 255.0);
    cairo_fill(cr);
    cairo_set_line_width(cr, 8);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (LONG y = 5400; y < 6000; y += 120) {
      cairo_move_to(cr, 1400, y);
      cairo_line_to(cr, kSide - 1400, y);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0x10 / 255.0, 0x10 / 255.0, 0x10 / 255.0);
    for (int i = 0; i < 24; ++i) cairo_mask_surface(cr, m_glyphs[i % 4], 1200 + 180 * i, 1500);
  }

  cairo_surface_t* m_photo;
  cairo_surface_t* m_glyphs[4];
};

void BM_DiscLabelAt1440Dpi(benchmark::State& state) {
  const std::string folder = TestFolder("bench-disc-label");
  WritePageFile(folder + "/DSP1.tmp", LabelPage());
  const long rssBefore = PeakRssKb();
  const CairoSheet cairoSheet;
  double pipeline = 0, baseline = 0;
  std::size_t printerBytes = 0, cairoBytes = 0;
  for (auto _ : state) {
    TestJob job(kSide, kSide, kDpi);
    if (!job.UseModules(folder)) {
      state.SkipWithError("the modules cannot be named");
      return;
    }
    job.AddPage(folder + "/DSP1.tmp");
    if (!job.SelectOutputModule()) {
      state.SkipWithError("no output module");
      return;
    }
    const std::size_t bandRows = job.Job()->outputModule->bandLines;
    const auto start = std::chrono::steady_clock::now();
    const int printed = job.PrintSheet();
    pipeline += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!printed) {
      state.SkipWithError("the sheet did not print");
      return;
    }
    printerBytes = job.PortBytes().size();
    const auto cairoStart = std::chrono::steady_clock::now();
    cairoBytes = cairoSheet.Print(static_cast<LONG>(bandRows));
    baseline += std::chrono::duration<double>(std::chrono::steady_clock::now() - cairoStart).count();
    if (state.iterations() == 0) WriteBytes(folder + "/label.prn", job.PortBytes());  // for port2png
  }
  const double sheetBytes = static_cast<double>(kSide) * kSide * 4;
  state.counters["x_cairo_and_libcups"] = pipeline / baseline;
  state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
  state.counters["peak_growth_per_sheet"] = (PeakRssKb() - rssBefore) * 1024.0 / sheetBytes;
  state.counters["printer_data_MB"] = printerBytes / 1048576.0;
  state.counters["cairo_pwg_MB"] = cairoBytes / 1048576.0;
}
BENCHMARK(BM_DiscLabelAt1440Dpi)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
