/*
 * Keeps glyph bitmaps and decides which of them the output module holds. Binding a glyph record
 * makes an entry from the definition it carries and files it in the job's glyph table, or looks up
 * the latest definition of the number it refers to. Before a draw, the touch moves a held glyph to
 * the newest end of the recency list, or makes room and gives it a slot. The first word of the
 * definition carries the outcome to the module, so it starts as the glyph number and is later
 * overwritten with slot numbers.
 */
#include "driver/jobctl/job/displaylist/JcGlyphCache.h"

#include <cstring>
#include <new>

#include "driver/jobctl/job/displaylist/JcGlyphObject.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// The definition's data size, byte size and geometry, checked against the
// bytes it may take.
bool MeasureDefinition(const BYTE* d, std::uint64_t bytes, DWORD* size, WORD* width, WORD* height) {
  // The short form has an 8-byte head with 16-bit fields. A data size of 0 there selects the long
  // form, with a 16-byte head and 32-bit fields. A short glyph of 10 by 12 pixels with 24 data
  // bytes takes 8 + 24 = 32 bytes; its rows of 24 / 12 = 2 bytes just hold the (10 + 7) / 8 = 2
  // needed.
  if (bytes < 8) return false;
  DWORD data = LoadLE16(d + 2);
  std::uint64_t head = 8;
  std::uint64_t w = 0, h = 0;
  if (data != 0) {
    const auto sw = static_cast<SHORT>(LoadLE16(d + 4)), sh = static_cast<SHORT>(LoadLE16(d + 6));
    if (sw <= 0 || sh <= 0) return false;
    w = static_cast<std::uint64_t>(sw);
    h = static_cast<std::uint64_t>(sh);
  } else {
    if (bytes < 16) return false;
    head = 16;
    data = LoadLE32(d + 4);
    w = LoadLE32(d + 8);
    h = LoadLE32(d + 12);
    if (w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF) return false;
  }
  const std::uint64_t total = (head + data + 3) & ~std::uint64_t{3};
  if (total > bytes || head + data > bytes) return false;
  // The rows the output module reads: data / height bytes each, wide
  // enough for the glyph's pixels.
  if (std::uint64_t{data} / h < (w + 7) / 8) return false;
  *size = static_cast<DWORD>(total);
  *width = static_cast<WORD>(w);
  *height = static_cast<WORD>(h);
  return true;
}

WORD FirstWord(const JcGlyphEntry* entry) {
  const BYTE* d = JcGlyphDefinition(entry);
  return d ? LoadLE16(d) : 0;
}

void SetFirstWord(JcGlyphEntry* entry, WORD value) {
  if (BYTE* d = JcGlyphDefinition(entry)) StoreLE16(d, value);
}

// Joins the neighbours of the slot and moves the list ends if it was one of them. A newest of -1
// is what marks the list as empty; oldest is then 0, which is no sign of a linked slot.
void Unlink(JcGlyphLru* lru, LONG i) {
  JcGlyphSlotRecord& slot = lru->slots[static_cast<std::size_t>(i)];
  if (slot.older >= 0) lru->slots[static_cast<std::size_t>(slot.older)].newer = slot.newer;
  if (slot.newer >= 0) lru->slots[static_cast<std::size_t>(slot.newer)].older = slot.older;
  if (lru->oldest == i) lru->oldest = slot.newer >= 0 ? slot.newer : 0;
  if (lru->newest == i) lru->newest = slot.older;
  if (lru->newest < 0) lru->oldest = 0;
  slot.older = slot.newer = -1;
  slot.linked = false;
}

// The slot must not be in the list already: its old links are overwritten without mending its
// neighbours.
void MakeNewest(JcGlyphLru* lru, LONG i) {
  JcGlyphSlotRecord& slot = lru->slots[static_cast<std::size_t>(i)];
  const bool empty = lru->newest < 0;
  slot.older = lru->newest;
  slot.newer = -1;
  if (lru->newest >= 0) lru->slots[static_cast<std::size_t>(lru->newest)].newer = i;
  lru->newest = i;
  if (empty) lru->oldest = i;
  slot.linked = true;
}

}  // namespace

