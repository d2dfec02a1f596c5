/*
 * Allocates, fills and releases page contexts, and answers questions about a page from the flag
 * bytes of its page-end record. A context is allocated, initialised, released and then freed: the
 * release lets go of what it refers to, the free only of its own block. Blocks carry their heap's
 * handle just ahead of the returned pointer, which is how JcPageHeapFree finds the heap without
 * the job. The questions open the page's chain when needed and answer 0 when there is no usable
 * end record.
 */
#include "driver/jobctl/job/pages/JcPageContext.h"

#include <cstring>

#include "driver/jobctl/job/pages/JcCorrector.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "platform/base/runtime/Heap.h"

namespace {

// Must hold at least a HANDLE, and allocation and free must agree on it.
constexpr std::size_t kBackPointer = 8;

void* AllocFrom(HANDLE heap, std::size_t size) {
  if (!heap) return nullptr;
  // HEAP_NO_SERIALIZE takes no lock, so callers must not use one heap from two threads at once.
  auto* block = static_cast<BYTE*>(HeapAlloc(heap, HEAP_NO_SERIALIZE | HEAP_ZERO_MEMORY, size + kBackPointer));
  if (!block) return nullptr;
  std::memcpy(block, &heap, sizeof(heap));
  return block + kBackPointer;
}

// The page-end record of a page with records, or null.
const BYTE* PageEnd(JcPageContext* page) {
  // Up to 4 bytes leave no room for a record before the end record.
  if (page->pageFile[0] == u'\0' || !JcEnsurePageChain(page) || page->recordBytes <= 4) return nullptr;
  const BYTE* end = JcMapPageEndRecord(*page->chainSlot);
  return end && end[0] == 0x14 ? end : nullptr;
}

}  // namespace

void* JcAllocPageContext(JcJobContext* job) {
  if (!job->pageContextHeap) return nullptr;
  HeapCompact(job->pageContextHeap, HEAP_NO_SERIALIZE);
  return AllocFrom(job->pageContextHeap, sizeof(JcPageContext));
}

void* JcHeapAlloc(std::size_t size, JcJobContext* job) {
  if (job->pageContextHeap) HeapCompact(job->pageContextHeap, HEAP_NO_SERIALIZE);
  return AllocFrom(job->pageHeap, size);
}

void* JcCacheHeapAlloc(std::size_t size, JcJobContext* job) { return job ? AllocFrom(job->cacheHeap, size) : nullptr; }

void JcPageHeapFree(void* block) {
  if (!block) return;
  BYTE* start = static_cast<BYTE*>(block) - kBackPointer;
  HANDLE heap = nullptr;
  std::memcpy(&heap, start, sizeof(heap));
  HeapFree(heap, HEAP_NO_SERIALIZE, start);
}

JcPageContext* JcInitPageContext(JcPageContext* page, JcJobContext* job, LPCWSTR name, int lastUse,
                                 JcPageChain** chainSlot, JcObjectList* sharedList) {
  *page = JcPageContext{};
  page->job = job;
  if (name) {
    const std::size_t length = std::char_traits<WCHAR>::length(name);
    // A name of 259 characters just fits with its terminator; a longer one is not copied at all.
    if (length < 260) std::copy(name, name + length + 1, page->pageFile);
  }
  page->chainSlot = chainSlot;
  page->displayList = sharedList;
  page->renderCode = 3;
  // kPageSharedList starts clear. A caller that only lends sharedList must set it afterwards, or
  // JcReleasePageContext deletes the list.
  page->pageFlags = lastUse ? kPageLastUse : 0;
  if (JcHasJobFlag(job, kJobPreview)) {
    page->rotationCode = 1;
  } else {
    const CByteFields s = JcSettings(job);
    const bool turned = s.U8(jcs::kLayoutFlags) & kLayoutFlip;
    const bool portrait = s.U16(jcs::kOrientation) == 1;
    // Example: kRotate 0 in portrait gives 1, or 2 with the flip bit; a nonzero kRotate in
    // portrait gives 3, or 4 with it.
    if (s.U16(jcs::kRotate) == 0) {
      page->rotationCode = portrait ? (turned ? 2 : 1) : (turned ? 3 : 4);
    } else {
      page->rotationCode = portrait ? (turned ? 4 : 3) : (turned ? 2 : 1);
    }
  }
  return page;
}

void JcReleasePageContext(JcPageContext* page) {
  if (page->chainSlot && *page->chainSlot) {
    // The slot is cleared as well, so whoever looks at it next finds it empty, not a dead chain.
    JcDestroyPageChain(*page->chainSlot, 1);
    *page->chainSlot = nullptr;
  }
  if (page->corrector) {
    page->corrector->Release();
    page->corrector = nullptr;
  }
  if (page->displayList && !(page->pageFlags & kPageSharedList)) {
    JcObjectListDestroy(page->displayList);
    delete page->displayList;
  }
  page->displayList = nullptr;
}

void JcSetPagePlacement(JcPageContext* page, const LONG pair[2]) {
  page->placement[0] = pair[0];
  page->placement[1] = pair[1];
  page->pageFlags |= kPagePlaced;
}

int JcGetPagePlacement(const JcPageContext* page, LONG pair[2]) {
  // Judged by the values, not by kPagePlaced: a placement set to 0, 0 reads as none, and pair is
  // left untouched.
  if (page->placement[0] == 0 && page->placement[1] == 0) return 0;
  pair[0] = page->placement[0];
  pair[1] = page->placement[1];
  return 1;
}

DWORD JcGetPageOrientation(const JcPageContext* page) { return page->rotationCode; }

DWORD JcPageRecordBytes(JcPageContext* page) {
  if (page->pageFile[0] == u'\0' || !JcEnsurePageChain(page)) return 0;
  return page->recordBytes > 4 ? page->recordBytes : 0;
}

DWORD JcPageRecordClass(JcPageContext* page) {
  const BYTE* end = PageEnd(page);
  return end ? end[2] : 0;
}

DWORD JcPageHasManyBlits(JcPageContext* page) {
  const BYTE* end = PageEnd(page);
  return end && (end[1] & 0x10) ? 1 : 0;
}

DWORD JcPageHasFlagPair(JcPageContext* page) {
  const BYTE* end = PageEnd(page);
  // Both bits are needed: 0x20 alone gives 0.
  return end && (end[1] & 0x60) == 0x60 ? 1 : 0;
}

DWORD JcPageIsBlackAndWhite(JcPageContext* page) {
  JcJobContext* job = page->job;
  if (job->optionFlags & 0x40) return 0;
  const BYTE* end = PageEnd(page);
  if (!end) return 0;
  const CByteFields s = JcSettings(job);
  if (JcHasJobFlag(job, kJobWatermark) && s.U16(jcs::kMonoTestWord) != 0) {
    const bool plain = s.U16(jcs::kModeThreeSelect) == 0 && !(s.U8(jcs::kLayoutFlags2) & 0x02);
    const bool grey = s.U8(jcs::kMonoTestBytes) == s.U8(jcs::kMonoTestBytes + 1) &&
                      s.U8(jcs::kMonoTestBytes + 1) == s.U8(jcs::kMonoTestBytes + 2);
    // Under such a watermark the page can count only if plain is false and the three bytes are
    // equal: 80, 80, 80 passes, 80, 80, 81 does not.
    if (plain || !grey) return 0;
  }
  // Bit 0x02 must be set and 0x04 clear: 0x02 gives 1, 0x06 gives 0.
  return (end[1] & 0x02) && !(end[1] & 0x04) ? 1 : 0;
}
