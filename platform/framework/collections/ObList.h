#pragma once
// A list of object pointers; the list does not own the objects. Archived as a
// count and one object record per element.

#include "platform/framework/collections/List.h"

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  // A read that fails part way deletes the objects it made and leaves the
  // list empty.
  using CList::CList;
  void Serialize(CArchive& ar) override;
};
