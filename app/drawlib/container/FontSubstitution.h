#pragma once
// The face replacements a loaded document hands to every part (attribute 1
// set without a device context): for each face name the document's parts
// use, the face that replaces it on this machine. A replacement list is a
// CPtrList of FONT_SUBSTITUTE records.

#include "platform/framework/types/String.h"

struct FONT_SUBSTITUTE {
  CString storedFace;     // the face name the part holds
  int fontListIndex = -1;  // its position in the document's font list
  CString replacingFace;  // the installed face that takes its place
  DWORD value = 0;
};
