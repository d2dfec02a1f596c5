/*
 * Paints the items of the line type list. The item's position is itself the line type: 0 is
 * written as a word, and 1 to 5 pick their pen from a table, so list order and table order must
 * agree.
 */
#include "app/sheets/figure/PenStyleComboBox.h"

#include "app/res/resource.h"
#include "platform/framework/documents/Document.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiObject.h"

namespace {

// The pen of each sample line, by line type 1-5.
constexpr int kSampleStyles[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT};

}  // namespace

void CPenStyleComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = kItemHeight; }

void CPenStyleComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : dc->GetBkColor();
  const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
  CRect r(dis->rcItem);
  dc->FillSolidRect(&r, back);
  const int index = static_cast<int>(dis->itemID);
  // An item number of -1 stands for no item; it gets the background only and never reaches the
  // table.
  if (index < 0 || index > 5) return;
  r.DeflateRect(1, 1);
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(text);
  if (index == 0) {
    const CString word = AfxLoadStringOr(IDS_TRANSPARENCY, "Transparency");
    dc->IntersectClipRect(&r);
    dc->TextOut(r.left, r.top, word);
  } else {
    // Type 0 has no pen, so the table is shifted by one: item 3 takes entry 2, PS_DASH. The width
    // must stay 1, since GDI draws these broken styles as solid lines when the pen is wider.
    CPen pen(kSampleStyles[index - 1], 1, text);
    dc->SelectObject(&pen);
    const int middle = r.top + r.Height() / 2;
    dc->MoveTo(r.left, middle);
    dc->LineTo(r.right, middle);
  }
  dc->RestoreDC(saved);
}
