#pragma once
// The blur settings of a label face, edited by the "Blur Settings" dialog
// and stored as four DWORDs after the face's background. A label is drawn
// with a soft edge when target and strength are both non-zero.

#include "platform/base/types/WinTypes.h"

struct FACE_BLUR {
  DWORD target = 0;     // 0 none, 1 background, 2 all
  DWORD position = 2;   // 0 inner only, 1 outer only, 2 both
  DWORD opacity = 0;    // percent, for the soft edge; the dialog leaves it
  DWORD strength = 10;  // 0..99
};
static_assert(sizeof(FACE_BLUR) == 16);
