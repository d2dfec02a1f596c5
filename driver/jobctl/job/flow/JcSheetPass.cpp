/*
 * Prints one sheet from the pages in the job's slots. JcPrintSheet sizes the page heap from the
 * pages' record classes, settles correction and render mode, places the pages, makes the output
 * module ready and then runs the bands. The heap, the module and the glyph table hang on the job,
 * so they can serve several sheets: the heap stays for posters and while pages remain in their
 * slots, the module until its render-mode index changes or a recreation is asked for.
 */
#include "driver/jobctl/job/flow/JcSheetPass.h"

#include <algorithm>

#include "driver/jobctl/job/pages/JcBandLoop.h"
#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/flow/JcPlacement.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/flow/JcSheetLength.h"
#include "platform/base/runtime/Heap.h"
#include "platform/base/runtime/MemoryStatus.h"

namespace {

constexpr std::uint64_t kMiB = 0x100000;
constexpr std::uint64_t kCorrectionLimit = 0x10000000;  // 256 MiB of page data

// Render modes and the output-module index each one uses.
struct RenderMode {
  DWORD mode;
  LONG index;
};

// Empty slots are skipped, and the bound of 4 keeps the index inside pageSlots whatever `slots`
// says.
template <class Fn>
void ForEachPage(JcJobContext* job, DWORD slots, Fn fn) {
  for (DWORD slot = 0; slot < slots && slot < 4; ++slot) {
    if (JcPageContext* page = job->pageSlots[slot]) fn(slot, page);
  }
}

// Both switches go, because either one alone would make GateCorrection measure the next sheet
// again.
void SwitchCorrectionOff(JcJobContext* job) {
  JcClearJobFlags(job, kJobCorrection);
  job->optionFlags = (job->optionFlags & ~kOptionCorrectEveryPage) | kOptionCorrectionRefused;
}

// Step 3: photo correction is refused for sheets whose data exceed 256 MiB
// or that carry the many-blits mark, and for printable-offset layouts.
void GateCorrection(JcJobContext* job, DWORD slots) {
  if ((job->optionFlags & kOptionCorrectEveryPage) || JcHasJobFlag(job, kJobCorrection)) {
    std::uint64_t total = 0;
    for (DWORD slot = 0; slot < slots && slot < 4; ++slot) {
      JcPageContext* page = job->pageSlots[slot];
      if (!page) continue;
      total += JcPageRecordBytes(page);
      // The limit holds for the sheet's pages together: 150 MiB and 120 MiB are refused, exactly
      // 256 MiB passes.
      if (total > kCorrectionLimit || JcPageHasManyBlits(page)) {
        SwitchCorrectionOff(job);
        break;
      }
    }
  }
  const CByteFields s = JcSettings(job);
  // This refusal clears the job flag but leaves kOptionCorrectEveryPage as it is; margin flag 0x40
  // exempts the layout.
  if (JcHasJobFlag(job, kJobCorrection) && (s.U16(jcs::kLayoutFlags) & kLayoutPrintableOffsets) &&
      !(s.U8(jcs::kMarginFlags) & 0x40)) {
    JcClearJobFlags(job, kJobCorrection);
    job->optionFlags |= kOptionCorrectionRefused;
  }
}

// A sheet without pages counts as black and white.
bool AllBlackAndWhite(JcJobContext* job, DWORD slots) {
  bool all = true;
  ForEachPage(job, slots, [&](DWORD, JcPageContext* page) { all = all && JcPageIsBlackAndWhite(page); });
  return all;
}

// Step 4: the render mode, and whether the module must be made again.
RenderMode ChooseRenderMode(JcJobContext* job, DWORD slots, int* recreate) {
  const CByteFields s = JcSettings(job);
  *recreate = 0;
  const bool monoTest = JcHasJobFlag(job, kJobMonochromeTest);
  if (s.I16(jcs::kLayoutKind) == 3) {
    const bool mono = monoTest && AllBlackAndWhite(job, slots);
    // The index is 1 here with or without monochrome, so JcSelectOutputModule would keep the old
    // module; `recreate` tells it that the option changed.
    if (mono != ((job->optionFlags & kOptionMonochrome) != 0)) *recreate = 1;
    job->optionFlags = mono ? (job->optionFlags | kOptionMonochrome) : (job->optionFlags & ~kOptionMonochrome);
    bool pair = false;
    if (job->optionFlags & kOptionFlagPairTest) {
      ForEachPage(job, slots, [&](DWORD, JcPageContext* page) { pair = pair || JcPageHasFlagPair(page); });
    }
    job->optionFlags = pair ? (job->optionFlags | kOptionFlagPair) : (job->optionFlags & ~kOptionFlagPair);
    return RenderMode{4, 1};
  }
  const bool mono = monoTest && AllBlackAndWhite(job, slots);
  // One page that is not black and white ends the test for later sheets as well, unless the flag
  // is set again elsewhere. Layout kind 3 above keeps testing each sheet.
  if (monoTest && !mono) JcClearJobFlags(job, kJobMonochromeTest);
  // The order decides: monochrome wins over the watermark case, and that one over mode 2.
  if (s.I16(jcs::kColorMode) == 1 || mono) return RenderMode{1, 2};
  if (JcHasJobFlag(job, kJobWatermark) && s.I16(jcs::kModeThreeSelect) == 1) return RenderMode{3, 0};
  if ((s.U8(jcs::kRenderFlags) & 0x2) && s.I16(jcs::kModeTwoSelect) == 1) return RenderMode{2, 1};
  return RenderMode{3, 0};
}

}  // namespace

