#pragma once
// The glyph bitmap cache. A glyph record either carries a glyph definition
// (a small 1-bit bitmap with a glyph number) or refers to a number defined
// earlier in the job. The glyph table maps numbers to definitions for the
// whole job; the LRU gives output-module slots to glyphs and evicts the
// least recently drawn one when slots or bytes run out. Job control writes
// the first word of each definition before it is sent: slot n asks the
// output module to keep the bitmap in slot n, n | 0x8000 to draw the one it
// keeps there, 0 to draw it without keeping it.

#include <cstdint>
#include <vector>

#include "platform/base/types/WinTypes.h"

struct JcJobContext;
class JcPageChain;
class JcGlyphObject;

struct JcGlyphEntry {
  DWORD definitionBytes;     // (data size + 8 or + 16) rounded up to 4
  std::uint64_t offset;      // of the definition through the chain
  BYTE* copy;                // or its private copy
  JcPageChain** chainSlot;   // none for a private copy
  WORD glyphNumber;          // the first word as read (0: not cached)
  DWORD state;               // kGlyphHeld, kGlyphPrivate
  JcGlyphEntry* next;        // a later definition of the same number
  WORD width;
  WORD height;
};
constexpr DWORD kGlyphHeld = 0x1;
constexpr DWORD kGlyphPrivate = 0x80000000;

struct JcGlyphTable {
  DWORD currentIndex;
  DWORD size;
  std::vector<JcGlyphEntry*> items;  // number n in item n - 1
};

struct JcGlyphSlotRecord {
  LONG older;   // -1 none
  LONG newer;   // -1 none
  JcGlyphEntry* entry;
  DWORD bytes;
  bool linked;  // in the recency list
};

struct JcGlyphLru {
  JcJobContext* job;
  DWORD capacity;
  DWORD budget;
  DWORD usedBytes;
  LONG newest;
  LONG oldest;
  DWORD count;
  std::vector<JcGlyphSlotRecord> slots;
};

// A definition in the record stream: checks that a well-formed definition
// of at most `bytes` bytes lies there (a height and width above 0, rows
// that fit its data); makes the entry from the job's cache heap and copies
// a definition whose number is not 0. Null when the definition is bad or
// memory runs out.
JcGlyphEntry* JcMakeGlyphEntry(JcJobContext* job, JcPageChain** chainSlot, std::uint64_t offset, BYTE* memory,
                               std::uint64_t bytes);
BYTE* JcGlyphDefinition(const JcGlyphEntry* entry);
// The bitmap data size of the definition.
DWORD JcGlyphDataSize(const JcGlyphEntry* entry);
void JcSetGlyphSlot(JcGlyphEntry* entry, DWORD slot);
DWORD JcGlyphSlot(const JcGlyphEntry* entry);
void JcClearGlyphSlot(JcGlyphEntry* entry);
int JcMarkGlyphReference(JcGlyphEntry* entry);
void JcDestroyGlyphEntry(JcGlyphEntry* entry);

JcGlyphTable* JcGlyphTableCreate(DWORD size);
JcGlyphEntry* JcGlyphTableGet(JcGlyphTable* table, DWORD n);
// 1 stored, -1 chained after the last definition of n, 0 for n out of range.
int JcGlyphTableSet(JcGlyphTable* table, JcGlyphEntry* entry, DWORD n);
// Destroys every entry (numbers are sparse once definitions are superseded,
// so every index and every chain is walked) and the table.
void JcGlyphTableDestroy(JcGlyphTable* table);

// capacity 0 when the budget is 0.
JcGlyphLru* JcGlyphLruCreate(JcJobContext* job, DWORD capacity, DWORD budget);
int JcGlyphLruInsert(JcGlyphLru* lru, JcGlyphEntry* entry);
void JcGlyphLruEvict(JcGlyphLru* lru, DWORD index);
void JcGlyphLruMakeRoom(JcGlyphLru* lru, JcGlyphEntry* entry, DWORD drop);
void JcGlyphLruRelease(JcGlyphLru* lru, DWORD slot);
void JcGlyphLruTouch(JcGlyphLru* lru, JcGlyphEntry* entry, DWORD drop);
void JcGlyphLruFree(JcGlyphLru* lru);

void JcBindGlyph(JcGlyphObject* object, LONG number);
void JcTouchGlyph(JcGlyphObject* object);
void JcResetGlyphEntry(JcGlyphObject* object);
