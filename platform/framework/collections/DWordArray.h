#pragma once
// An array of DWORDs, archived as a count and the values (4 bytes each).

#include "platform/framework/collections/Array.h"

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};
