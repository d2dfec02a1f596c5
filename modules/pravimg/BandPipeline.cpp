#include "modules/pravimg/BandPipeline.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/base/ParallelRows.h"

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
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxThreads)));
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

WORD BandPipeline::PaintKept() {
  const auto count = static_cast<int32_t>(m_kept.size());
  while (static_cast<int32_t>(m_painters.size()) < count) {
    m_painters.push_back(std::make_unique<ImagingPage>(m_page));
    m_painters.back()->SetStateOnly(false);
  }
  ParallelRows(count, 1, [&](int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
      Band& band = m_kept[static_cast<std::size_t>(i)];
      ImagingPage& painter = *m_painters[static_cast<std::size_t>(i)];
      painter.AdoptDrawingState(band.start);
      if (painter.OpenBandAt(band.top, band.units) != kImgOk) continue;
      for (auto& call : band.calls) call(painter);
      band.calls.clear();
    }
  });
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
