#pragma once
// A list of object pointers; the list does not own the objects. Archived as a
// count and one object record per element.

#include "platform/framework/List.h"

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  using CList::CList;
};
