#pragma once
// The status monitor's window: a printer's state, its error when it has
// one, and a bar with the level of each ink, asked again every few seconds
// and when the user presses Refresh. Closing it ends the monitor.

#include <functional>
#include <string>

#include "driver/statusmonitor/StatusReport.h"
#include "platform/ui/window/WinUser.h"

class StatusWindow {
 public:
  using Ask = std::function<StatusReport()>;

  StatusWindow(std::string printer, Ask ask) : m_printer(std::move(printer)), m_ask(std::move(ask)) {}
  ~StatusWindow();
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;

  // Asks the printer and makes the window (shown) with a row for each of
  // its inks; false when it cannot be made.
  bool Create();
  HWND Handle() const { return m_hwnd; }
  // Asks the printer again and shows what it says.
  void Refresh();
  // The text of one of the window's items, for its tests.
  std::string Text(int id) const;

  static constexpr int kState = 101;
  static constexpr int kError = 102;
  static constexpr int kRefresh = 103;
  // Ink n (from 0) has its name at kInkName + n, its bar at kInkBar + n
  // and its level in words at kInkLevel + n.
  static constexpr int kInkName = 200;
  static constexpr int kInkBar = 300;
  static constexpr int kInkLevel = 400;
  static constexpr int kMaxInks = 14;
  // How often the window asks the printer by itself.
  static constexpr unsigned kRefreshMs = 5000;

 private:
  static INT_PTR Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Show(const StatusReport& report);

  std::string m_printer;
  Ask m_ask;
  HWND m_hwnd = nullptr;
  int m_inks = 0;
};

// A state or error name of the report as the window writes it
// ("tray-not-set" becomes "Tray not set").
std::string StatusWords(const std::string& name);
