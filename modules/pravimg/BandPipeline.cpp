#include "modules/pravimg/BandPipeline.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <thread>

#include "modules/pravimg/OwnedPixels.h"
#include "platform/base/runtime/UsableProcessors.h"

namespace {

// More bands at once only hold more memory.
constexpr int kMaxThreads = 8;
// What the kept calls of the bands may own (pictures above all) before the
// bands are painted, whatever their number.
constexpr std::size_t kMaxKeptBytes = std::size_t{96} << 20;

}  // namespace

BandPipeline::BandPipeline(const ImgOpenParams& params, const ImgPageSize& size, int threads)
    : m_page(params, size), m_threads(std::clamp(threads, 1, kMaxThreads)) {}

int BandPipeline::DefaultThreads() {
  if (const char* value = std::getenv("KAVELO_BAND_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (end != value && *end == '\0' && n >= 1) return static_cast<int>(std::min<long>(n, kMaxThreads));
  }
  // The processors this process may run on, less those other programs
  // keep busy: each band painted at once holds a band buffer of its own
  // and copies of its calls, which costs more than it saves where the
  // bands would only wait for a processor (on a busy machine several bands
  // at once made a print slower, not faster).
  int usable = UsableProcessors();
  double load = 0;
  if (getloadavg(&load, 1) == 1 && load > 0) usable -= static_cast<int>(load);
  return std::clamp(usable, 1, kMaxThreads);
}

WORD BandPipeline::StartPage(LONG mode) {
  m_kept.clear();
  m_keptBytes = 0;
  m_bandOpen = false;
  m_bandTop = m_bandRows = 0;
  m_keeping = mode == 2 && m_threads > 1;
  m_page.SetStateOnly(m_keeping);
  return m_page.StartPage(mode);
}

WORD BandPipeline::StartBand(LONG units) {
  if (!m_keeping) return m_page.StartBand(units);
  if (!m_page.PageIsOpen() || units < 0) return kImgBadState;
  LONG top = 0;
  if (m_bandOpen) {
    top = m_bandTop + m_bandRows;
    if (!m_kept.empty()) m_lastCalls = m_kept.back().calls.size();
    if (static_cast<int>(m_kept.size()) >= m_threads || m_keptBytes >= kMaxKeptBytes) {
      const WORD painted = PaintKept();
      if (painted != kImgOk) return painted;
    }
  }
  const WORD opened = m_page.OpenBandAt(top, units);
  if (opened != kImgOk) return opened;
  m_bandTop = top;
  m_bandRows = units * static_cast<LONG>(kImgUnitRows);
  m_bandOpen = true;
  m_kept.push_back(Band{m_page, top, units, {}});
  m_kept.back().calls.reserve(m_lastCalls);  // bands of a page send alike
  return kImgOk;
}

WORD BandPipeline::Run(std::function<WORD(ImagingPage&)> call, std::size_t copied) {
  const WORD code = call(m_page);
  if (m_keeping && m_bandOpen) {
    m_kept.back().calls.push_back(std::move(call));
    m_keptBytes += copied;
  }
  return code;
}

WORD BandPipeline::RunImage(const ImgPixels& image, LONG x, LONG y, LONG width, LONG height) {
  if (!m_keeping || !m_bandOpen) return m_page.Image(image, x, y, width, height);
  DWORD first = 0, end = image.height;
  m_page.BandSourceRows(image, y, height, &first, &end);
  const OwnedPixels owned(image, first, end);
  return Run(
      [owned, x, y, width, height](ImagingPage& p) { return p.Image(owned.pixels, x, y, width, height, owned.held); },
      owned.copied);
}

WORD BandPipeline::PaintKept() {
  const auto count = static_cast<int32_t>(m_kept.size());
  if (count == 0) return kImgOk;
  while (static_cast<int32_t>(m_painters.size()) < count) {
    m_painters.push_back(std::make_unique<ImagingPage>(m_page));
    m_painters.back()->SetStateOnly(false);
  }
  // Band i is painted by painter i; the calling thread paints the first
  // band and a thread of this call each of the others. The threads end
  // before this returns: none outlives the call, or the module.
  auto paint = [&](int32_t i) {
    Band& band = m_kept[static_cast<std::size_t>(i)];
    ImagingPage& painter = *m_painters[static_cast<std::size_t>(i)];
    painter.AdoptDrawingState(band.start);
    if (painter.OpenBandAt(band.top, band.units) == kImgOk) {
      for (auto& call : band.calls) call(painter);
    }
    band.calls.clear();
  };
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
  std::vector<std::thread> threads;
  for (int32_t i = 1; i < count; ++i) {
    auto run = [&, i] {
      try {
        paint(i);
      } catch (...) {
        failures[static_cast<std::size_t>(i)] = std::current_exception();
      }
    };
    try {
      threads.emplace_back(run);
    } catch (const std::system_error&) {
      run();  // no thread to be had: this one paints the band
    }
  }
  try {
    paint(0);
  } catch (...) {
    failures[0] = std::current_exception();
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  WORD result = kImgOk;
  for (int32_t i = 0; i < count && result == kImgOk; ++i) {
    ImagingPage& painter = *m_painters[static_cast<std::size_t>(i)];
    const Band& band = m_kept[static_cast<std::size_t>(i)];
    result = painter.BandIsAt(band.top) ? painter.DeliverBand() : kImgNoMemory;
  }
  m_kept.clear();
  m_keptBytes = 0;
  return result;
}

WORD BandPipeline::EndPage() {
  if (!m_keeping) return m_page.EndPage();
  if (!m_page.PageIsOpen()) return kImgBadState;
  const WORD painted = PaintKept();
  m_bandOpen = false;
  m_page.AbandonPage();
  return painted;
}

WORD BandPipeline::AbandonPage() {
  m_kept.clear();
  m_keptBytes = 0;
  m_bandOpen = false;
  return m_page.AbandonPage();
}
