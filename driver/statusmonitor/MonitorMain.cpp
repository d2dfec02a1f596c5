// pravmon: the status monitor's program (see MonitorProgram.h). With a
// display it shows the printer's status in a window; without one it writes
// it to its output.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "driver/statusmonitor/MonitorProgram.h"
#include "driver/statusmonitor/StatusWindowModule.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/modules/ModuleSearch.h"

namespace {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// The window, from its module beside the program; false when there is no
// display, no module, or it cannot be shown. The module stays loaded: the
// program ends when the window does.
bool ShowInWindow(const std::string& printer, const std::function<StatusReport()>& ask) {
  if (!HasDisplay()) return false;
  HMODULE module = LoadLibraryA((ExecutableFolder() + "/" + kStatusWindowModule).c_str());
  if (!module) return false;
  const auto show = reinterpret_cast<ShowStatusWindowFn>(GetProcAddress(module, kShowStatusWindowExport));
  return show && show(printer, ask);
}

}  // namespace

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
  std::string error;
  const int result = RunMonitorProgram(std::vector<std::string>(argv + 1, argv + argc), ExecutableFolder(), std::cout,
                                       &error, &ShowInWindow);
  if (result != 0) std::fprintf(stderr, "pravmon: %s\n", error.c_str());
  return result;
}
