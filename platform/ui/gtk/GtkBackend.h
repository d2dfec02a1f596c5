#pragma once
// The GTK 3 backend: every window object gets a GTK widget that shows it
// (standard controls as the matching GTK widgets, other windows as drawing
// areas showing what they painted), and user input on the widgets becomes
// the messages the window objects expect. Application code never sees it.

#include <memory>

#include "platform/ui/backend/Backend.h"

typedef struct _GtkWidget GtkWidget;

namespace ui {

class GtkBackend : public Backend {
 public:
  // Opens the display and installs the backend; false (and headless stays)
  // when there is no display.
  static bool Start();
  static GtkBackend* Current();

  GtkBackend();
  ~GtkBackend() override;

  const char* Name() const override { return "gtk"; }
  bool ShowsWindows() const override { return true; }
  void WindowCreated(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowChanged(HWND hwnd, WindowChange what) override;
  void Invalidated(HWND hwnd) override;
  void Beep() override;
  void WakeUp() override;
  void PollInput() override;
  SIZE ScreenSize() const override;
  int ScreenScale() const override;
  int TabRowWidth(const std::vector<WString>& titles) const override;
  void ClipboardOpened() override;
  void ClipboardChanged() override;
  void DrawUncovered() override;
  UINT TrackPopupMenu(HMENU menu, UINT flags, POINT screen, HWND owner) override;
  void WaitForInput(detail::ThreadState& thread,
                    std::optional<std::chrono::steady_clock::time_point> deadline) override;

  // The widget that shows a window (its outermost one), or null.
  GtkWidget* WidgetOf(HWND hwnd) const;
  // The widget GTK gives the keyboard while the window has the focus: the
  // GTK control that shows it, or, for a window the program draws itself
  // or a control that takes no keyboard in GTK (a frame), the drawing area
  // it is drawn on; null for a window not shown.
  GtkWidget* KeyboardWidgetOf(HWND hwnd) const;
  // Runs GTK until it has nothing left to do.
  static void Settle();

  // The user changed a top-level window on screen: its window object takes
  // the new place or client size, or the show state (SW_ command).
  void ApplyUserGeometry(HWND hwnd, bool size, int x, int y, int width, int height);
  // Its window object takes at once the place and client size a top-level
  // window has on the screen now, which GTK and the window object otherwise
  // take a moment after the window manager gave them.
  void TakeUserGeometry(HWND hwnd);
  void ApplyUserShowState(HWND hwnd, int command);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