// The test against 8 MiB comes before the subtraction, so the unsigned size cannot wrap. A class
// sum of 9 starts at 10 MiB: with 7 MiB available it becomes 6 MiB, with 5 MiB available it drops
// to 1 MiB. That last value is returned even when less is available.
std::uint64_t JcPageHeapBytes(BYTE classSum, std::uint64_t available) {
  std::uint64_t size = (std::uint64_t{classSum} + 1) * kMiB;
  while (size > available) {
    if (size < 8 * kMiB) return kMiB;
    size -= 4 * kMiB;
  }
  return size;
}

int JcSelectOutputModule(JcJobContext* job, LONG index, int recreate) {
  JcOutputModule* module = job->outputModule;
  // An index of -1 means none has been chosen yet, so the first call is not a change.
  const bool change = job->renderModeIndex != -1 && (index != job->renderModeIndex || recreate);
  if (change || (JcSettings(job).U8(jcs::kCacheRelease) & 0x1)) {
    // The cache hangs on the module, so it is freed while the module still exists.
    if (module && module->glyphCache) {
      JcGlyphLruFree(module->glyphCache);
      module->glyphCache = nullptr;
    }
    // A module whose imaging close fails keeps its libraries and serves on.
    if (change && module) module->ops.destroy(job);
    JcGlyphTableDestroy(job->resourceTable);
    job->resourceTable = nullptr;
  }
  // JcCreateOutputModule receives just the job, so the index is stored before the call; it stays
  // stored if creation fails.
  job->renderModeIndex = index;
  // The pointer decides, not `change`: a module that survived its destroy call is used again under
  // the new index.
  if (!job->outputModule) {
    if (!JcCreateOutputModule(job)) return 0;
    job->glyphMaxWidth = job->glyphMaxHeight = job->outputModule->glyphMaxSize;
  }
  module = job->outputModule;
  if (!job->resourceTable) {
    job->resourceTable = JcGlyphTableCreate(JcSettings(job).U32(jcs::kResourceSlots));
    if (!job->resourceTable) return 0;
  }
  if (!module->glyphCache) {
    module->glyphCache = JcGlyphLruCreate(job, module->glyphCacheEntries, module->glyphCacheBytes);
    if (!module->glyphCache) return 0;
  }
  return 1;
}

void JcReleasePendingPages(JcJobContext* job) {
  for (JcPageContext*& page : job->pageSlots) {
    if (!page) continue;
    // The context's contents go before its memory, and the cleared slot makes a second call
    // harmless.
    JcReleasePageContext(page);
    JcPageHeapFree(page);
    page = nullptr;
  }
}

int JcPrintSheet(JcJobContext* job, DWORD slots, DWORD tile) {
  slots = std::min<DWORD>(slots, 4);
  // Step 1: the sticky page-size class.
  BYTE sum = 0;
  ForEachPage(job, slots, [&](DWORD, JcPageContext* page) { sum = static_cast<BYTE>(sum + JcPageRecordClass(page)); });
  // Bits are added and not taken away here: a sum of 4 sets 0x2, and a later sheet with a sum of 1
  // makes it 0x3.
  if (sum >= 9) {
    job->sizeClass |= 0x3;
  } else if (sum >= 3) {
    job->sizeClass |= 0x2;
  } else if (sum >= 1) {
    job->sizeClass |= 0x1;
  }
  // Step 2: the sheet's page heap.
  if (!job->pageHeap) {
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    // If the memory status cannot be read, 1 MiB is assumed, which brings the initial size to 1
    // MiB. The maximum of 0 below lets the heap grow beyond it.
    const std::uint64_t available = GlobalMemoryStatusEx(&memory) ? memory.ullAvailPhys : kMiB;
    job->pageHeap = HeapCreate(HEAP_NO_SERIALIZE, static_cast<SIZE_T>(JcPageHeapBytes(sum, available)), 0);
    if (!job->pageHeap) return 0;
  }
  GateCorrection(job, slots);
  int recreate = 0;
  const RenderMode mode = ChooseRenderMode(job, slots, &recreate);
  // Steps 5 and 6: the poster tile and the pages' places.
  LONG offset[2] = {0, 0};
  JcPosterTileOffset(job, tile, offset);
  const WORD type = JcPlacementTypeOf(job);
  ForEachPage(job, slots, [&](DWORD slot, JcPageContext* page) {
    // The tile fields are set for placed pages too: a page that stays for the next tile keeps its
    // place but needs the new origin.
    page->tileIndex = tile;
    page->tileOrigin[0] = offset[0];
    page->tileOrigin[1] = offset[1];
    page->renderCode = mode.mode;
    job->currentSlot = slot;
    if (!(page->pageFlags & kPagePlaced)) JcPlacePageOnSheet(job, slot, page, type);
  });
  int selected = 0;
  {
    // The adjusted sheet length must cover the module's selection and end with this block, so that
    // the band loop starts with the saved length.
    JcSheetLength length(job);
    selected = JcSelectOutputModule(job, mode.index, recreate);
  }
  if (!selected) {
    // This return leaves the heap and the pages in the job; JcReleasePendingPages can give the
    // pages back.
    job->errorWord |= kErrorRender | kErrorAny;
    return 0;
  }
  const int result = JcRunSheetBands(job, slots, JcPagesPerSheet(job));
  if (job->errorWord != 0) job->errorWord |= kErrorAny;
  bool pending = false;
  ForEachPage(job, slots, [&](DWORD, JcPageContext*) { pending = true; });
  // The sheet's objects go with its heap; pages still in their slots (a
  // poster's page, or a sheet that could not start) keep theirs.
  if (!JcHasJobFlag(job, kJobPoster) && !pending) {
    HeapDestroy(job->pageHeap);
    job->pageHeap = nullptr;
  }
  return result;
}
