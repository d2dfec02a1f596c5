#pragma once
// The display list of a page: its objects in record order, kept in chunks
// of N slots whose slot 0 links the next chunk, so that a page of any size
// is listed without moving what is already there.

#include "platform/base/types/WinTypes.h"

class JcPageObject;

struct JcObjectList {
  DWORD count = 0;
  DWORD cursor = 0;
  DWORD chunkSlots = 0;
  void** firstChunk = nullptr;
};

// A list with chunks of `slots` slots (at least 2); null without memory.
JcObjectList* JcObjectListCreate(DWORD slots);
// 1, or 0 when a new chunk cannot be had (nothing appended).
int JcObjectListAppend(JcObjectList* list, JcPageObject* object);
// Sets the cursor and answers the object there (null past the end).
JcPageObject* JcObjectListSeek(JcObjectList* list, DWORD index);
JcPageObject* JcObjectListNext(JcObjectList* list);
// Destroys every object and frees the chunks (not the list record).
void JcObjectListDestroy(JcObjectList* list);
// The chunk and slot of object i.
void JcObjectListPlace(const JcObjectList* list, DWORD index, DWORD* chunk, DWORD* slot);
