#include "modules/pravimg/BandPipeline.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "modules/pravimg/OwnedPixels.h"
#include "platform/base/runtime/UsableProcessors.h"

namespace {

// More bands at once only hold more memory.
constexpr int kMaxPainters = 8;
// What the kept calls of the bands may own (pictures above all) before the
// calling thread waits for painters, whatever the number of bands.
constexpr std::size_t kMaxKeptBytes = std::size_t{96} << 20;
// Bands painted in place that may wait to be handed over.
constexpr std::size_t kMaxWaitingBands = 2;

}  // namespace

BandPipeline::BandPipeline(const ImgOpenParams& params, const ImgPageSize& size, Plan plan)
    : m_page(params, size), m_plan(plan), m_params(params), m_size(size) {
  m_plan.painters = std::clamp(m_plan.painters, 0, kMaxPainters);
}

BandPipeline::~BandPipeline() { StopThreads(true); }

BandPipeline::Plan BandPipeline::DefaultPlan() {
  if (const char* value = std::getenv("KAVELO_BAND_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (end != value && *end == '\0' && n >= 0) {
      return Plan{n >= 2 ? static_cast<int>(std::min<long>(n, kMaxPainters)) : 0, n >= 1};
    }
  }
  // The processors this process may run on (its affinity): on one, threads
  // would only take turns. On more, the bands are handed over aside while
  // the calling thread paints the next. Painters are not the default: the
  // calling thread's own share (job control's walk of the page, every call
  // run a second time to follow the drawing state, the copies the painters
  // need) kept it the slowest stage, and a print with them was slower than
  // one painting in place. Whether other programs keep some processors
  // busy now is not asked: each thread takes what it gets.
  return Plan{0, UsableProcessors() > 1};
}

WORD BandPipeline::StartPage(LONG mode) {
  StopThreads(true);
  m_bandOpen = false;
  m_bandTop = m_bandRows = 0;
  m_lastCalls = 0;
  m_threaded = mode == 2 && (m_plan.handOverAside || m_plan.painters >= 2);
  m_keeping = m_threaded && m_plan.painters >= 2;
  if (m_threaded && !StartThreads()) m_threaded = m_keeping = false;
  m_page.SetStateOnly(m_keeping);
  return m_page.StartPage(mode);
}

bool BandPipeline::StartThreads() {
  m_stopping = m_dropping = false;
  m_failure = kImgOk;
  m_exception = nullptr;
  m_keptBytes = 0;
  const int painters = m_keeping ? m_plan.painters : 0;
  while (static_cast<int>(m_painters.size()) < painters) m_painters.push_back(std::make_unique<ImagingPage>(m_params, m_size));
  try {
    m_threads.emplace_back(&BandPipeline::HandOverBands, this);
    for (int i = 0; i < painters; ++i) m_threads.emplace_back(&BandPipeline::Paint, this, m_painters[static_cast<std::size_t>(i)].get());
  } catch (const std::system_error&) {
    StopThreads(true);  // no threads to be had: the calling thread does it all
    return false;
  }
  return true;
}

void BandPipeline::StopThreads(bool drop) {
  if (m_threads.empty()) return;
  {
    std::unique_lock lock(m_lock);
    if (drop) {
      m_dropping = true;
      for (Band& band : m_bands) {
        if (band.state != BandState::kOpen && band.state != BandState::kReady) continue;
        band.state = BandState::kPainted;
        band.calls.clear();
        band.start.reset();
      }
      m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return m_bands.empty(); });
    m_stopping = true;
    m_changed.notify_all();
  }
  for (std::thread& thread : m_threads) thread.join();
  m_threads.clear();
  m_keptBytes = 0;
  m_open = nullptr;
}

WORD BandPipeline::Failure() {
  std::lock_guard lock(m_lock);
  if (m_exception) std::rethrow_exception(std::exchange(m_exception, nullptr));
  return m_failure;
}

BandBuffer BandPipeline::TakeSpareLocked() {
  if (m_spares.empty()) return BandBuffer();
  BandBuffer spare = std::move(m_spares.back());
  m_spares.pop_back();
  return spare;
}

void BandPipeline::CloseBand() {
  m_bandOpen = false;
  if (m_keeping) {
    std::lock_guard lock(m_lock);
    m_lastCalls = m_open->calls.size();
    m_keptBytes += m_open->bytes;
    m_open->state = BandState::kReady;
    m_open = nullptr;
    m_changed.notify_all();
    return;
  }
  std::lock_guard lock(m_lock);
  Band& band = m_bands.emplace_back();
  band.top = m_bandTop;
  band.units = m_bandRows / static_cast<LONG>(kImgUnitRows);
  // The page gets a buffer when the next band opens, once one is spare:
  // a page painting in place needs two, the band handed over and its own.
  band.pixels = m_page.TakeBand(BandBuffer());
  band.state = BandState::kPainted;
  m_changed.notify_all();
}

