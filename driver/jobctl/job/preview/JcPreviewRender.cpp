// Rendering a listed sheet into the preview program's bitmap through the
// preview twin of the output module, with the display lists of the last
// render kept per N-up position, and the whole-poster render.

#include <algorithm>
#include <cstring>

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/displaylist/JcGlyphObject.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/displaylist/JcPageObject.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/correction/JcPhotoCorrector.h"
#include "driver/jobctl/job/flow/JcPlacement.h"
#include "driver/jobctl/job/preview/JcPreview.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/flow/JcSheetPass.h"
#include "driver/jobctl/job/preview/JcpHandle.h"
#include "platform/base/runtime/Heap.h"
#include "platform/base/runtime/MemoryStatus.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/ui/window/WinUser.h"

namespace {

// Draws one listed sheet into the caller's bitmap. JcpRenderRect makes the preview module, copies
// the page list and hands the sheet's entries to RenderPreviewEntry, which prepares one page
// context per N-up position. The last position starts RenderSheetPages, which places the pages and
// renders them in slot order. Display lists stay in the handle between renders, matched by page
// file name, while page contexts and the glyph cache last for one call. JcpRenderRectEx draws a
// joined poster by changing the sheet settings for the length of one ordinary render.
constexpr std::uint64_t kCorrectionLimit = 0x10000000;

LPCWSTR DataFile(const JcJobContext* job) { return reinterpret_cast<LPCWSTR>(job->settings + jcs::kDataFilePath); }

// Whether the engine would correct the photographs of this job's preview.
bool PreviewWantsCorrection(const JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  if ((s.U32(jcs::kSheetFlags) & kSheetCorrection) ||
      ((s.U16(jcs::kLayoutFlags) & kLayoutPrintableOffsets) && !(s.U8(jcs::kMarginFlags) & 0x40))) {
    return false;
  }
  // The query runs on the job's own resolution, engine mode, scene and correction settings, so its
  // answer follows the settings in force at this render.
  JcCorrectorRequest request{s.U16(jcs::kResolutionY), s.U16(jcs::kEngineMode), s.U16(jcs::kSceneSelector),
                             s.I32(jcs::kCorrectionType), s.I32(jcs::kCorrectionLevel), s.U16(jcs::kCorrectionFlags),
                             1, nullptr, nullptr};
  PceSettings settings = JcCorrectionSettings(request, false);
  uint32_t format = 2;
  int32_t out1 = 0, out2 = 0, out3 = 0, out4 = 0;
  const int32_t analysis = (s.U16(jcs::kEngineMode) & 0x8000) ? 0 : 1;
  // Two conditions must hold: the query returns 0, and its third output is 1. A failed query
  // therefore counts as no correction.
  return PceQueryCorrections(&format, &out1, &out2, &out3, &out4, 1, 1, analysis, &settings) == 0 && out3 == 1;
}

// Destroys the list's contents before deleting the object itself. The name is cleared along with
// the pointer, so the next page file named for this slot fails the comparison in
// RenderPreviewEntry and its list is built anew.
void ForgetCache(JcpHandle* handle, DWORD slot) {
  if (JcObjectList* list = handle->cachedLists[slot]) {
    JcObjectListDestroy(list);
    delete list;
  }
  handle->cachedLists[slot] = nullptr;
  handle->cachedNames[slot].clear();
}

// Each context is released before its memory is freed, and the slot is then nulled. The nulling
// lets JcpRenderRect call this again after RenderSheetPages has already done so.
void ReleaseSlots(JcJobContext* job) {
  for (JcPageContext*& page : job->pageSlots) {
    if (!page) continue;
    JcReleasePageContext(page);
    JcPageHeapFree(page);
    page = nullptr;
  }
}

// Renders every page placed on the sheet into the preview (steps 5 to 13).
int RenderSheetPages(JcpHandle* handle, const LONG rect[4], DWORD n, DWORD tile) {
  JcJobContext* job = handle->job;
  // The glyph table survives from one render to the next while the page names stay the same;
  // RenderPreviewEntry destroys it when a page changes, and it is made again here.
  if (!job->resourceTable) job->resourceTable = JcGlyphTableCreate(JcSettings(job).U32(jcs::kResourceSlots));
  job->renderModeIndex = 1;
  JcOutputModule* module = job->outputModule;
  if (!module->glyphCache) module->glyphCache = JcGlyphLruCreate(job, module->glyphCacheEntries, module->glyphCacheBytes);
  // An early return leaves the page slots filled; JcpRenderRect releases them at its end.
  if (!job->resourceTable || !module->glyphCache) return 0;
  if (!job->pageHeap) {
    BYTE sum = 0;
    {
      JcLock lock(&handle->shared->listLock);
      for (JcPageContext* page : job->pageSlots) {
        if (page) sum = static_cast<BYTE>(sum + JcPageRecordClass(page));
      }
    }
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    // If the memory query fails, the heap is sized as though 1 MB (0x100000 bytes) were available.
    const std::uint64_t available = GlobalMemoryStatusEx(&memory) ? memory.ullAvailPhys : 0x100000;
    // HEAP_NO_SERIALIZE leaves out the heap's own locking, so two threads must not use it at once.
    // The maximum size of 0 lets it grow beyond the initial size.
    job->pageHeap = HeapCreate(HEAP_NO_SERIALIZE, static_cast<SIZE_T>(JcPageHeapBytes(sum, available)), 0);
    if (!job->pageHeap) return 0;
  }
  if (JcHasJobFlag(job, kJobCorrection)) {
    std::uint64_t total = 0;
    for (JcPageContext* page : job->pageSlots) {
      if (!page) continue;
      total += JcPageRecordBytes(page);
      // One page with many blits turns correction off for the whole sheet, not just for that page.
      if (JcPageHasManyBlits(page)) {
        JcClearJobFlags(job, kJobCorrection);
        job->optionFlags &= ~kOptionCorrectEveryPage;
      }
    }
    // The limit applies to the record bytes of all the sheet's pages together: 0x10000000 is
    // 268,435,456 bytes, and a total of exactly that still keeps correction.
    if (total > kCorrectionLimit) JcClearJobFlags(job, kJobCorrection);
  }
  if (JcHasJobFlag(job, kJobPoster)) {
    // A poster tile is taken from slot 0 alone, so the render fails when that slot is empty.
    JcPageContext* first = job->pageSlots[0];
    if (!first) return 0;
    JcPosterTileOffset(job, tile, first->tileOrigin);
    first->tileIndex = tile;
  }
  const WORD type = JcPlacementTypeOf(job);
  // All pages are placed before the first is rendered. A page already marked as placed keeps its
  // placement.
  for (DWORD slot = 0; slot < 4; ++slot) {
    JcPageContext* page = job->pageSlots[slot];
    if (!page) continue;
    page->renderCode = 4;
    job->currentSlot = slot;
    if (!(page->pageFlags & kPagePlaced)) JcPlacePageOnSheet(job, slot, page, type);
  }
  job->renderProgress = JcProgress{0, 0};
  job->pageProgress = JcProgress{0, n};
  int result = 1;
  for (DWORD slot = 0; slot < 4 && result; ++slot) {
    JcPageContext* page = job->pageSlots[slot];
    if (!page) continue;
    job->currentSlot = slot;
    // The preview is one single band: rect[2] and rect[3] are its width and height, while rect[0]
    // and rect[1] went to the output module as the origin.
    page->band = JcRect{0, 0, rect[2], rect[3]};
    LONG origin[2] = {0, 0};
    JcGetPagePlacement(page, origin);
    if (!module->ops.objectBand(job, origin)) {
      result = 0;
      break;
    }
    // Held for one page at a time, through the render and the hand-over of its list, so other
    // users of the page list can get in between pages.
    JcLock lock(&handle->shared->listLock);
    if (!JcRenderPageBand(page)) {
      result = 0;
      break;
    }
    job->pageProgress.done += 1;
    job->recordProgress = JcProgress{0, 0};
    job->objectProgress = JcProgress{0, 0};
    // A list built by this render is kept for the next one. The name stored is the part after the
    // last slash, since list entries carry names without a folder: "/spool/DSP1.tmp" gives
    // "DSP1.tmp". A path without a slash is kept whole, because npos + 1 is 0.
    if (!handle->cachedLists[slot] && page->displayList) {
      const WString path(page->pageFile);
      handle->cachedNames[slot] = path.substr(path.find_last_of(u'/') + 1);
      handle->cachedLists[slot] = page->displayList;
      // The cache and the page now hold the same pointer, so the page must be marked as sharing
      // its list before ReleaseSlots lets the page go.
      page->pageFlags |= kPageSharedList;
    }
    // The list outlives the glyph cache, which JcpRenderRect frees after the sheet, so the entries
    // of its glyph objects are reset while the list is at hand.
    if (JcObjectList* list = handle->cachedLists[slot]) {
      JcObjectListSeek(list, 0);
      while (JcPageObject* object = JcObjectListNext(list)) {
        if (object->Flags() & kObjGlyph) JcResetGlyphEntry(static_cast<JcGlyphObject*>(object));
      }
    }
  }
  job->pageProgress = JcProgress{0, 0};
  if (result) {
    for (JcPageContext* page : job->pageSlots) {
      if (page && page->displayList) page->pageFlags |= kPageSharedList;
    }
    ReleaseSlots(job);
  } else {
    // After a failure nothing is carried over: the pages go first, then the cached lists and the
    // glyph table, and the next render builds them all again.
    ReleaseSlots(job);
    for (DWORD slot = 0; slot < 4; ++slot) ForgetCache(handle, slot);
    JcGlyphTableDestroy(job->resourceTable);
    job->resourceTable = nullptr;
  }
  return result;
}

// One listed page at its running position of the sheet; the sheet renders
// when its last position arrives.
int RenderPreviewEntry(JcpHandle* handle, const LONG rect[4], const WString* name, DWORD n, DWORD position, DWORD tile) {
  JcJobContext* job = handle->job;
  job->pagesReceived += 1;
  job->recordProgress = JcProgress{0, 0};
  job->currentSlot = 0;
  const DWORD slot = n < 2 ? 0 : JcSlotOfPosition(job, position % n, n);
  const bool named = name && !name->empty();
  // A cached list is reused when the same file name comes back to the same slot. An unnamed filler
  // page drops whatever the slot held.
  if (!named || *name != handle->cachedNames[slot]) {
    ForgetCache(handle, slot);
    JcGlyphTableDestroy(job->resourceTable);
    job->resourceTable = nullptr;
  }
  WString path;
  if (named) {
    path = handle->spoolFolder + *name;
    // The longest path accepted has 259 characters, which with its terminating null fills the 260
    // of MAX_PATH.
    if (path.size() >= 260) return 0;
  }
  if (JcPageContext* old = job->pageSlots[slot]) {
    JcReleasePageContext(old);
    JcPageHeapFree(old);
    job->pageSlots[slot] = nullptr;
  }
  auto* page = static_cast<JcPageContext*>(JcAllocPageContext(job));
  if (!page) return 0;
  // A filler page passes a null path. The cached list, if there is one, goes in with the context,
  // and the page is marked as sharing it just below.
  JcInitPageContext(page, job, named ? path.c_str() : nullptr, 0, &job->chainCells[slot], handle->cachedLists[slot]);
  if (handle->cachedLists[slot]) page->pageFlags |= kPageSharedList;
  job->pageSlots[slot] = page;
  job->currentSlot = slot;
  // Earlier positions just wait in their slots. With n = 4, positions 0, 1 and 2 return 1 here and
  // position 3 renders all four.
  if (n >= 2 && position + 1 != n) return 1;
  job->pagesReceived = 0;
  return RenderSheetPages(handle, rect, n, tile);
}

// Runs of one name in the list: the tile of entry i.
DWORD TileOfEntry(const std::vector<PageListEntry>& entries, std::size_t i, DWORD tiles) {
  // Counts the entries of the same name that follow, up to tiles - 1, so the subtraction below
  // can't go under 0. With 4 tiles, the second of four equal names has 2 after it and gets tile 4
  // - 1 - 2 = 1. A run of two gets tiles 2 and 3.
  DWORD following = 0;
  for (std::size_t j = i + 1; j < entries.size() && following + 1 < tiles && entries[j].name == entries[i].name; ++j) {
    ++following;
  }
  return tiles - 1 - following;
}

}  // namespace

