#pragma once
// The handle of the imaging module: one page at a time, drawn band by band.
// Job control sends a band's drawing calls one after the other and opens
// the next band; the bands of a page do not depend on one another, so the
// calls of several bands are kept (with copies of what they point to) and
// the bands painted at once, each by a page of its own that starts from the
// drawing state the band began with, on threads started and joined for each
// batch (the module is unloaded after each job, so no thread may outlive a
// call). The bands are handed to the owner in order, from the thread that
// opens the bands, so what the owner receives is the same, byte for byte,
// as band after band on one thread; a page drawn whole (one band) and a
// module kept to one thread (KAVELO_BAND_THREADS=1) paint as the calls come.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "modules/pravimg/ImagingPage.h"

class BandPipeline {
 public:
  // `threads`: the bands painted at once (1: each band as its calls come).
  BandPipeline(const ImgOpenParams& params, const ImgPageSize& size, int threads);

  // The bands painted at once when nothing says otherwise: the processors
  // the process may use that other programs leave free, or
  // KAVELO_BAND_THREADS.
  static int DefaultThreads();

  WORD StartPage(LONG mode);
  WORD EndPage();
  WORD AbandonPage();
  WORD StartBand(LONG units);

  // Runs a drawing or attribute call on the page and, while bands are kept,
  // keeps it for the band open now; `copied` counts the bytes the call owns.
  // A call must own what it points to.
  WORD Run(std::function<WORD(ImagingPage&)> call, std::size_t copied = 0);
  // A picture call (1700): while bands are kept, only the rows of the
  // picture the open band can reach are copied.
  WORD RunImage(const ImgPixels& image, LONG x, LONG y, LONG width, LONG height);

 private:
  struct Band {
    ImagingPage start;  // the drawing state the band began with
    LONG top;
    LONG units;
    std::vector<std::function<WORD(ImagingPage&)>> calls;
  };

  // Paints the kept bands at once and hands them over in order.
  WORD PaintKept();

  ImagingPage m_page;  // every call runs here; it paints unless bands are kept
  int m_threads;
  bool m_keeping = false;  // this page's bands are kept and painted together
  LONG m_bandTop = 0;
  LONG m_bandRows = 0;
  bool m_bandOpen = false;
  std::vector<Band> m_kept;
  std::size_t m_keptBytes = 0;
  std::size_t m_lastCalls = 0;  // the calls of the band before
  std::vector<std::unique_ptr<ImagingPage>> m_painters;  // one per kept band, reused
};
