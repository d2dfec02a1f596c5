// The classic edges and button faces that owner-drawn controls draw.

#include "platform/gdi/api/Gdi.h"
#include "platform/ui/window/WinUser.h"

namespace {

// Draws with FillRect, which leaves out the right and bottom sides, so w and h are exact pixel
// counts and a thickness of 1 is one pixel.
void Line(HDC hdc, int x, int y, int w, int h, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT r{x, y, x + w, y + h};
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
}

// One line of an edge all around: top and left in one colour, bottom and
// right in the other; the rectangle shrinks by it.
void Ring(HDC hdc, RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // Stops a small rectangle from being shrunk past empty by a second ring.
  if (w <= 0 || h <= 0) return;
  if (flags & BF_TOP) Line(hdc, r.left, r.top, w, 1, topLeft);
  if (flags & BF_LEFT) Line(hdc, r.left, r.top, 1, h, topLeft);
  // Drawn after the top and left, so the corners they share take the bottom-right colour.
  if (flags & BF_BOTTOM) Line(hdc, r.left, r.bottom - 1, w, 1, bottomRight);
  if (flags & BF_RIGHT) Line(hdc, r.right - 1, r.top, 1, h, bottomRight);
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

// Works from outside in on a copy: each ring shrinks r, so the next one and the middle fill what
// is left.
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!hdc || !rect) return FALSE;
  RECT r = *rect;
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    // If both the raised and the sunken bit are set, raised wins.
    const bool raised = (edge & BDR_RAISEDOUTER) != 0;
    Ring(hdc, r, flags, GetSysColor(raised ? COLOR_3DLIGHT : COLOR_3DSHADOW),
         GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT));
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    const bool raised = (edge & BDR_RAISEDINNER) != 0;
    Ring(hdc, r, flags, GetSysColor(raised ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW),
         GetSysColor(raised ? COLOR_3DSHADOW : COLOR_3DLIGHT));
  }
  if (flags & BF_MIDDLE) {
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
    FillRect(hdc, &r, face);
    DeleteObject(face);
  }
  // Hands back the inner area: with both rings and BF_RECT, 0, 0, 10, 10 becomes 2, 2, 8, 8.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

// Draws push buttons only and answers FALSE for other kinds. A checked button looks like a pressed
// one.
BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  if (!hdc || !rect || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return FALSE;
  RECT r = *rect;
  const bool pushed = (state & (DFCS_PUSHED | DFCS_CHECKED)) != 0;
  if (state & DFCS_FLAT) {
    DrawEdge(hdc, &r, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
  } else {
    DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  return TRUE;
}
