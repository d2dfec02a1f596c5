// The output library writing a disc on the tray's A4 disc sheet at 1440 x
// 720 dpi as PWG Raster: the bands of 64 rows as job control hands them
// over (32-bit pixels with the margin, the changed rectangle of each unit,
// blank units of the blank kind), bound by ordinal. Reported as a ratio to
// libcups writing the same page image in the same run from the same bands
// with every pixel converted from 4 bytes to 3, as a plain writer would.
// Most of the sheet is white paper around the disc.

#include <benchmark/benchmark.h>
#include <cups/raster.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/BaselineRatio.h"
#include "driver/gfx/stream/OutputStream.h"
#include "driver/output/OutputApi.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

constexpr DWORD kResolutionX = 1440, kResolutionY = 720;
constexpr DWORD kPaper[2] = {2976, 4209};  // A4, 1/360 inch
constexpr DWORD kWidth = kPaper[0] * kResolutionX / 360, kHeight = kPaper[1] * kResolutionY / 360;
constexpr DWORD kMargin = 8, kUnitRows = 64;
constexpr DWORD kAcross = kWidth + 2 * kMargin;
constexpr DWORD kRowBytes = (kAcross * 4 + 7) / 8 * 8;
// The disc: 120 mm across, its centre 70 mm from the sheet's left and top.
constexpr double kDiscMm = 120, kCentreMm = 70;

// One unit of the band: its pixels and what of it was drawn on.
struct Unit {
  std::vector<BYTE> pixels;
  bool blank = true;
  OutputRect changed{};
};

// The units of the sheet: a disc of a soft gradient on white.
std::vector<Unit> SheetUnits() {
  const double cx = kCentreMm / 25.4 * kResolutionX, cy = kCentreMm / 25.4 * kResolutionY;
  const double rx = kDiscMm / 2 / 25.4 * kResolutionX, ry = kDiscMm / 2 / 25.4 * kResolutionY;
  std::vector<Unit> units((kHeight + 2 * kMargin + kUnitRows - 1) / kUnitRows);
  for (DWORD u = 0; u < units.size(); ++u) {
    Unit& unit = units[u];
    unit.pixels.assign(std::size_t{kRowBytes} * kUnitRows, 0xFF);
    LONG left = kAcross, top = 0, right = 0, bottom = 0;
    for (DWORD r = 0; r < kUnitRows; ++r) {
      const double y = static_cast<double>(u * kUnitRows + r) - kMargin;
      const double dy = (y - cy) / ry;
      if (dy * dy >= 1) continue;
      const double half = rx * std::sqrt(1 - dy * dy);
      const LONG x0 = static_cast<LONG>(cx - half), x1 = static_cast<LONG>(cx + half);
      for (LONG x = x0; x < x1; ++x) {
        BYTE* p = unit.pixels.data() + std::size_t{r} * kRowBytes + 4 * std::size_t(x + kMargin);
        p[0] = static_cast<BYTE>(x * 255 / kWidth);
        p[1] = static_cast<BYTE>(128 + r);
        p[2] = static_cast<BYTE>(255 - y * 255 / kHeight);
      }
      if (unit.blank) top = static_cast<LONG>(u * kUnitRows + r);
      unit.blank = false;
      left = std::min<LONG>(left, x0 + kMargin);
      right = std::max<LONG>(right, x1 + kMargin);
      bottom = static_cast<LONG>(u * kUnitRows + r + 1);
    }
    unit.changed = OutputRect{left, top, right, bottom};
  }
  return units;
}

BOOL Count(void* context, const BYTE*, DWORD length, DWORD* written) {
  *static_cast<std::size_t*>(context) += length;
  *written = length;
  return TRUE;
}

ssize_t CountRaster(void* context, unsigned char*, size_t length) {
  *static_cast<std::size_t*>(context) += length;
  return static_cast<ssize_t>(length);
}

