// pravmon: the status monitor's program (see MonitorProgram.h). With a
// display it shows the printer's status in a window; without one it writes
// it to its output.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "driver/statusmonitor/MonitorProgram.h"
#include "driver/statusmonitor/MonitorQuery.h"

#ifdef KAVELO_MONITOR_WINDOW
#include "driver/statusmonitor/StatusWindow.h"
#include "platform/ui/gtk/GtkBackend.h"

namespace {

// Runs the window until the user closes it; false when there is no display.
bool ShowInWindow(const std::string& printer, const std::function<StatusReport()>& ask) {
  if (!ui::GtkBackend::Start()) return false;
  StatusWindow window(printer, ask);
  if (!window.Create()) return false;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!window.Handle() || !IsDialogMessageW(window.Handle(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

}  // namespace
#endif

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: pravmon /P PRINTER [/E] [/J JOB] [/ODM 1|0]\n"
        "       pravmon /I:PROFILE [/NP]\n"
        "       pravmon /FU OPTION-FILE\n"
        "Shows the status of a printer (state, error, ink levels) as its status\n"
        "monitor knows it: in a window when there is a display, else on the\n"
        "standard output.\n");
    return 0;
  }
  StatusViewer viewer;
#ifdef KAVELO_MONITOR_WINDOW
  viewer = &ShowInWindow;
#endif
  std::string error;
  const int result =
      RunMonitorProgram(std::vector<std::string>(argv + 1, argv + argc), ProgramFolder(), std::cout, &error, viewer);
  if (result != 0) std::fprintf(stderr, "pravmon: %s\n", error.c_str());
  return result;
}
