#pragma once
// What shows the windows. Headless (the default) keeps everything in the
// window objects; the GTK backend mirrors them as real windows and turns user
// input into the same messages. Application code never asks which it has.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/window/WinUser.h"

namespace ui {

namespace detail {
struct ThreadState;
}

// What changed in a window, so that a backend can mirror it.
enum class WindowChange {
  Text,
  Style,
  Geometry,
  Visibility,
  Enabled,
  State,  // the control's own state (check, selection, items, position...)
  Focus,
  Modal,  // a top-level window's modal loop began or ended
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  virtual bool ShowsWindows() const = 0;

  virtual void WindowCreated(HWND) {}
  virtual void WindowDestroyed(HWND) {}
  virtual void WindowChanged(HWND, WindowChange) {}
  virtual void Invalidated(HWND) {}
  virtual void CursorChanged(HCURSOR) {}
  virtual void Beep() {}
  // Another thread queued something for a thread that may be waiting in
  // WaitForInput.
  virtual void WakeUp() {}
  // Takes in, without waiting, what the window system holds for the
  // thread (the user's input, its own repaints), so that a queue that is
  // never empty (a repaint that asks for another) cannot keep it out.
  virtual void PollInput() {}
  virtual SIZE ScreenSize() const { return SIZE{1920, 1080}; }
  // How many of the screen's own pixels one pixel of a window covers each
  // way (a desktop scaled by GDK_SCALE shows every window larger).
  virtual int ScreenScale() const { return 1; }
  // The width in pixels a tab control needs for a row of tabs with these
  // titles, as the windows show tabs. Headless: the row the tab control
  // lays out itself (TCM_GETITEMRECT).
  virtual int TabRowWidth(const std::vector<WString>& titles) const;
  // The clipboard is about to be read: a backend that shares it with
  // other programs reads theirs in (ui::ReplaceClipboard) when it changed
  // hands. After a change of the process's own, it offers that.
  virtual void ClipboardOpened() {}
  virtual void ClipboardChanged() {}

  // The thread is about to work for a while without looking at the window
  // system's events (a print job after its dialog): what windows hidden
  // since uncovered is drawn again now, so that their pictures do not stay
  // on the screen all that while.
  virtual void DrawUncovered() {}

  // Shows a popup menu and answers the command the user picked, or 0.
  virtual UINT TrackPopupMenu(HMENU menu, UINT flags, POINT screen, HWND owner) = 0;

  // Called by a message loop when its thread's queue holds nothing that can
  // be taken now. Returns once something may have arrived, or the deadline
  // (the next timer) has passed.
  virtual void WaitForInput(detail::ThreadState& thread,
                            std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
};

Backend& CurrentBackend();
// Installs a backend for the process; null goes back to headless.
void SetBackend(std::unique_ptr<Backend> backend);

}  // namespace ui