// Returns 1 when the pages and the closing of the preview page both succeed, otherwise 0. The
// render lock is held throughout, because the output module and page slots belong to the one job
// of this handle.
LONG JcpRenderRect(JcpHandle* handle, DWORD sheet, const JcpTarget* target, const LONG rect[4], float scale) {
  if (!handle || !handle->job || !target || !rect) return 0;
  JcLock render(&handle->renderLock);
  JcJobContext* job = handle->job;
  handle->progressDone.store(0);
  handle->progressTotal.store(0);
  // The imaging module is loaded on the first render and stays with the job for later ones.
  if (!job->previewImagingModule) {
    WCHAR path[260] = {};
    if (JcGetModulePath(nullptr, kModuleImaging, path, DataFile(job)) && path[0] != u'\0') {
      job->previewImagingModule = LoadLibraryW(path);
    }
    if (!job->previewImagingModule) return 0;
  }
  const CByteFields s = JcSettings(job);
  const bool correction =
      (s.I16(jcs::kCorrectionMode) == 2 || (s.U32(jcs::kSheetFlags) & kSheetCorrection)) && PreviewWantsCorrection(job);
  // Returning here on failure keeps the load paired with the unload at the end, which runs under
  // the same condition.
  if (correction && PceFaceLoadModule(DataFile(job)) != 1) return 0;
  LONG result = 0;
  if (JcCreatePreviewModule(job)) {
    job->glyphMaxWidth = job->glyphMaxHeight = job->outputModule->glyphMaxSize;
    // A negative byte count becomes 0; cast directly, -1 would turn into 4294967295.
    JcPreviewTarget record{target->pixels, static_cast<DWORD>(std::max<LONG>(target->bytes, 0)), rect[0], rect[1], scale};
    if (JcPreviewPageStart(job, &record)) {
      std::vector<PageListEntry> entries;
      bool listed = false;
      {
        // The list is copied under the lock and walked without it, so the lock isn't held for the
        // whole render.
        JcLock lock(&handle->shared->listLock);
        listed = handle->shared->list.ReadAll(&entries);
      }
      int walked = listed ? 1 : 0;
      JcClearJobFlags(job, ~0u);
      job->optionFlags = 0;
      const DWORD n = std::max<DWORD>(handle->pagesPerSheet, 1);
      const DWORD tiles = std::max<DWORD>(job->tileCount, 1);
      DWORD rendered = 0;
      for (std::size_t i = 0; listed && i < entries.size() && rendered < n && walked; ++i) {
        const PageListEntry& e = entries[i];
        if (e.sheet != sheet) continue;
        // The flags are set once, before the first page context exists, and hold for the whole
        // sheet. If the first entry is blank, the sheet gets no cut lines, registration marks,
        // guide lines or frames.
        if (rendered == 0) {
          DWORD flags = kJobPreview | kJobBanding;
          if (s.I16(jcs::kLayoutKind) == 3) flags |= kJobSheetLayout;
          if (correction) {
            flags |= kJobCorrection;
            if ((s.U16(jcs::kEngineMode) & 0x7FFF) > 1) job->optionFlags |= kOptionCorrection;
          }
          if (s.U32(jcs::kSheetFlags) & kSheetPoster) flags |= kJobPoster;
          if (!e.blank) {
            if (s.U32(jcs::kPosterFlags) & kPosterGuides) flags |= kJobPosterCutLines;
            if (s.U32(jcs::kPosterFlags) & kPosterWideMargins) job->optionFlags |= kOptionRegistrationMarks;
            if (s.U32(jcs::kSheetFlags) & 0x8) flags |= kJobGuideLines;
            if (s.U16(jcs::kLayoutFlags) & kLayoutFrames) flags |= kJobFrames;
          }
          JcSetJobFlags(job, flags);
        }
        walked = RenderPreviewEntry(handle, rect, &e.name, n, rendered, TileOfEntry(entries, i, tiles));
        ++rendered;
      }
      // Fills up an incomplete sheet so that its last position arrives: with n = 4 and three
      // entries, rendered is 3 and one unnamed page starts the render. When no entry matched,
      // rendered is 0, no filler is added and no page is drawn.
      for (; walked && rendered % n != 0; ++rendered) walked = RenderPreviewEntry(handle, rect, nullptr, n, rendered, 0);
      // The page is ended even when an entry failed, to match the start above.
      const int ended = JcPreviewPageEnd(job, &record);
      result = ended ? walked : 0;
    }
    if (job->outputModule) {
      // The glyph cache is freed while its module still exists.
      if (job->outputModule->glyphCache) JcGlyphLruFree(job->outputModule->glyphCache);
      job->outputModule->glyphCache = nullptr;
      JcFreePreviewModule(job);
    }
  }
  // Catches contexts left behind when a later position failed before the sheet could render.
  ReleaseSlots(job);
  if (correction) PceFaceUnloadModule();
  return result;
}

