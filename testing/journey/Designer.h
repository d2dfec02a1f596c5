#pragma once
// The label designer as the journey meets it: the `kavelo` process of the
// build, started with a user's folders of its own, and its main window on
// the screen, with the places of its bars' buttons and of its view known
// from the bars' layouts.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/journey/ChildProcess.h"
#include "testing/journey/Picture.h"
#include "testing/journey/XSession.h"

namespace journey {

// A button of one of the bars, by the name on it (or what it does).
struct BarButton {
  std::string name;
  enum Bar { kMain, kSub, kEdit } bar;
  Box place;  // in the bar, in pixels
};

class Designer {
 public:
  // The main window's title ends with the program's name; its dialogs
  // have titles of their own.
  static constexpr char kMainTitle[] = " - Ondix Kavelo";

  // `program` runs with the test's environment changed by `environment`;
  // what it prints goes to `log`.
  Designer(XSession& x, std::string program, std::map<std::string, std::string> environment, std::string log);
  ~Designer();
  Designer(const Designer&) = delete;
  Designer& operator=(const Designer&) = delete;

  // Starts the program (on the document given) and waits up to `limit`
  // for its main window; false when it did not come.
  bool Start(const std::vector<std::string>& arguments, std::chrono::milliseconds limit);
  // Starts the program and goes on at once (for what it shows before its
  // main window); false when it could not start.
  bool Launch(const std::vector<std::string>& arguments);
  ChildProcess& Process() { return m_process; }
  // The main window as shown now (found again each time: it moves and
  // changes its title), of this process: another designer may show one.
  std::optional<ShownWindow> Main();
  // The windows this process shows, topmost last.
  std::vector<ShownWindow> Windows();
  // What the main window shows.
  Picture Shot();

  // Where the bars lie in the main window, measured on `shot` (the main
  // window's picture): the menu bar's height is the theme's, so the bars
  // below it are found where their face begins. False when they are not
  // there (a window that never painted).
  bool FindBars(const Picture& shot);
  // A bar button's centre on the screen.
  std::pair<int, int> Centre(const BarButton& button);
  // A bar button's box on the screen.
  Box OnScreen(const BarButton& button);
  // The view's box on the screen: right of the vertical ruler, under the
  // horizontal one, above the status bar.
  Box View();
  // The bars in the main window's picture: the main and sub bars across
  // the top, and the edit bar down the left side; neither the menu bar
  // nor the rulers (which follow the pointer) are in them.
  std::vector<Box> Bars() const;
  // The menu bar's first label, on the screen.
  std::pair<int, int> FirstMenu();

  // Every button of the three bars, in the order a person reads them.
  static const std::vector<BarButton>& Buttons();
  static const BarButton& Button(const std::string& name);

  // Whether the process rests: asleep in nearly every look over `span`,
  // and using little processor. The share of looks in which it ran and
  // the processor time it took are given back.
  bool Idle(std::chrono::milliseconds span, double* runningShare, double* processorShare);

  // Closes the main window as a person does: the window manager's close,
  // once the main window is the active one (waiting up to `limit` for
  // that). The program may ask something first.
  void Close(std::chrono::milliseconds limit);
  // Ends the program by closing its main window, and waits up to `limit`
  // for the process to end. False when it did not.
  bool Quit(std::chrono::milliseconds limit);

 private:
  XSession& m_x;
  std::string m_program;
  std::map<std::string, std::string> m_environment;
  std::string m_log;
  ChildProcess m_process;
  // The bars' tops and the edit bar's left in the main window's client
  // area, and the view's box in it.
  int m_mainBarTop = -1;
  int m_subBarTop = -1;
  int m_editBarTop = -1;
  Box m_view;
};

}  // namespace journey
