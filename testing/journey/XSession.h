#pragma once
// The journey's hands and eyes on the X server: it finds top-level windows
// by their title or class, reads what the screen shows as pixels, and
// moves the pointer, clicks and types through the XTest extension, the way
// a person's mouse and keyboard reach the server. It never talks to the
// program any other way.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/journey/Picture.h"

typedef struct _XDisplay Display;

namespace journey {

struct ShownWindow {
  unsigned long id = 0;  // the client window
  std::string title;
  std::string className;
  Box frame;  // the client window's area on the screen
  long process = 0;  // the id of the process that shows it, 0 when it does not say
};

class XSession {
 public:
  XSession() = default;
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Connects to $DISPLAY; false (with the reason) without a server or
  // without the XTest extension.
  bool Open(std::string* why);

  // The viewable top-level client windows, topmost last.
  std::vector<ShownWindow> Windows();
  // The viewable windows the window manager does not manage (menus,
  // tool tips, drop-down lists), bottom first.
  std::vector<Box> Popups();
  // The first viewable window whose title contains `title` (and, when
  // given, whose class is `className`).
  std::optional<ShownWindow> Find(const std::string& title, const std::string& className = {});
  // The topmost viewable window whose title is `title` itself (the
  // program's own messages are titled with its name alone, which the main
  // window's title also contains).
  std::optional<ShownWindow> Titled(const std::string& title);
  // Waits up to `limit` for such a window.
  std::optional<ShownWindow> WaitFor(const std::string& title, std::chrono::milliseconds limit,
                                     const std::string& className = {});
  // Waits up to `limit` until no such window is shown.
  bool WaitGone(const std::string& title, std::chrono::milliseconds limit);
  // What the window manager was told of a client window's state (the
  // names of its _NET_WM_STATE atoms: "_NET_WM_STATE_MODAL", ...).
  std::vector<std::string> States(unsigned long window);
  // The client window a window stands over as its dialog (what it told the
  // window manager it is transient for); 0 for none.
  unsigned long OwnerOf(unsigned long window);
  // The client window the window manager gave the keyboard; 0 for none.
  unsigned long ActiveWindow();
  // Whether the program of a client window answers the window manager's
  // ping (_NET_WM_PING), sent to it as the window manager sends it, within
  // `limit`: a program that does not look at its events shows as not
  // responding.
  bool AnswersPing(unsigned long window, std::chrono::milliseconds limit);

  // The whole screen as it is shown now.
  Picture Screen();
  // What the screen shows inside `box` (clipped to the screen).
  Picture Capture(const Box& box);
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Pointer and keyboard, in screen coordinates. Each call waits until the
  // server has taken the events.
  void MoveTo(int x, int y);
  void Press(int button = 1);
  void Release(int button = 1);
  void Click(int x, int y, int button = 1);
  void DoubleClick(int x, int y);
  // Presses the button at one place, moves in steps and releases at another.
  void Drag(int fromX, int fromY, int toX, int toY);
  // A key by its X name ("Return", "Tab", "a"), with modifiers held
  // ("Control_L", "Shift_L"), pressed `times` times while they are held.
  void Key(const std::string& name, const std::vector<std::string>& modifiers = {}, int times = 1);
  // Types plain ASCII text, shifting where the character needs it.
  void Type(const std::string& text);

 private:
  void KeyCode(unsigned code, bool down);
  void Sync();

  Display* m_display = nullptr;
  long m_pings = 0;
};

// Polls `condition` every few milliseconds until it holds or `limit` passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds every = std::chrono::milliseconds(50));

}  // namespace journey
