/*
 * Gives control tests a real parent window and a way to picture what a control paints. The
 * constructor registers the custom controls and creates the host, Add places controls on it, and
 * HostProc files scroll and command notifications in received, which a test reads directly. The
 * window finds its object through GWLP_USERDATA, so a host must stay where it was built: after a
 * copy or move the window would still point at the old object.
 */
#pragma once
// A top-level window that hosts custom controls in the tests and records
// the notifications they send it.

#include <string>
#include <vector>

#include "driver/ui/pages/controls/CustomControls.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/ui/window/WinUser.h"
#include "testing/TestOutput.h"

struct HostMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ControlHost {
 public:
  ControlHost(int width, int height) {
    RegisterCustomControls(nullptr);
    static bool registered = false;
    // The window class outlives the host that registered it, and a second RegisterClassW under the
    // same name would fail, so later hosts skip this.
    if (!registered) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &HostProc;
      wc.lpszClassName = u"ControlTestHost";
      wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      RegisterClassW(&wc);
      registered = true;
    }
    window = CreateWindowExW(0, u"ControlTestHost", u"host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                             nullptr, nullptr, nullptr);
    // Messages sent during CreateWindowExW arrive before this pointer is set; HostProc then reads
    // null and passes them to DefWindowProcW.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~ControlHost() {
    DestroyWindow(window);
    UnregisterCustomControls(nullptr);
  }

  HWND Add(const char16_t* className, int id, int x, int y, int width, int height) {
    return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height, window,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }

  // Paints the control into a fresh bitmap of its size (the host's face
  // colour under it) and writes it as a PNG under the test output.
  static void Snapshot(HWND control, const std::string& name) {
    RECT r{};
    GetClientRect(control, &r);
    HDC screen = GetDC(control);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    FillRect(memory, &r, GetSysColorBrush(COLOR_BTNFACE));
    PaintCustomControl(control, memory);
    // The bitmap leaves the DC before it is written and deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(memory, previous);
    WriteBitmapPng(bitmap, OutputPath(name));
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(control, screen);
  }
  static std::string OutputPath(const std::string& name) { return testing_support::TestOutputPath(name); }

  HWND window = nullptr;
  std::vector<HostMessage> received;

 private:
  static LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ControlHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && (message == WM_HSCROLL || message == WM_COMMAND)) {
      self->received.push_back({message, wParam, lParam});
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
};
