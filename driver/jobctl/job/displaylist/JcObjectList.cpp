/*
 * Keeps objects in equally sized linked chunks and finds one by its running index, following the
 * links from the first chunk on each lookup. Append, seek, next and destroy share one index
 * calculation, and the count marks where the filled slots end.
 */
#include "driver/jobctl/job/displaylist/JcObjectList.h"

#include <new>

#include "driver/jobctl/job/displaylist/JcPageObject.h"

namespace {

void** NewChunk(DWORD slots) { return new (std::nothrow) void* [slots] {}; }

void** ChunkAt(const JcObjectList* list, DWORD chunk) {
  void** at = list->firstChunk;
  for (DWORD i = 0; at && i < chunk; ++i) at = static_cast<void**>(at[0]);
  return at;
}

JcPageObject* At(const JcObjectList* list, DWORD index) {
  DWORD chunk = 0, slot = 0;
  JcObjectListPlace(list, index, &chunk, &slot);
  void** at = ChunkAt(list, chunk);
  return at ? static_cast<JcPageObject*>(at[slot]) : nullptr;
}

}  // namespace

JcObjectList* JcObjectListCreate(DWORD slots) {
  // With one slot there is no room beside the link, and the placement below would divide by zero.
  if (slots < 2) return nullptr;
  auto* list = new (std::nothrow) JcObjectList{};
  if (!list) return nullptr;
  list->chunkSlots = slots;
  list->firstChunk = NewChunk(slots);
  if (!list->firstChunk) {
    delete list;
    return nullptr;
  }
  return list;
}

// With 5 slots per chunk, index 3 gives chunk 0, slot 4, and index 4 gives chunk 1, slot 1.
void JcObjectListPlace(const JcObjectList* list, DWORD index, DWORD* chunk, DWORD* slot) {
  *chunk = index / (list->chunkSlots - 1);
  *slot = index % (list->chunkSlots - 1) + 1;
}

int JcObjectListAppend(JcObjectList* list, JcPageObject* object) {
  DWORD chunk = 0, slot = 0;
  JcObjectListPlace(list, list->count, &chunk, &slot);
  // Stops one chunk early because the target chunk may still have to be made and linked.
  void** at = ChunkAt(list, chunk > 0 ? chunk - 1 : 0);
  if (chunk > 0 && slot == 1) {
    void** fresh = NewChunk(list->chunkSlots);
    if (!fresh) return 0;
    at[0] = fresh;
    at = fresh;
  } else if (chunk > 0) {
    at = static_cast<void**>(at[0]);
  }
  at[slot] = object;
  list->count += 1;
  return 1;
}

JcPageObject* JcObjectListSeek(JcObjectList* list, DWORD index) {
  // The cursor is stored even past the end, so a following next call answers null too.
  list->cursor = index;
  return index < list->count ? At(list, index) : nullptr;
}

JcPageObject* JcObjectListNext(JcObjectList* list) {
  if (list->cursor >= list->count) return nullptr;
  return At(list, list->cursor++);
}

void JcObjectListDestroy(JcObjectList* list) {
  for (DWORD i = 0; i < list->count; ++i) {
    JcPageObject* object = At(list, i);
    if (!object) break;
    object->Destroy(1);
  }
  for (void** chunk = list->firstChunk; chunk;) {
    // The link lies inside the chunk, so it is read before the chunk is freed.
    void** next = static_cast<void**>(chunk[0]);
    delete[] chunk;
    chunk = next;
  }
  list->firstChunk = nullptr;
  list->count = list->cursor = 0;
}
