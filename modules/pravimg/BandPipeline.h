#pragma once
// The handle of the imaging module: one page at a time, drawn band by band.
// Job control sends a band's drawing calls one after the other and opens
// the next band. Where the process may use several processors, the work of
// a banded page is spread over threads that live as long as the page:
//
// - A finished band is handed to the owner (who compresses and writes it)
//   by a thread of its own, in page order, while the calling thread goes on
//   with the next band; the buffer then comes back, white again, for a
//   later band, so that band memory is taken once per page and reused.
// - With processors to spare, the bands of a page do not depend on one
//   another, so the calls of each band are kept (with copies of what they
//   point to) and several bands are painted at once by painter threads,
//   each band by a page of its own that starts from the drawing state the
//   band began with.
//
// What the owner receives is the same, byte for byte, whichever way the
// bands are painted: the bands are handed over in order, and a failure to
// hand one over stops the handing over of those after it. A page drawn whole
// (one band) runs every call as it comes, on the calling thread. No thread
// outlives the page it works for (nor the handle): the module is unloaded
// after its last handle is closed.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "modules/pravimg/ImagingPage.h"

class BandPipeline {
 public:
  // How the bands of a banded page are painted and handed over.
  struct Plan {
    // Bands painted at once by painter threads; below 2 each band is
    // painted on the calling thread as its calls come.
    int painters = 0;
    // Finished bands are handed to the owner by a thread of their own.
    bool handOverAside = false;
  };

  BandPipeline(const ImgOpenParams& params, const ImgPageSize& size, Plan plan);
  ~BandPipeline();
  BandPipeline(const BandPipeline&) = delete;
  BandPipeline& operator=(const BandPipeline&) = delete;

  // The plan for the processors this process may use, or as
  // KAVELO_BAND_THREADS says: 0 keeps every band on the calling thread; 1
  // paints each band there as its calls come and hands the bands over
  // aside; N above 1 paints N bands at once.
  static Plan DefaultPlan();

  WORD StartPage(LONG mode);
  WORD EndPage();
  WORD AbandonPage();
  WORD StartBand(LONG units);

  // True while the calls of the open band are kept for a painter: a call
  // must then own what it points to. Otherwise calls run on Page() alone.
  bool Keeping() const { return m_keeping && m_bandOpen; }
  ImagingPage& Page() { return m_page; }

  // Runs a drawing or attribute call on the page and, while bands are kept,
  // keeps it for the band open now; `copied` counts the bytes the call owns.
  WORD Run(std::function<WORD(ImagingPage&)> call, std::size_t copied = 0);
  // A picture call (1700): while bands are kept, only the rows of the
  // picture the open band can reach are copied.
  WORD RunImage(const ImgPixels& image, LONG x, LONG y, LONG width, LONG height);

 private:
  enum class BandState { kOpen, kReady, kPainting, kPainted };
  struct Band {
    LONG top = 0;
    LONG units = 0;
    BandState state = BandState::kOpen;
    std::unique_ptr<ImagingPage> start;  // kept: the drawing state the band began with
    std::vector<std::function<WORD(ImagingPage&)>> calls;
    std::size_t bytes = 0;  // owned by the kept calls
    BandBuffer pixels;      // once painted
    WORD painted = kImgOk;  // the painting's code
  };

  // Whether this page uses threads, and starts them.
  bool StartThreads();
  // Waits for every band to be handed over, then ends the threads; with
  // `drop`, bands not handed over yet are dropped instead.
  void StopThreads(bool drop);
  // The open band is complete: painted (in place) or ready for a painter.
  void CloseBand();
  // The first failure of the threads (an exception is thrown again here).
  WORD Failure();
  // With the lock held: a white buffer for a band (empty when none is spare).
  BandBuffer TakeSpareLocked();

  // The threads: a painter paints the bands that are ready, one at a time,
  // on its page; the handing over takes the bands in page order.
  void Paint(ImagingPage* painter);
  void HandOverBands();

  ImagingPage m_page;  // every call runs here; it paints unless bands are kept
  Plan m_plan;
  ImgOpenParams m_params;
  ImgPageSize m_size;
  bool m_threaded = false;  // this page's bands go through the threads
  bool m_keeping = false;   // this page's bands are kept and painted by painters
  LONG m_bandTop = 0;
  LONG m_bandRows = 0;
  bool m_bandOpen = false;
  std::size_t m_lastCalls = 0;  // the calls of the band before

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<Band> m_bands;        // in page order, not yet handed over
  Band* m_open = nullptr;          // kept: the open band, the last of m_bands
  std::vector<BandBuffer> m_spares;  // white buffers for the bands to come
  std::size_t m_keptBytes = 0;
  WORD m_failure = kImgOk;
  std::exception_ptr m_exception;
  bool m_stopping = false;
  bool m_dropping = false;
  std::vector<std::thread> m_threads;
  std::vector<std::unique_ptr<ImagingPage>> m_painters;  // one per painter, kept with their buffers
};