JcGlyphEntry* JcMakeGlyphEntry(JcJobContext* job, JcPageChain** chainSlot, std::uint64_t offset, BYTE* memory,
                               std::uint64_t bytes) {
  // Bytes in memory are used where they lie and stay the caller's, as only kGlyphPrivate lets the
  // entry free its copy. Otherwise the definition is found through the page chain.
  const BYTE* d = memory ? memory : (chainSlot && *chainSlot ? (*chainSlot)->Resolve(offset) : nullptr);
  if (!d) return nullptr;
  DWORD size = 0;
  WORD width = 0, height = 0;
  if (!MeasureDefinition(d, bytes, &size, &width, &height)) return nullptr;
  auto* entry = static_cast<JcGlyphEntry*>(JcCacheHeapAlloc(sizeof(JcGlyphEntry), job));
  if (!entry) return nullptr;
  *entry = JcGlyphEntry{size, offset, memory, memory ? nullptr : chainSlot, 0, 0, nullptr, width, height};
  // Kept apart because the word in the definition is overwritten with slot numbers;
  // JcResetGlyphEntry puts it back.
  entry->glyphNumber = LoadLE16(d);
  if (entry->glyphNumber & 0x7FFF) {
    // A glyph that is to be kept outlives its page and the views of its file.
    auto* copy = static_cast<BYTE*>(JcCacheHeapAlloc(size, job));
    if (!copy) {
      JcPageHeapFree(entry);
      return nullptr;
    }
    std::memcpy(copy, d, size);
    entry->copy = copy;
    entry->chainSlot = nullptr;
    entry->state |= kGlyphPrivate;
  }
  return entry;
}

BYTE* JcGlyphDefinition(const JcGlyphEntry* entry) {
  if (!entry) return nullptr;
  if (entry->copy) return entry->copy;
  // Resolved afresh on each call, so callers should not hold the pointer across work that may move
  // the views.
  return entry->chainSlot && *entry->chainSlot ? (*entry->chainSlot)->Resolve(entry->offset) : nullptr;
}

DWORD JcGlyphDataSize(const JcGlyphEntry* entry) {
  const BYTE* d = JcGlyphDefinition(entry);
  if (!d) return 0;
  const DWORD data = LoadLE16(d + 2);
  return data != 0 ? data : LoadLE32(d + 4);
}

void JcSetGlyphSlot(JcGlyphEntry* entry, DWORD slot) {
  // Slot 0 only ends the hold. The first word keeps its old number, and that number, not being 0,
  // lets a later touch give the glyph a slot again.
  if (slot == 0) {
    entry->state &= ~kGlyphHeld;
    return;
  }
  SetFirstWord(entry, static_cast<WORD>(slot));
  entry->state |= kGlyphHeld;
}

// Until a slot is given, this is the glyph number from the record, without its top bit.
DWORD JcGlyphSlot(const JcGlyphEntry* entry) { return entry ? FirstWord(entry) & 0x7FFFu : 0; }

void JcClearGlyphSlot(JcGlyphEntry* entry) { SetFirstWord(entry, 0); }

// Only a held glyph can be drawn by reference; 0 tells the caller that the bitmap has to be sent.
int JcMarkGlyphReference(JcGlyphEntry* entry) {
  if (!(entry->state & kGlyphHeld)) return 0;
  SetFirstWord(entry, static_cast<WORD>(FirstWord(entry) | 0x8000));
  return 1;
}

// Frees the private copy only; the entry itself is left to the caller.
void JcDestroyGlyphEntry(JcGlyphEntry* entry) {
  if (entry && (entry->state & kGlyphPrivate)) {
    JcPageHeapFree(entry->copy);
    entry->copy = nullptr;
    entry->state &= ~kGlyphPrivate;
  }
}

JcGlyphTable* JcGlyphTableCreate(DWORD size) {
  auto* table = new (std::nothrow) JcGlyphTable{};
  if (!table) return nullptr;
  table->size = size;
  table->items.assign(size, nullptr);
  return table;
}

JcGlyphEntry* JcGlyphTableGet(JcGlyphTable* table, DWORD n) {
  if (!table || n == 0 || n > table->size) return nullptr;
  table->currentIndex = n;
  return table->items[n - 1];
}

int JcGlyphTableSet(JcGlyphTable* table, JcGlyphEntry* entry, DWORD n) {
  if (!table || n == 0 || n > table->size) return 0;
  table->currentIndex = n;
  JcGlyphEntry*& item = table->items[n - 1];
  // A null entry empties the place without freeing what was there.
  if (!item || !entry) {
    item = entry;
    return 1;
  }
  JcGlyphEntry* last = item;
  while (last->next) last = last->next;
  // Earlier definitions stay in the chain, since records before this one still draw them.
  last->next = entry;
  return -1;
}

