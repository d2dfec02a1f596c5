#pragma once
// The box with eight handles that the Scooping and Clipping pages lay over
// their preview: where its handles are, which one lies under a point, the
// sizing cursor of each, and its outline drawn in exclusive-or (drawn twice
// it is gone). Handles 0-7: top-left, top-middle, top-right, right-middle,
// bottom-right, bottom-middle, bottom-left, left-middle.

#include "platform/base/types/WinTypes.h"
#include "platform/framework/types/Rect.h"

class CDC;

namespace box_tracker {

constexpr int kHandles = 8;
// A handle's square reaches this many pixels round its point.
constexpr int kHandleReach = 3;

CPoint HandlePoint(const CRect& box, int handle);
CRect HandleRect(const CRect& box, int handle);
// The first handle whose square holds the point, or -1.
int HitTestHandle(const CRect& box, CPoint point);
// The sizing cursor of a handle (a system cursor id).
LPCWSTR ResizeCursorForHandle(int handle);
// Sets one of the program's cursors, or the system cursor standing in for
// it when the program has none of that number.
void SetProgramCursor(int resource, LPCWSTR fallback);
// The outline (a one-pixel white pen in exclusive-or, no fill) within the
// clip, and with handles their squares inverted.
void Draw(CDC* dc, const CRect& box, const CRect& clip, bool handles);

}  // namespace box_tracker
