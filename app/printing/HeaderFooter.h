#pragma once
// The header and footer printed with a label sheet: one line of text each,
// left, centred or right, at a distance from the top (header) or bottom
// (footer) of the printable page, in one face, size and colour.

#include "platform/framework/Object.h"
#include "platform/framework/String.h"

class CDC;

class CHeaderFooter : public CObject {
 public:
  CHeaderFooter() = default;

  // Draws what is on and has text, in the DC's logical units (tenths of a
  // millimetre); sheet is the sheet's rectangle and page the printable
  // page's.
  void Draw(CDC* dc, const RECT& sheet, const RECT& page) const;

  // Placement: 0 none, 1 left, 2 centred, 3 right; offsets in tenths of a
  // millimetre; point size in tenths of a point.
  LONG headerAlign = 0;
  LONG headerOffset = 150;
  CString headerText;
  LONG footerAlign = 0;
  LONG footerOffset = 150;
  CString footerText;
  CString faceName;
  LONG pointSize = 120;
  COLORREF color = 0;
};
