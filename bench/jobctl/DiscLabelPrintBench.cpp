// A disc label page printed by job control at 1440 dpi: the page file (a
// photograph stretched over the disc, a printed title of cached glyphs and
// figures: rings, a filled band, lines) rendered band by band through the
// imaging module into the output library's PWG Raster. Reported as a ratio
// to a plain copy of the sheet's pixels through one band buffer, measured
// in the same run, with the peak memory beside the bytes of a whole sheet.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "driver/jobctl/job/JcOutputModule.h"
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

std::vector<BYTE> LabelPage() {
  std::vector<std::vector<BYTE>> records{rec::PageStart()};
  // The photograph: 1600 x 1600 pixels of a soft gradient, over the disc.
  const DWORD side = 1600, stride = side * 3;
  std::vector<BYTE> rows(static_cast<std::size_t>(stride) * side);
  for (DWORD y = 0; y < side; ++y) {
    for (DWORD x = 0; x < side; ++x) {
      BYTE* p = rows.data() + static_cast<std::size_t>(y) * stride + 3 * x;
      p[0] = static_cast<BYTE>(x * 255 / side);
      p[1] = static_cast<BYTE>((x + y) * 127 / side);
      p[2] = static_cast<BYTE>(255 - y * 255 / side);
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
      records.push_back(rec::Glyph(number, x, y, 160, 220, static_cast<BYTE>(0x5A + i)));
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

// The baseline: each pixel of the sheet read and written once, band by band.
double CopySeconds(std::size_t bandRows) {
  const std::size_t row = static_cast<std::size_t>(kSide) * 4;
  std::vector<BYTE> source(row * bandRows, 0x7F), band(row * bandRows);
  const auto start = std::chrono::steady_clock::now();
  for (LONG top = 0; top < kSide; top += static_cast<LONG>(bandRows)) {
    std::memcpy(band.data(), source.data(), band.size());
    benchmark::DoNotOptimize(band.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DiscLabelAt1440Dpi(benchmark::State& state) {
  const std::string folder = TestFolder("bench-disc-label");
  WritePageFile(folder + "/DSP1.tmp", LabelPage());
  const long rssBefore = PeakRssKb();
  double pipeline = 0, baseline = 0;
  std::size_t printerBytes = 0;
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
    baseline += CopySeconds(bandRows);
    if (state.iterations() == 0) WriteBytes(folder + "/label.prn", job.PortBytes());  // for port2png
  }
  const double sheetBytes = static_cast<double>(kSide) * kSide * 4;
  state.counters["ratio_to_copy"] = pipeline / baseline;
  state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
  state.counters["peak_growth_per_sheet"] = (PeakRssKb() - rssBefore) * 1024.0 / sheetBytes;
  state.counters["printer_data_MB"] = printerBytes / 1048576.0;
}
BENCHMARK(BM_DiscLabelAt1440Dpi)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
