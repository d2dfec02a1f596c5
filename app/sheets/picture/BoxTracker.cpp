/*
 * Places, hit-tests and draws a selection box with eight handles. The handle number ties it
 * together: HandlePoint turns it into a point, HandleRect into a square, and hit-testing, cursors
 * and drawing build on these. No state is kept, so the caller must remember what it has drawn.
 */
#include "app/sheets/picture/BoxTracker.h"

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/window/WinUser.h"

namespace box_tracker {

CPoint HandlePoint(const CRect& box, int handle) {
  const int middleX = box.left + (box.right - box.left) / 2;
  const int middleY = box.top + (box.bottom - box.top) / 2;
  switch (handle) {
    case 0: return CPoint(box.left, box.top);
    case 1: return CPoint(middleX, box.top);
    case 2: return CPoint(box.right, box.top);
    case 3: return CPoint(box.right, middleY);
    case 4: return CPoint(box.right, box.bottom);
    case 5: return CPoint(middleX, box.bottom);
    case 6: return CPoint(box.left, box.bottom);
    default: return CPoint(box.left, middleY);
  }
}

CRect HandleRect(const CRect& box, int handle) {
  const CPoint p = HandlePoint(box, handle);
  return CRect(p.x - kHandleReach, p.y - kHandleReach, p.x + kHandleReach, p.y + kHandleReach);
}

// Where the squares of a small box overlap, the lowest number wins. PtInRect leaves out the right
// and bottom edges, so a square spans -3 to +2 pixels round its point.
int HitTestHandle(const CRect& box, CPoint point) {
  for (int handle = 0; handle < kHandles; ++handle) {
    if (HandleRect(box, handle).PtInRect(point)) return handle;
  }
  return -1;
}

LPCWSTR ResizeCursorForHandle(int handle) {
  // Opposite handles differ by 4 and share a cursor: 3 and 7 both leave 3, the west-east arrow.
  switch (handle % 4) {
    case 1: return IDC_SIZENS;
    case 2: return IDC_SIZENESW;
    case 3: return IDC_SIZEWE;
    default: return IDC_SIZENWSE;
  }
}

void SetProgramCursor(int resource, LPCWSTR fallback) {
  HCURSOR cursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resource));
  ::SetCursor(cursor != nullptr ? cursor : ::LoadCursorW(nullptr, fallback));
}

void Draw(CDC* dc, const CRect& box, const CRect& clip, bool handles) {
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&clip);
  dc->SetROP2(R2_XORPEN);
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  dc->SelectObject(&white);
  dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(&box);
  if (handles) {
    for (int handle = 0; handle < kHandles; ++handle) {
      const CRect square = HandleRect(box, handle);
      dc->InvertRect(&square);
    }
  }
  // Also takes the pen out of the DC before its destructor deletes it.
  dc->RestoreDC(saved);
}

}  // namespace box_tracker
