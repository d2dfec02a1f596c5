#pragma once
// A list of strings, archived as a count and the strings.

#include "platform/framework/List.h"
#include "platform/framework/String.h"

class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  using CList::CList;
};
