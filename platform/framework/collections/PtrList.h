#pragma once
// A list of untyped pointers. It cannot be archived.

#include "platform/framework/collections/List.h"

class CPtrList : public CList<void*, void*> {
 public:
  using CList::CList;
};
