#pragma once
// One call a device context received, as a recording device keeps it: the
// call's name, its arguments in logical units, the points and rectangles
// among them converted to device pixels, a text for the rest, and the
// drawing state in effect.

#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

struct DcCallState {
  DWORD penStyle = 0;
  LONG penWidth = 0;
  COLORREF penColor = 0;
  UINT brushStyle = 0;
  COLORREF brushColor = 0;
  ULONG_PTR brushHatch = 0;
  int rop2 = 0;
  int bkMode = 0;
  COLORREF bkColor = 0;
  COLORREF textColor = 0;
  int polyFillMode = 0;
};

struct DcCall {
  std::string name;            // the call's name: "Rectangle", "LineTo", "SelectObject", ...
  std::vector<LONG> logical;   // integer arguments as given (coordinates in logical units)
  std::vector<LONG> device;    // the coordinates among them in device pixels
  std::string detail;          // other arguments in words ("pen PS_DOT 0 000000", "SRCCOPY")
  DcCallState state;
};
