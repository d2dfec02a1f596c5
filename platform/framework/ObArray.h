#pragma once
// An array of object pointers; the array does not own the objects. Archived as
// a count and one object record per element.

#include "platform/framework/Array.h"

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
};
