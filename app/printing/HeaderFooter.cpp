#include "app/printing/HeaderFooter.h"

#include "platform/base/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/text/DrawTextLayout.h"

namespace {

UINT Placement(LONG align) {
  switch (align) {
    case 2: return DT_CENTER;
    case 3: return DT_RIGHT;
    default: return DT_LEFT;
  }
}

bool IsShown(LONG align, const CString& text) { return align >= 1 && align <= 3 && !text.IsEmpty(); }

}  // namespace

void CHeaderFooter::Draw(CDC* dc, const RECT& /*sheet*/, const RECT& page) const {
  const bool header = IsShown(headerAlign, headerText);
  const bool footer = IsShown(footerAlign, footerText);
  if (!header && !footer) return;
  CFont font;
  if (!font.CreateFont(MulDiv(254, pointSize, 720), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       faceName)) {
    return;
  }
  CFont* previousFont = dc->SelectObject(&font);
  const COLORREF previousColor = dc->SetTextColor(color);
  const int previousMode = dc->SetBkMode(TRANSPARENT);
  if (header) {
    RECT line = page;
    line.top += headerOffset;
    dc->DrawText(headerText, &line, DT_SINGLELINE | DT_TOP | DT_NOPREFIX | Placement(headerAlign));
  }
  if (footer) {
    RECT line = page;
    line.bottom -= footerOffset;
    dc->DrawText(footerText, &line, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | Placement(footerAlign));
  }
  dc->SetBkMode(previousMode);
  dc->SetTextColor(previousColor);
  dc->SelectObject(previousFont);
}
