#pragma once
// A list of strings, archived as a count and the strings.

#include "platform/framework/collections/List.h"
#include "platform/framework/types/String.h"

class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  using CList::CList;
};
