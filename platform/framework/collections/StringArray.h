#pragma once
// An array of strings, archived as a count and the strings.

#include "platform/framework/collections/Array.h"
#include "platform/framework/types/String.h"

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};