WORD BandPipeline::StartBand(LONG units) {
  if (!m_threaded) return m_page.StartBand(units);
  if (!m_page.PageIsOpen() || units < 0) return kImgBadState;
  LONG top = 0;
  if (m_bandOpen) {
    top = m_bandTop + m_bandRows;
    CloseBand();
  }
  {
    // The bands not handed over yet hold memory: the calling thread waits
    // for the oldest rather than run far ahead.
    const std::size_t limit = m_keeping ? 2 * static_cast<std::size_t>(m_plan.painters) + 2 : kMaxWaitingBands;
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] {
      return (m_bands.size() < limit && m_keptBytes < kMaxKeptBytes) || m_failure != kImgOk || m_exception;
    });
  }
  if (const WORD failed = Failure(); failed != kImgOk) return failed;
  if (!m_keeping) {
    // The page's buffer went with the band before; a white one takes its
    // place (none yet: the page makes one).
    std::lock_guard lock(m_lock);
    if (!m_spares.empty()) {
      BandBuffer held = m_page.TakeBand(TakeSpareLocked());
      if (held.pixels.capacity() != 0) m_spares.push_back(std::move(held));
    }
  }
  const WORD opened = m_page.OpenBandAt(top, units);
  if (opened != kImgOk) return opened;
  m_bandTop = top;
  m_bandRows = units * static_cast<LONG>(kImgUnitRows);
  m_bandOpen = true;
  if (m_keeping) {
    auto start = std::make_unique<ImagingPage>(m_page);
    std::lock_guard lock(m_lock);
    m_open = &m_bands.emplace_back();
    m_open->top = top;
    m_open->units = units;
    m_open->start = std::move(start);
    m_open->calls.reserve(m_lastCalls);  // bands of a page send alike
  }
  return kImgOk;
}

WORD BandPipeline::Run(std::function<WORD(ImagingPage&)> call, std::size_t copied) {
  const WORD code = call(m_page);
  if (Keeping()) {
    // Only this thread touches the open band until it is closed.
    m_open->calls.push_back(std::move(call));
    m_open->bytes += copied;
  }
  return code;
}

WORD BandPipeline::RunImage(const ImgPixels& image, LONG x, LONG y, LONG width, LONG height) {
  if (!Keeping()) return m_page.Image(image, x, y, width, height);
  DWORD first = 0, end = image.height;
  m_page.BandSourceRows(image, y, height, &first, &end);
  const OwnedPixels owned(image, first, end);
  return Run(
      [owned, x, y, width, height](ImagingPage& p) { return p.Image(owned.pixels, x, y, width, height, owned.held); },
      owned.copied);
}

void BandPipeline::Paint(ImagingPage* painter) {
  std::unique_lock lock(m_lock);
  for (;;) {
    Band* band = nullptr;
    m_changed.wait(lock, [&] {
      for (Band& b : m_bands) {
        if (b.state == BandState::kReady) {
          band = &b;
          return true;
        }
      }
      return m_stopping;
    });
    if (band == nullptr) return;
    band->state = BandState::kPainting;
    BandBuffer spare = TakeSpareLocked();
    lock.unlock();
    WORD code = kImgOk;
    try {
      painter->AdoptDrawingState(*band->start);
      code = painter->OpenBandAt(band->top, band->units);
      if (code == kImgOk) {
        for (auto& call : band->calls) call(*painter);
        band->pixels = painter->TakeBand(std::move(spare));
      }
    } catch (...) {
      code = kImgNoMemory;
      lock.lock();
      if (!m_exception) m_exception = std::current_exception();
      lock.unlock();
    }
    band->calls.clear();
    band->start.reset();
    lock.lock();
    if (spare.pixels.capacity() != 0) m_spares.push_back(std::move(spare));
    m_keptBytes -= band->bytes;
    band->painted = code;
    band->state = BandState::kPainted;
    m_changed.notify_all();
  }
}

void BandPipeline::HandOverBands() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_changed.wait(lock, [this] {
      return (!m_bands.empty() && m_bands.front().state == BandState::kPainted) || m_stopping;
    });
    if (m_bands.empty() || m_bands.front().state != BandState::kPainted) return;
    Band& band = m_bands.front();
    // After a failure the bands behind it are not handed over, as they
    // would not have been painted.
    const bool handOver = m_failure == kImgOk && !m_exception && !m_dropping && band.painted == kImgOk;
    WORD code = band.painted;
    lock.unlock();
    if (handOver) {
      try {
        code = m_page.HandOver(band.pixels);
      } catch (...) {
        code = kImgBandOutFailed;
        lock.lock();
        if (!m_exception) m_exception = std::current_exception();
        lock.unlock();
      }
    }
    band.pixels.Whiten(m_page.StrideWords());
    lock.lock();
    if (code != kImgOk && m_failure == kImgOk) m_failure = code;
    if (band.pixels.pixels.capacity() != 0) m_spares.push_back(std::move(band.pixels));
    m_bands.pop_front();
    m_changed.notify_all();
  }
}

WORD BandPipeline::EndPage() {
  if (!m_threaded) return m_page.EndPage();
  if (!m_page.PageIsOpen()) return kImgBadState;
  if (m_bandOpen) CloseBand();
  StopThreads(false);
  m_threaded = m_keeping = false;
  m_page.AbandonPage();
  return Failure();
}

WORD BandPipeline::AbandonPage() {
  StopThreads(true);
  m_threaded = m_keeping = false;
  m_bandOpen = false;
  return m_page.AbandonPage();
}
