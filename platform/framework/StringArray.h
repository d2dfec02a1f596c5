#pragma once
// An array of strings, archived as a count and the strings.

#include "platform/framework/Array.h"
#include "platform/framework/String.h"

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};
