#pragma once
// The window object behind an HWND. Only the thread that created a window
// touches its fields; other threads reach it through messages.

#include <memory>
#include <utility>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

struct WindowClass;

// The state a built-in control keeps in its window (items, selection,
// positions...). Each control class derives its own.
class ControlState {
 public:
  virtual ~ControlState() = default;
};

// The state of a window's own scroll bar (WS_HSCROLL / WS_VSCROLL) or of a
// scroll-bar control.
struct ScrollState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool enabled = true;

  int MaxPos() const;  // the largest position the page allows
  void Apply(const SCROLLINFO& info);
  void Fill(SCROLLINFO& info) const;
};

struct Window {
  HWND handle = nullptr;
  const WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // the parent of a child window
  HWND owner = nullptr;   // the owner of a top-level window
  std::vector<HWND> children;  // in z-order, top first
  UINT_PTR id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  WString text;
  RECT rect{};  // in the parent's client coordinates, or on the screen
  // A top-level window's restored rectangle while it is minimised or
  // maximised, and the positions its placement gives for those states.
  RECT normalRect{};
  POINT minPosition{-1, -1};
  POINT maxPosition{-1, -1};
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::vector<std::pair<WString, HANDLE>> props;
  DWORD threadId = 0;
  HFONT font = nullptr;
  bool destroying = false;

  // Painting: the update area is kept as its bounding rectangle.
  bool hasUpdate = false;
  bool erase = false;
  bool internalPaint = false;
  RECT updateRect{};
  bool redraw = true;

  ScrollState hScroll;
  ScrollState vScroll;
  std::unique_ptr<ControlState> control;
  void* backendData = nullptr;  // the backend's own record (a GTK widget)

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
  bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
};

}  // namespace ui::detail
