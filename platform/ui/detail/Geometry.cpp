/*
 * Derives frame widths, client size and screen position from a window's stored rectangle and
 * styles. WindowRectOnScreen and ClientOriginOnScreen call each other up the parent chain, because
 * a child's rectangle is relative to its parent's client area.
 */
#include "platform/ui/detail/Geometry.h"

#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

RECT FrameInsets(const Window& w) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, w.style, w.menu != nullptr && !w.IsChild(), w.exStyle);
  // The empty rectangle grew outward, so left and top are negative: -8 becomes an inset of 8.
  RECT insets{-r.left, -r.top, r.right, r.bottom};
  if (w.style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w.style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return insets;
}

RECT ClientRectOf(const Window& w) {
  const RECT insets = FrameInsets(w);
  const LONG width = (w.rect.right - w.rect.left) - insets.left - insets.right;
  const LONG height = (w.rect.bottom - w.rect.top) - insets.top - insets.bottom;
  // A window smaller than its frame gets an empty client area, not a negative one.
  return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

RECT WindowRectOnScreen(const Window& w) {
  RECT r = w.rect;
  if (w.IsChild()) {
    if (const Window* parent = WindowTable::Instance().Find(w.parent)) {
      const POINT origin = ClientOriginOnScreen(*parent);
      OffsetRect(&r, origin.x, origin.y);
    }
  }
  return r;
}

POINT ClientOriginOnScreen(const Window& w) {
  const RECT r = WindowRectOnScreen(w);
  const RECT insets = FrameInsets(w);
  return POINT{r.left + insets.left, r.top + insets.top};
}

}  // namespace ui::detail
