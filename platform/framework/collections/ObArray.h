#pragma once
// An array of object pointers; the array does not own the objects. Archived as
// a count and one object record per element.

#include "platform/framework/collections/Array.h"

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  // A read that fails part way deletes the objects it made and leaves the
  // array empty.
  void Serialize(CArchive& ar) override;
};
