#pragma once
// A script of steps run from a GTK timeout, so that they go on inside the
// modal loops of the dialogs they drive. Each step answers true when it is
// done and false to be tried again at the next tick.

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window/WinUser.h"

class CWinApp;

class GtkScript {
 public:
  using Step = std::function<bool()>;

  ~GtkScript();
  void Add(std::string name, Step step);
  // Starts the ticks (every `interval` ms).
  void Start(guint interval = 60);
  // Calls `stop` each time one step has waited `limit` more without being
  // done, so that a script stuck half way ends the dialogs it drives rather
  // than hang; a slow machine that goes on through the steps is never
  // stopped.
  void StopWhenStuck(std::chrono::seconds limit, std::function<void()> stop);
  bool Done() const { return m_next >= m_steps.size(); }
  // The step being waited for.
  std::string Waiting() const { return Done() ? std::string() : m_steps[m_next].name; }

 private:
  static gboolean Tick(gpointer self);
  struct Named {
    std::string name;
    Step step;
  };
  std::vector<Named> m_steps;
  size_t m_next = 0;
  guint m_source = 0;
  std::chrono::seconds m_stuckLimit{0};
  std::function<void()> m_stop;
  // When the step waited for now was first tried.
  std::chrono::steady_clock::time_point m_stepSince;
};

// The visible top-level window with this caption, or null.
HWND FindShownWindow(const char* caption);
// The GTK widget of a dialog's control.
GtkWidget* ControlWidget(HWND dialog, int id);
// The menu item reached by following labels from the window's menu bar
// ("_File", "Save _As..."); submenus are opened on the way as the user
// opens them.
GtkWidget* OpenMenuPath(GtkWidget* window, const std::vector<std::string>& path);
// Closes every open menu of the window's menu bar.
void CloseMenus(GtkWidget* window);
// X events for a click at a widget's centre, in three ticks: the pointer
// moves there, the button goes down, the button comes up. Answers true
// once the click is complete.
class PointerClick {
 public:
  bool At(GtkWidget* widget);

 private:
  int m_phase = 0;
};

// Runs the program until the script is done (or `limit` has passed);
// answers the step that did not finish.
std::string RunScript(CWinApp& app, GtkScript& script, std::chrono::milliseconds limit);
// A click of the X server's own pointer (its test extension) at the
// centre of a shown widget, or at a point of a window's client area.
bool ClickWithMouse(GtkWidget* widget);
bool ClickWithMouse(HWND hwnd, POINT client);
// A step that does something (a click with the mouse) until what it brings
// about has come, again every tenth tick: a click that comes while a window
// is still being placed is lost.
GtkScript::Step RepeatUntil(std::function<void()> action, std::function<bool()> done);
// The same for a click at the centre of a widget.
GtkScript::Step ClickUntil(std::function<GtkWidget*()> target, std::function<bool()> done);
// Keys pressed on the X server's own keyboard (its test extension) into a
// shown window, in order: X key names, a modifier held with a key written
// before it ("Control_L+v"). False when the server makes no key events.
bool TypeKeys(GtkWidget* window, const std::vector<std::string>& names);