// For a whole poster, rect is input and output: its size first fixes the scale and is then
// replaced by the size of the joined poster. A zero wholePoster goes straight to the ordinary
// render.
LONG JcpRenderRectEx(JcpHandle* handle, DWORD sheet, const JcpTarget* target, LONG rect[4], float scale,
                     LONG wholePoster) {
  if (!wholePoster) return JcpRenderRect(handle, sheet, target, rect, scale);
  if (!handle || !handle->job || !rect) return 0;
  // Held until the settings are restored, since JcpGetPageData reads the same sheet size under
  // this lock. Locks are taken here in the order geometry, render, list; taking them the other way
  // round elsewhere could deadlock.
  JcLock lock(&handle->shared->geometryLock);
  JcJobContext* job = handle->job;
  const CByteFields s = JcSettings(job);
  const DWORD keptPoster = s.U32(jcs::kPosterFlags), keptSheet = s.U32(jcs::kSheetFlags);
  const DWORD keptW = s.U32(jcs::kSheetWidth), keptH = s.U32(jcs::kSheetHeight);
  const JcPosterMargins pm = JcPosterMarginsOf(job, true);
  const WORD layout = s.U16(jcs::kLayoutFlags);
  if ((layout & (kLayoutFit | kLayoutCentre)) != (kLayoutFit | kLayoutCentre) && job->pageContextHeap) {
    // A scratch page is placed just to learn its offset. With a trim of 40 and a placement of 100,
    // the origin becomes 40 / 2 - 100 = -80. If no scratch page can be had, the caller's origin
    // stays.
    auto* scratch = static_cast<JcPageContext*>(JcAllocPageContext(job));
    if (scratch) {
      JcInitPageContext(scratch, job, nullptr, 0, &job->chainCells[4], nullptr);
      JcPlacePageOnSheet(job, 0, scratch, 0);
      rect[0] = pm.trimX / 2 - scratch->placement[0];
      rect[1] = pm.trimY / 2 - scratch->placement[1];
      JcReleasePageContext(scratch);
      JcPageHeapFree(scratch);
    }
  }
  s.SetU32(jcs::kSheetFlags, keptSheet & ~kSheetPoster);
  s.SetU32(jcs::kPosterFlags, keptPoster & ~kPosterWideMargins);
  const LONG W = static_cast<LONG>(keptW), H = static_cast<LONG>(keptH);
  LONG tw = W, th = H, E = 0, F = 0;
  // With a sheet area set, the tiles have the area's size, with its sides exchanged unless the
  // orientation is 1. E and F are what the sheet has beyond the area, and they are added once, not
  // per tile.
  if (keptSheet & kSheetArea) {
    const bool portrait = s.I16(jcs::kOrientation) == 1;
    tw = portrait ? s.I32(jcs::kAreaWidth) : s.I32(jcs::kAreaHeight);
    th = portrait ? s.I32(jcs::kAreaHeight) : s.I32(jcs::kAreaWidth);
    E = W - tw;
    F = H - th;
  }
  LONG width = 0, height = 0;
  float fitted = scale;
  const LONG gx = pm.trimX, gy = pm.trimY, hx = pm.overlapX, hy = pm.overlapY;
  const bool wide = JcLongerAcross(JcSheetResolutionOf(job), keptW, keptH);
  if (job->tileCount == 2 && wide) {
    width = E + tw - gx;
    // Two tiles one above the other lose a trim each and share one overlap. With th = 1000, gy =
    // 40, hy = 30 and F = 0 the height is 2000 - 80 - 30 = 1890; a rect height of 945 then halves
    // the scale. A height of 0 leaves the scale as it was, avoiding a division by zero.
    height = F + 2 * th - 2 * gy - hy;
    if (height) fitted = scale * static_cast<float>(rect[3]) / static_cast<float>(height);
  } else if (job->tileCount == 2) {
    width = E + 2 * tw - 2 * gx - hx;
    height = F + th - gy;
    if (width) fitted = scale * static_cast<float>(rect[2]) / static_cast<float>(width);
  } else {
    const LONG n = static_cast<LONG>(JcTileColumns(job->tileCount));
    // Each tile adds its size less trim and overlap, and the last overlap is given back. For n =
    // 2, tw = 1000, gx = 40, hx = 30 and E = 0 this is 930 * 2 + 30 = 1890.
    width = E + (tw - gx - hx) * n + hx;
    height = F + (th - gy - hy) * n + hy;
    if (height) fitted = scale * static_cast<float>(rect[3]) / static_cast<float>(height);
  }
  s.SetU32(jcs::kSheetWidth, static_cast<DWORD>(std::max<LONG>(width, 0)));
  s.SetU32(jcs::kSheetHeight, static_cast<DWORD>(std::max<LONG>(height, 0)));
  // Must follow the scale computation, which still needs the caller's size.
  rect[2] = width;
  rect[3] = height;
  const LONG answer = JcpRenderRect(handle, sheet, target, rect, fitted);
  s.SetU32(jcs::kPosterFlags, keptPoster);
  s.SetU32(jcs::kSheetFlags, keptSheet);
  s.SetU32(jcs::kSheetWidth, keptW);
  s.SetU32(jcs::kSheetHeight, keptH);
  return answer;
}
