#pragma once
// The header and footer printed with a label sheet: one line of text each,
// left, centred or right, moved down from the top of the page (header) or
// up from its bottom (footer), in one face, size and colour. The document
// fills the record before it draws a printed sheet; the record itself is
// not stored in any file.

#include <memory>

#include "platform/framework/core/Object.h"
#include "platform/framework/types/String.h"

class CDC;
class CFont;

class CHeaderFooter : public CObject {
  DECLARE_SERIAL(CHeaderFooter)

 public:
  CHeaderFooter() = default;

  // Draws what can be drawn (an alignment other than 0 and a text), in the
  // context's logical units (tenths of a millimetre): page is the page's
  // rectangle, printable the printable area's.
  void Draw(CDC* dc, const RECT& page, const RECT& printable) const;
  // A font of the face (the application's font list must hold it) with
  // this character height in logical units; none for a face the list does
  // not know.
  std::unique_ptr<CFont> CreateFont(int height) const;

  // Alignment: 0 none, 2 centred, 3 right, any other value left; offsets in
  // tenths of a millimetre; size in tenths of a point.
  LONG headerAlign = 0;
  LONG headerOffset = 150;
  CString headerText;
  LONG footerAlign = 0;
  LONG footerOffset = 150;
  CString footerText;
  // Empty: "Arial".
  CString faceName;
  LONG pointSize = 120;
  COLORREF color = 0;
};
