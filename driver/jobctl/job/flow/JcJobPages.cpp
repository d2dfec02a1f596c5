// The pages of a job: grouped onto N-up sheets, walked tile by tile for a
// poster, or printed one per sheet; and the end of the job.

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/flow/JcJob.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/flow/JcJobTeardown.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/flow/JcSheetPass.h"
#include "platform/base/runtime/Heap.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

// A page context in `slot` for the page file (none for a blank page); a
// context left there by a sheet that could not start is given back first.
// Null when memory ran out (the sheet then prints without the page).
JcPageContext* PlacePage(JcJobContext* job, DWORD slot, LPCWSTR pageFile, int lastUse) {
  if (JcPageContext* old = job->pageSlots[slot]) {
    JcReleasePageContext(old);
    JcPageHeapFree(old);
    job->pageSlots[slot] = nullptr;
  }
  auto* block = static_cast<JcPageContext*>(JcAllocPageContext(job));
  if (block) JcInitPageContext(block, job, pageFile, lastUse, &job->chainCells[slot], nullptr);
  job->pageSlots[slot] = block;
  job->currentSlot = slot;
  return block;
}

LONG SendPosterPage(JcJobContext* job, LPCWSTR pageFile, LONG lastPart, DWORD printMask) {
  const bool reverse = JcSettings(job).U16(jcs::kLayoutFlags) & kLayoutPosterReverse;
  const LONG count = static_cast<LONG>(std::min<DWORD>(job->tileCount, 32));
  // The last tile the walk prints, which may delete the page's image files.
  LONG last = -1;
  for (LONG i = 0; i < count; ++i) {
    const LONG tile = reverse ? count - 1 - i : i;
    if (printMask & (1u << tile)) last = tile;
  }
  LONG answer = 1;
  for (LONG i = 0; i < count; ++i) {
    const LONG tile = reverse ? count - 1 - i : i;
    if (!(printMask & (1u << tile))) continue;
    JcPageContext* page = job->pageSlots[0];
    if (!page) page = PlacePage(job, 0, pageFile, lastPart == 1 ? 0 : lastPart);
    if (page && lastPart == 1 && tile == last) page->pageFlags |= kPageLastUse;
    job->currentSlot = 0;
    answer = JcPrintSheet(job, 1, static_cast<DWORD>(tile));
    if (answer == 0) break;
  }
  if (JcPageContext* page = job->pageSlots[0]) {
    JcReleasePageContext(page);
    JcPageHeapFree(page);
    job->pageSlots[0] = nullptr;
  }
  return answer;
}

}  // namespace

LONG JcSendPage(JcJobContext* job, LPCWSTR pageFile, LONG lastPart, DWORD printMask, const BYTE* jobIdentity) {
  if (!job) return 1;
  const DWORD before = job->pagesReceived++;
  job->jobIdentity = jobIdentity;
  job->currentSlot = 0;
  const DWORD pages = JcPagesPerSheet(job);
  if (pages > 1) {
    const DWORD position = before % pages;
    PlacePage(job, JcSlotOfPosition(job, position, pages), pageFile, lastPart);
    return position == pages - 1 ? JcPrintSheet(job, pages, 0) : 1;
  }
  if (JcHasJobFlag(job, kJobPoster)) return SendPosterPage(job, pageFile, lastPart, printMask);
  PlacePage(job, 0, pageFile, lastPart);
  return JcPrintSheet(job, 1, 0);
}

int JcFlushPendingSheet(JcJobContext* job) {
  const DWORD pages = JcPagesPerSheet(job);
  if (pages < 2) return 1;
  // No page at all wraps to a complete group.
  const DWORD position = (job->pagesReceived - 1) % pages;
  job->currentSlot = JcSlotOfPosition(job, position, pages);
  return position < pages - 1 ? JcPrintSheet(job, pages, 0) : 1;
}

void JcTearDownJob(JcJobContext* job, bool abort) {
  if (JcOutputModule* module = job->outputModule) {
    if (module->glyphCache) {
      JcGlyphLruFree(module->glyphCache);
      module->glyphCache = nullptr;
    }
    if (abort) {
      module->ops.close(job);
    } else {
      module->ops.destroy(job);
    }
    job->outputModule = nullptr;
  }
  JcGlyphTableDestroy(job->resourceTable);
  job->resourceTable = nullptr;
  JcReleasePendingPages(job);
  for (JcPageChain*& chain : job->chainCells) {
    if (chain) JcDestroyPageChain(chain, 1);
    chain = nullptr;
  }
  if (job->correctionResourceModule) FreeLibrary(job->correctionResourceModule);
  if (job->pageContextHeap) HeapDestroy(job->pageContextHeap);
  if (job->pageHeap) HeapDestroy(job->pageHeap);
  if (job->cacheHeap) HeapDestroy(job->cacheHeap);
  for (HTRANSFORM transform : {job->imageTransform, job->textTransform, job->graphicsTransform}) {
    if (transform) DeleteColorTransform(transform);
  }
  if (JcHasJobFlag(job, kJobFaceModule)) {
    JcClearJobFlags(job, kJobFaceModule);
    PceFaceUnloadModule();
  }
  if (job->registryUtility.module) FreeLibrary(job->registryUtility.module);
  delete job;
}

LONG JcEndDoc(JcJobContext* job) {
  if (!job) return 1;
  if (job->errorWord & kErrorRender) return JcAbortDoc(job);
  const LONG answer = JcFlushPendingSheet(job);
  JcTearDownJob(job, false);
  return answer;
}

LONG JcAbortDoc(JcJobContext* job) {
  if (!job) return 1;
  // An abort prints nothing more: the pages of an incomplete sheet go.
  JcReleasePendingPages(job);
  JcTearDownJob(job, true);
  return 1;
}