// The sheet through the output library; the bytes it wrote, 0 on failure.
std::size_t PrintThroughLibrary(HMODULE library, const std::vector<Unit>& units) {
  std::size_t bytes = 0;
  OutputStream* stream = nullptr;
  OstCreateParams params{0, reinterpret_cast<HANDLE>(1), &Count, nullptr, 65536};
  if (OstCreate(&params, &stream) != kOstOk) return 0;
  stream->writerContext = &bytes;
  JobStructMain job{};
  job.colorMode = 2;
  job.resolutionX = kResolutionX;
  job.resolutionY = kResolutionY;
  job.printable[0] = job.imageB[0] = static_cast<LONG>(kWidth);
  job.printable[1] = job.imageB[1] = static_cast<LONG>(kHeight);
  job.copies = 1;
  job.paperCode = 9;
  JobStructPaths paths{};
  paths.jobBlockHead = reinterpret_cast<std::uintptr_t>(stream);
  JobStructMedia media{};
  media.geometry[0] = kPaper[0];
  media.geometry[1] = kPaper[1];
  void* context = nullptr;
  bool ok = reinterpret_cast<OutputOpenFn>(GetProcAddress(library, MAKEINTRESOURCEA(kOutOpen)))(&context, &job,
                                                                                                 &paths) >= 0;
  ok = ok && reinterpret_cast<OutputPageStartFn>(GetProcAddress(library, MAKEINTRESOURCEA(kOutPageStart)))(
                 context, &media, kUnitRows) >= 0;
  const auto band = reinterpret_cast<OutputBandFn>(GetProcAddress(library, MAKEINTRESOURCEA(kOutBand)));
  const OutputRect across{0, 0, static_cast<LONG>(kAcross), 0};
  const DWORD rows = kHeight + 2 * kMargin;
  for (DWORD u = 0; ok && u < units.size(); ++u) {
    const Unit& unit = units[u];
    const OutputBandHeader header{static_cast<WORD>(u), unit.blank ? kOutBandBlank : kOutBandDrawn,
                                  std::min(kUnitRows, rows - u * kUnitRows), kMargin};
    const OutputPixelBlock block{kRowBytes, unit.pixels.data()};
    const OutputRect none{0, 0, 0, 0};
    ok = band(context, unit.blank ? &none : &unit.changed, &block, 0, &across, &header) >= 0;
  }
  const OutputPageEndStatus status{1, 0};
  ok = ok && reinterpret_cast<OutputPageEndStatusFn>(GetProcAddress(library, MAKEINTRESOURCEA(kOutPageEndStatus)))(
                 context, &status) >= 0;
  if (context) reinterpret_cast<OutputCloseFn>(GetProcAddress(library, MAKEINTRESOURCEA(kOutClose)))(context);
  OstFlush(stream);
  OstClose(stream);
  return ok ? bytes : 0;
}

// The same page image written by libcups, every pixel converted.
std::size_t PrintPlainly(const std::vector<Unit>& units) {
  std::size_t bytes = 0;
  cups_raster_t* raster = cupsRasterOpenIO(&CountRaster, &bytes, CUPS_RASTER_WRITE_PWG);
  cups_page_header2_t header;
  cupsRasterInitPWGHeader(&header, pwgMediaForPWG("iso_a4_210x297mm"), "srgb_8", kResolutionX, kResolutionY,
                          "one-sided", nullptr);
  header.cupsWidth = kWidth;
  header.cupsHeight = kHeight;
  header.cupsBytesPerLine = kWidth * 3;
  cupsRasterWriteHeader2(raster, &header);
  std::vector<unsigned char> row(std::size_t{kWidth} * 3);
  for (DWORD y = 0; y < kHeight; ++y) {
    const DWORD at = y + kMargin;
    const BYTE* in = units[at / kUnitRows].pixels.data() + std::size_t{at % kUnitRows} * kRowBytes + 4 * kMargin;
    for (DWORD x = 0; x < kWidth; ++x) {
      row[3 * x] = in[4 * x];
      row[3 * x + 1] = in[4 * x + 1];
      row[3 * x + 2] = in[4 * x + 2];
    }
    cupsRasterWritePixels(raster, row.data(), static_cast<unsigned>(row.size()));
  }
  cupsRasterClose(raster);
  return bytes;
}

void BM_OutputLibraryDiscSheet(benchmark::State& state) {
  HMODULE library = LoadLibraryW(Utf8ToUtf16(KAVELO_OUTPUT_LIBRARY).c_str());
  if (!library) {
    state.SkipWithError("the output library does not load");
    return;
  }
  const std::vector<Unit> units = SheetUnits();
  BaselineRatio ratio(state);
  std::size_t ours = 0, plain = 0;
  for (auto _ : state) {
    ratio.Baseline([&] { plain = PrintPlainly(units); });
    ratio.Subject([&] { ours = PrintThroughLibrary(library, units); });
    if (ours == 0) {
      state.SkipWithError("the output library failed");
      break;
    }
  }
  ratio.Report("x_libcups_plain");
  state.counters["printer_data_MB"] = ours / 1048576.0;
  state.counters["plain_MB"] = plain / 1048576.0;
  FreeLibrary(library);
}
BENCHMARK(BM_OutputLibraryDiscSheet)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