void JcGlyphTableDestroy(JcGlyphTable* table) {
  if (!table) return;
  for (JcGlyphEntry*& item : table->items) {
    for (JcGlyphEntry* entry = item; entry;) {
      JcGlyphEntry* next = entry->next;
      JcDestroyGlyphEntry(entry);
      JcPageHeapFree(entry);
      entry = next;
    }
    item = nullptr;
  }
  delete table;
}

JcGlyphLru* JcGlyphLruCreate(JcJobContext* job, DWORD capacity, DWORD budget) {
  auto* lru = new (std::nothrow) JcGlyphLru{};
  if (!lru) return nullptr;
  lru->job = job;
  // Without a budget there are no slots, and JcGlyphLruTouch then has glyphs drawn without being
  // kept.
  lru->capacity = budget == 0 ? 0 : capacity;
  lru->budget = budget;
  lru->newest = -1;
  lru->oldest = 0;
  lru->slots.assign(lru->capacity, JcGlyphSlotRecord{-1, -1, nullptr, 0, false});
  return lru;
}

int JcGlyphLruInsert(JcGlyphLru* lru, JcGlyphEntry* entry) {
  for (std::size_t i = 0; i < lru->slots.size(); ++i) {
    JcGlyphSlotRecord& slot = lru->slots[i];
    if (slot.entry) continue;
    slot.older = -2;
    slot.newer = 0;
    slot.entry = entry;
    slot.bytes = JcGlyphDataSize(entry);
    // Slots count from 1 for the output module, as 0 means not kept; index 0 is slot 1.
    JcSetGlyphSlot(entry, static_cast<DWORD>(i + 1));
    lru->count += 1;
    lru->usedBytes += slot.bytes;
    MakeNewest(lru, static_cast<LONG>(i));
    return 1;
  }
  return 0;
}

void JcGlyphLruEvict(JcGlyphLru* lru, DWORD index) {
  if (index >= lru->slots.size()) return;
  JcGlyphSlotRecord& slot = lru->slots[index];
  if (slot.entry) {
    JcSetGlyphSlot(slot.entry, 0);
    slot.entry = nullptr;
  } else if (!slot.linked) {
    // Nothing to give up: the slot is free. A slot without an entry that is still linked comes
    // from JcGlyphLruRelease and goes on to be evicted.
    return;
  }
  lru->usedBytes = lru->usedBytes > slot.bytes ? lru->usedBytes - slot.bytes : 0;
  slot.bytes = 0;
  if (lru->count > 0) lru->count -= 1;
  JcJobContext* job = lru->job;
  if (job && job->outputModule) job->outputModule->ops.cacheEvicted(job, index + 1, job->outputModule);
  if (slot.linked) Unlink(lru, static_cast<LONG>(index));
}

void JcGlyphLruMakeRoom(JcGlyphLru* lru, JcGlyphEntry* entry, DWORD drop) {
  if (drop != 0) JcGlyphLruEvict(lru, drop - 1);
  if (lru->count >= lru->capacity && lru->newest >= 0) JcGlyphLruEvict(lru, static_cast<DWORD>(lru->oldest));
  const DWORD size = JcGlyphDataSize(entry);
  // With a budget of 1000 and 900 bytes used, a glyph of 300 evicts from the oldest end until at
  // most 700 are used. The sum is taken in 64 bits so that it cannot wrap.
  while (std::uint64_t{lru->usedBytes} + size > lru->budget && lru->count > 0 && lru->newest >= 0) {
    JcGlyphLruEvict(lru, static_cast<DWORD>(lru->oldest));
  }
}

void JcGlyphLruRelease(JcGlyphLru* lru, DWORD slot) {
  if (slot == 0 || slot > lru->slots.size()) return;
  // The entry may already be freed, so it is dropped first and the eviction does not touch it.
  lru->slots[slot - 1].entry = nullptr;
  JcGlyphLruEvict(lru, slot - 1);
}

