// A ten-page job of disc labels at 1440 dpi printed through a printer
// context of our driver: the graphics driver's record stream into the
// spooler-side hook, which stores each page as page files and hands the
// sheets on its worker thread to job control (the tests' stand-in, which
// renders nothing). Reported per page, as a ratio to writing the same
// bytes to a file with plain writes, measured in the same run, with the
// peak memory of the printing process.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "driver/gfx/tests/TestPrinter.h"
#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/print/WinSpool.h"
#include "testing/TestOutput.h"

namespace {

constexpr int kDpi = 1440;
constexpr int kPages = 10;
constexpr int kPhoto = 1600;

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The driver's DEVMODE of an A4 page at 1440 dpi.
std::vector<BYTE> DevModeAt1440() {
  std::vector<BYTE> devMode = TestDevMode();
  for (std::size_t at : {784, 788, 800, 804}) SetDevModeU32(&devMode, at, kDpi);
  SetDevModeU32(&devMode, 808, 11906);
  SetDevModeU32(&devMode, 812, 16838);
  SetDevModeU32(&devMode, 848, 11906);
  SetDevModeU32(&devMode, 852, 16838);
  return devMode;
}

// A disc label: a photograph over the disc, a white ring round the hole,
// a coloured band and lines.
void DrawLabel(HDC dc, const std::vector<BYTE>& photo, int page) {
  const int cx = GetDeviceCaps(dc, HORZRES) / 2;
  const int cy = GetDeviceCaps(dc, VERTRES) / 2;
  const int r = static_cast<int>(std::lround(59.0 * kDpi / 25.4));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kPhoto;
  info.bmiHeader.biHeight = kPhoto;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  HRGN disc = CreateEllipticRgn(cx - r, cy - r, cx + r, cy + r);
  SelectClipRgn(dc, disc);
  StretchDIBits(dc, cx - r, cy - r, 2 * r, 2 * r, 0, 0, kPhoto, kPhoto, photo.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  SelectClipRgn(dc, nullptr);
  DeleteObject(disc);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, white);
  Ellipse(dc, cx - r / 4, cy - r / 4, cx + r / 4, cy + r / 4);
  SelectObject(dc, old);
  DeleteObject(white);
  HBRUSH band = CreateSolidBrush(RGB(40, 128, 240 - page * 10));
  const RECT box{cx - r / 2, cy + r / 3, cx + r / 2, cy + r / 2};
  FillRect(dc, &box, band);
  DeleteObject(band);
  for (int y = cy + r / 2 + 50; y < cy + r - 200; y += 120) {
    MoveToEx(dc, cx - r / 2, y, nullptr);
    LineTo(dc, cx + r / 2, y);
  }
}

// The baseline: the same number of bytes written to a file.
double WriteSeconds(std::size_t bytes, const std::string& path) {
  std::vector<char> block(1 << 20, 0x5A);
  const auto start = std::chrono::steady_clock::now();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  for (std::size_t done = 0; fd >= 0 && done < bytes;) {
    const std::size_t chunk = std::min(block.size(), bytes - done);
    if (write(fd, block.data(), chunk) != static_cast<ssize_t>(chunk)) break;
    done += chunk;
  }
  if (fd >= 0) close(fd);
  unlink(path.c_str());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TenDiscLabelsThroughTheHook(benchmark::State& state) {
  // The tests' machine wants its folders: the run's own, which go when it ends.
  testing_support::UsePrivateFolders(testing_support::TestOutputFolder());
  std::vector<BYTE> photo(static_cast<std::size_t>(kPhoto) * kPhoto * 3);
  for (int y = 0; y < kPhoto; ++y) {
    for (int x = 0; x < kPhoto; ++x) {
      BYTE* p = photo.data() + (static_cast<std::size_t>(y) * kPhoto + x) * 3;
      p[0] = static_cast<BYTE>(x * 255 / kPhoto);
      p[1] = static_cast<BYTE>((x + y) * 127 / kPhoto);
      p[2] = static_cast<BYTE>(255 - y * 255 / kPhoto);
    }
  }
  SpoolTestMachine machine(true);
  const std::vector<BYTE> devMode = DevModeAt1440();
  const long rssBefore = PeakRssKb();
  double pipeline = 0, baseline = 0;
  long long stored = 0;
  for (auto _ : state) {
    machine.JobControl().Clear();
    HDC dc = CreatePrinterDC(machine.PrinterName().c_str(), reinterpret_cast<const DEVMODEW*>(devMode.data()));
    if (!dc) {
      state.SkipWithError("the driver did not start");
      return;
    }
    DOCINFOW doc{sizeof(DOCINFOW), u"Ten labels", nullptr, nullptr, 0};
    const auto start = std::chrono::steady_clock::now();
    bool ok = StartDocW(dc, &doc) > 0;
    for (int page = 0; ok && page < kPages; ++page) {
      ok = StartPage(dc) > 0;
      DrawLabel(dc, photo, page);
      ok = ok && EndPage(dc) > 0;
    }
    ok = ok && EndDoc(dc) > 0;
    DeleteDC(dc);
    pipeline += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      state.SkipWithError("the job failed");
      return;
    }
    stored = 0;
    {
      std::lock_guard guard(machine.JobControl().lock);
      for (long long bytes : machine.JobControl().pageBytes) stored += bytes;
    }
    baseline += WriteSeconds(static_cast<std::size_t>(stored), machine.TempBase() + "/baseline.bin");
  }
  state.counters["ms_per_page"] = pipeline * 1000.0 / (kPages * static_cast<double>(state.iterations()));
  state.counters["ratio_to_file_write"] = pipeline / baseline;
  state.counters["page_file_MB"] = stored / (1048576.0 * kPages);
  state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
  state.counters["peak_growth_MB"] = (PeakRssKb() - rssBefore) / 1024.0;
}
BENCHMARK(BM_TenDiscLabelsThroughTheHook)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
