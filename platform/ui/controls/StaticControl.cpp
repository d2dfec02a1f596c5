// The static class: text, icons, bitmaps, frames and owner-drawn statics.

#include <cstdlib>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/resources/IconResources.h"
#include "platform/ui/controls/BuiltinProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/OwnerDraw.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Paints frames, icons and owner-drawn statics according to the type bits of the window style, and
// leaves other messages and types to DefWindowProcW. The image comes from the window title at
// creation or later from STM_SETIMAGE and STM_SETICON, which both go through SwapImage. SS_NOTIFY
// decides whether the control takes part in mouse input at all.
struct StaticState : ControlState {
  HANDLE image = nullptr;
  WPARAM imageType = IMAGE_BITMAP;
};

bool IsFrame(HWND hwnd) {
  // The type is a number held in the low style bits, not a set of flags, so it is masked out and
  // compared whole.
  const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
  return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME || type == SS_ETCHEDFRAME;
}

// A frame static draws only its one-pixel frame; what lies inside is the
// parent's (dialogs draw their previews there).
void DrawFrame(HWND hwnd, HDC hdc) {
  RECT r{};
  GetClientRect(hwnd, &r);
  const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
  if (type == SS_ETCHEDFRAME) {
    DrawEdge(hdc, &r, EDGE_ETCHED, BF_RECT);
    return;
  }
  const int colour = type == SS_BLACKFRAME ? COLOR_WINDOWFRAME : type == SS_GRAYFRAME ? COLOR_3DSHADOW : COLOR_WINDOW;
  HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
  FrameRect(hdc, &r, brush);
  // The brush is made anew for each paint and would leak a GDI object each time if it were kept.
  DeleteObject(brush);
}

// Hands the previous image back to the caller. Nothing here destroys an image, so its release
// stays with whoever set it.
HANDLE SwapImage(HWND hwnd, StaticState& s, WPARAM type, HANDLE image) {
  HANDLE old = s.image;
  s.image = image;
  s.imageType = type;
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_NCCREATE has run. There is no common early return here, so each case that uses s
  // tests it.
  StaticState* s = ControlOf<StaticState>(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto& state = AttachControl<StaticState>(hwnd);
      const LRESULT created = DefWindowProcW(hwnd, msg, wParam, lParam);
      // An icon static names its icon "#<number>" in its title.
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON && cs->lpszName && cs->lpszName[0] == u'#') {
        // The title "#101" loads icon 101 from the creating instance. A title without digits after
        // the sign gives 0.
        const int id = std::atoi(Utf16ToUtf8(cs->lpszName + 1).c_str());
        state.image = LoadIconW(cs->hInstance, MAKEINTRESOURCEW(id));
        state.imageType = IMAGE_ICON;
      }
      return created;
    }
    case STM_SETIMAGE:
      // The two setters differ in layout: STM_SETIMAGE has the type in wParam and the handle in
      // lParam, STM_SETICON has the icon in wParam.
      return s ? reinterpret_cast<LRESULT>(SwapImage(hwnd, *s, wParam, reinterpret_cast<HANDLE>(lParam))) : 0;
    case STM_SETICON:
      return s ? reinterpret_cast<LRESULT>(SwapImage(hwnd, *s, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam))) : 0;
    case STM_GETIMAGE:
      // Answers only when the type asked for is the one held, so a caller expecting a bitmap never
      // receives an icon handle.
      return s && s->imageType == wParam ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_GETICON:
      return s && s->imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_DBLCLK);
      return 0;
    case WM_NCHITTEST:
      // HTTRANSPARENT lets the mouse through to the window underneath, so clicks on a plain label
      // reach what lies behind it.
      return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased without painting, which keeps what the parent drew inside
      // the frame.
      if (IsFrame(hwnd)) return 1;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (IsFrame(hwnd)) DrawFrame(hwnd, hdc);
      if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_OWNERDRAW) {
        RECT r{};
        GetClientRect(hwnd, &r);
        DrawItem(hwnd, ODT_STATIC, 0, ODA_DRAWENTIRE, 0, hdc, r, 0);
      }
      if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON && s && s->imageType == IMAGE_ICON && s->image) {
        DrawIcon(hdc, 0, 0, static_cast<HICON>(s->image));
      }
      // Needed even when nothing was drawn: BeginPaint and EndPaint must pair up for the painting
      // to be complete.
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
