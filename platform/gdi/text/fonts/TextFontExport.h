#pragma once
// What the complex-script module needs to know about the font selected into a
// device context: which font file, and how its units become device pixels.
// The module is loaded at run time and asks the program for this through the
// exported C function below, so that it never links the drawing layer itself.

#include "platform/base/types/WinTypes.h"

struct KaveloTextFontInfo {
  char file[1024];        // font file, UTF-8, NUL-terminated
  int faceIndex;          // face inside the file
  int unitsPerEm;
  double emPixels;        // device pixels per em
  double horizontalScale; // stretch of the advances (width of the logical font)
  int boldExtraUnits;     // added to every advance, in font units
};

class RealizedFont;
// Fills the record from a realised font; false when the file name is too long.
bool FillTextFontInfo(const RealizedFont& font, KaveloTextFontInfo& info);

extern "C" {
// The font selected into a context, realised at the context's device scale;
// FALSE for a handle that is not a context. The module finds it in the
// text layer's shared library, which a program that loads the module links.
BOOL KaveloTextGetFontInfo(HDC dc, KaveloTextFontInfo* info);
}
