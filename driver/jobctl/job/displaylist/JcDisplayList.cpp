/*
 * Turns the records of a page into a list of prepared objects and tests objects against a band.
 * Building walks the record bytes by the length of each object, gathers the objects' flags for the
 * page, and then gives the members of a tall group the rectangle of the object that closes it. The
 * state in the job's list is reset first, because it is shared by the objects while they are made
 * and prepared.
 */
#include "driver/jobctl/job/displaylist/JcDisplayList.h"

#include <cmath>
#include <new>
#include <vector>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/displaylist/JcPageObject.h"

namespace {

DWORD ChunkSlots(DWORD sizeClass) {
  switch (sizeClass & 0x3) {
    case 3: return 131072;
    case 2: return 32768;
    case 1: return 16384;
    default: return 4096;
  }
}

}  // namespace

int JcBuildDisplayList(JcPageContext* page) {
  JcJobContext* job = page->job;
  if (!page->chainSlot) return 0;
  if (!*page->chainSlot && !JcEnsurePageChain(page)) return 0;
  if (page->displayList) return 1;
  JcObjectList* list = JcObjectListCreate(ChunkSlots(job->sizeClass));
  if (!list) return 0;
  page->displayList = list;
  JcDisplayListState& state = job->list;
  state.tallGroupCount = 0;
  state.pathState &= ~(kPathClosingSent | kPathTall);
  state.currentPathStart = nullptr;
  state.penHalfWidth = 5;
  job->recordProgress = JcProgress{0, page->recordBytes};
  DWORD flags = 0;
  for (std::uint64_t offset = 0; offset < page->recordBytes;) {
    if (JcHasJobFlag(job, kJobCancelled)) return 0;
    JcPageObject* object = JcCreateRecordObject(page, offset);
    if (!object) return 0;
    // A length of 0 would leave the offset where it is and the loop would never end.
    if (!object->Prepare() || object->RecordLength() == 0) {
      job->errorWord |= kErrorPageFile;
      object->Destroy(1);
      return 0;
    }
    if (!JcObjectListAppend(list, object)) {
      // The list did not take the object, so it is still ours to destroy.
      object->Destroy(1);
      return 0;
    }
    // Read after Prepare, so flags set there count too.
    flags |= object->Flags();
    offset += object->RecordLength();
    job->recordProgress.done = static_cast<DWORD>(offset);
  }
  page->flagUnion = flags;
  page->pageFlags |= kPageListComplete;
  if (state.tallGroupCount == 0) return 1;
  std::vector<JcRect> unions;
  try {
    unions.reserve(state.tallGroupCount);
  } catch (const std::bad_alloc&) {
    // The list is complete without this step; the members just keep their own rectangles.
    return 1;
  }
  JcObjectListSeek(list, 0);
  while (JcPageObject* object = JcObjectListNext(list)) {
    if (object->Flags() & kObjTallClose) unions.push_back(object->Rect());
  }
  std::size_t at = 0;
  JcObjectListSeek(list, 0);
  while (JcPageObject* object = JcObjectListNext(list)) {
    // Closings were collected in list order, so unions[at] belongs to the next closing. A closing
    // that is also a member gets its own rectangle, as the index moves on only afterwards.
    if ((object->Flags() & kObjTallMember) && at < unions.size()) object->SetRect(unions[at]);
    if (object->Flags() & kObjTallClose) ++at;
  }
  JcObjectListSeek(list, 0);
  return 1;
}

int JcObjectInBand(const JcPageContext* page, const JcRect& band, const JcRect& object) {
  const JcJobContext* job = page->job;
  const JcPageContext* current = JcCurrentPage(job) ? JcCurrentPage(job) : page;
  const bool placed = current->placement[0] != 0 || current->placement[1] != 0;
  JcRect r = placed ? object.Moved(current->placement[0], current->placement[1]) : object;
  const JcRect b = band.Moved(current->tileOrigin[0], current->tileOrigin[1]);
  // A flat object has no area to intersect, so only its vertical range is compared, both ends
  // included.
  if (r.right == r.left || r.bottom == r.top) return r.bottom >= b.top && r.top <= b.bottom ? 1 : 0;
  JcRect q = current->pageRect;
  if (placed) {
    LONG dx = current->placement[0], dy = current->placement[1];
    if (JcHasJobFlag(job, kJobPoster)) {
      const DWORD t = current->tileIndex, n = job->tileCount;
      if (n == 2) {
        if (t & 1) dx = 0;
      } else if (n > 0) {
        // The tiles form a k by k grid. For n = 4, k is 2: tile 1 drops dx, tile 2 drops dy and
        // tile 3 drops both, so the left or top edge stays put while the right and bottom still
        // move by the whole placement.
        const auto k = static_cast<DWORD>(std::sqrt(static_cast<double>(n)));
        if (k > 0 && t % k != 0) dx = 0;
        if (k > 0 && t / k != 0) dy = 0;
      }
    }
    q = JcRect{q.left + dx, q.top + dy, q.right + current->placement[0], q.bottom + current->placement[1]};
  }
  const JcRect i = JcIntersect(q, b);
  if (i.IsEmpty()) return 0;
  return JcIntersect(i.Grown(1), r).IsEmpty() ? 0 : 1;
}
