/*
 * Calls the output module in a fixed order: pageStart gives the band count, bandStart opens a band
 * when banding, objectBand precedes the drawing of a page into it, and pageEnd closes the sheet.
 * Two variables carry trouble along: result becomes the return value, while allowed turns drawing
 * off for the rest of the sheet, though the remaining bands are still opened. Run state and
 * progress pass through the job's status block when there is one.
 */
#include "driver/jobctl/job/pages/JcBandLoop.h"

#include <chrono>
#include <thread>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/helpers/JcJobStatus.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/flow/JcSheetLength.h"

namespace {

constexpr LONG kRunPause = 1;
constexpr LONG kRunCancel = 3;

// 1 go on, 0 cancelled; a pause holds here in one-second sleeps.
bool WaitWhilePaused(const JcJobStatusView& status) {
  for (;;) {
    const LONG state = status.ReadRunState();
    if (state == kRunCancel) return false;
    if (state != kRunPause) return true;
    do {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const LONG again = status.ReadRunState();
      // Once paused, only 0 or cancel ends the wait; on entry, any state but pause and cancel goes
      // on.
      if (again == 0) return true;
      if (again == kRunCancel) return false;
    } while (true);
  }
}

}  // namespace

int JcRunSheetBands(JcJobContext* job, DWORD slots, DWORD pagesPerSheet) {
  JcOutputModule* module = job->outputModule;
  if (!module) {
    job->errorWord |= kErrorRender;
    return 0;
  }
  DWORD layout[2] = {0, 0};
  DWORD bands = 0;
  {
    JcSheetLength length(job);
    bands = module->ops.pageStart(job, layout);
  }
  job->bandCount = static_cast<LONG>(bands);
  if (bands == 0) {
    job->errorWord |= kErrorRender;
    return 0;
  }
  // pageStart was handed the job, so the module is read again in case that call changed it.
  module = job->outputModule;
  // One view of the status block for the whole sheet: it is read and
  // written for every band.
  const JcJobStatusView status(job->jobStatus);
  if (job->jobStatus) {
    const DWORD progress[2] = {0, bands};
    status.WriteBandProgress(progress);
  }
  const bool banding = JcHasJobFlag(job, kJobBanding);
  int result = 1;
  bool allowed = true, cancelled = false, last = false;
  DWORD done = 0;
  while (!last) {
    JcRect band{};
    DWORD step = 1;
    if (banding) {
      DWORD height = layout[1];
      if (done > 0 && (job->sizeClass & 0x2)) {
        height *= 2;
        step = 2;
      }
      int opened = 0;
      {
        JcSheetLength length(job);
        opened = module->ops.bandStart(job, &band, height);
      }
      if (opened == 0) {
        job->errorWord |= kErrorRender;
        result = 0;
        break;
      }
      // bandStart answers 0 for failure and 2 for the final band; another value means that more
      // follow.
      last = opened == 2;
    } else {
      last = true;
    }
    if (last) {
      JcSetJobFlags(job, kJobLastBand);
    } else {
      JcClearJobFlags(job, kJobLastBand);
    }
    for (DWORD slot = 0; slot < slots && slot < 4; ++slot) {
      JcPageContext* page = job->pageSlots[slot];
      if (!page) continue;
      job->currentSlot = slot;
      if (banding) page->band = band;
      // Stays 0, 0 for a page without a placement, since JcGetPagePlacement then writes nothing.
      LONG origin[2] = {0, 0};
      JcGetPagePlacement(page, origin);
      if (allowed && !module->ops.objectBand(job, origin)) {
        result = 0;
        allowed = false;
      }
      if (job->jobStatus && allowed && !WaitWhilePaused(status)) {
        result = 0;
        allowed = false;
        cancelled = true;
      }
      // A failed page lowers the result but leaves allowed set, so later pages and bands are still
      // drawn.
      if (allowed && !JcRenderPageBand(page)) result = 0;
      if (job->jobStatus) {
        done += step;
        // done counts pages, not bands: with pagesPerSheet 2, a done of 3 gives 3 / 2 = 1 band.
        // The cap keeps the figure from passing bands when steps of 2 overshoot.
        const DWORD progress[2] = {std::min(done / std::max<DWORD>(pagesPerSheet, 1), bands), bands};
        status.WriteBandProgress(progress);
      }
    }
  }
  if (!module->ops.pageEnd(job, cancelled ? 1 : 0)) {
    job->errorWord |= kErrorRender;
    result = 0;
  }
  // Poster jobs keep their contexts in the slots. The release comes before the free because it
  // still reads the context.
  for (DWORD slot = 0; slot < slots && slot < 4 && !JcHasJobFlag(job, kJobPoster); ++slot) {
    if (JcPageContext* page = job->pageSlots[slot]) {
      JcReleasePageContext(page);
      JcPageHeapFree(page);
      job->pageSlots[slot] = nullptr;
    }
  }
  if (job->jobStatus) {
    const DWORD progress[2] = {0, bands};
    status.WriteBandProgress(progress);
    DWORD counters[2];
    status.ReadPageCounters(counters);
    counters[0] += 1;
    status.WritePageCounters(counters);
  }
  if (job->errorWord != 0) job->errorWord |= kErrorAny;
  return result;
}