void JcGlyphLruTouch(JcGlyphLru* lru, JcGlyphEntry* entry, DWORD drop) {
  if (lru->capacity == 0) {
    JcClearGlyphSlot(entry);
    return;
  }
  const DWORD b = JcGlyphSlot(entry);
  // A held glyph goes out as a reference and only changes its place in the recency list.
  if (JcMarkGlyphReference(entry)) {
    if (b != 0 && b <= lru->slots.size() && lru->slots[b - 1].linked) {
      Unlink(lru, static_cast<LONG>(b - 1));
      MakeNewest(lru, static_cast<LONG>(b - 1));
    }
    return;
  }
  // A first word of 0 means the glyph is never to be kept, so it takes no slot.
  if (b != 0) {
    JcGlyphLruMakeRoom(lru, entry, drop);
    JcGlyphLruInsert(lru, entry);
  }
}

void JcGlyphLruFree(JcGlyphLru* lru) { delete lru; }

void JcBindGlyph(JcGlyphObject* object, LONG number) {
  JcJobContext* job = object->Job();
  if (number <= 0) {
    // Negated in 64 bits, because the smallest LONG has no positive counterpart.
    const DWORD n = static_cast<DWORD>(-static_cast<std::int64_t>(number));
    object->SetGlyphNumber(n);
    JcGlyphEntry* entry = n != 0 ? JcGlyphTableGet(job->resourceTable, n) : nullptr;
    while (entry && entry->next) entry = entry->next;
    // Objects are made in record order, so the end of the chain is the latest definition before
    // this record.
    object->SetEntry(entry);
    return;
  }
  const DWORD head = object->HeadBytes();
  const std::uint64_t bytes = static_cast<std::uint64_t>(number);
  if (object->Available() < head + bytes) {
    object->MarkBad();
    return;
  }
  const JcRecordRef& ref = object->Ref();
  JcGlyphEntry* entry = JcMakeGlyphEntry(job, ref.chainSlot, ref.offset + head, ref.memory ? ref.memory + head : nullptr,
                                         bytes);
  if (!entry) {
    object->MarkBad();
    return;
  }
  object->SetEntry(entry);
  object->GrowLength(static_cast<DWORD>((bytes + 3) & ~std::uint64_t{3}));
  const DWORD n = JcGlyphSlot(entry);
  object->SetGlyphNumber(n);
  // An entry without a number is not filed in the table; the object keeps it and frees it.
  if (n == 0) return;
  const int stored = JcGlyphTableSet(job->resourceTable, entry, n);
  if (stored == -1) object->AddFlags(kObjCachedGlyph);
  if (stored == 0) {
    // The table has no place for this number, so ownership falls back to the object.
    object->SetGlyphNumber(0);
    return;
  }
  // Too large to keep: with both words 0 it takes no slot, even after a reset. The object's number
  // stays, as the table still owns the entry.
  if (entry->width > job->glyphMaxWidth || entry->height > job->glyphMaxHeight) {
    JcClearGlyphSlot(entry);
    entry->glyphNumber = 0;
  }
}

void JcTouchGlyph(JcGlyphObject* object) {
  const DWORD n = object->GlyphNumber();
  JcJobContext* job = object->Job();
  JcGlyphLru* lru = job->outputModule ? job->outputModule->glyphCache : nullptr;
  if (n == 0 || !lru) return;
  DWORD drop = 0;
  // A later definition is being drawn and no band follows, so the first one in the chain has done
  // its work. In earlier bands it must stay, because the records before this one are drawn again.
  if (JcHasJobFlag(job, kJobLastBand) && (object->Flags() & kObjCachedGlyph)) {
    JcGlyphEntry* first = JcGlyphTableGet(job->resourceTable, n);
    if (first && first != object->Entry()) {
      JcGlyphEntry* next = first->next;
      drop = JcMarkGlyphReference(first) ? JcGlyphSlot(first) : 0;
      job->resourceTable->items[n - 1] = nullptr;
      JcDestroyGlyphEntry(first);
      JcPageHeapFree(first);
      // Runs after the entry is freed, which is why the slot number was taken beforehand.
      if (drop != 0) JcGlyphLruRelease(lru, drop);
      job->resourceTable->items[n - 1] = next;
    }
  }
  JcGlyphLruTouch(lru, object->Entry(), drop);
}

// Puts back the glyph number and ends the hold, so the next touch gives a slot anew. The recency
// list is not changed here.
void JcResetGlyphEntry(JcGlyphObject* object) {
  JcGlyphEntry* entry = object->Entry();
  if (!entry) return;
  SetFirstWord(entry, entry->glyphNumber);
  entry->state &= ~kGlyphHeld;
}
