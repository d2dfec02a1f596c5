// pravhelper: the status monitor's agent (see StatusAgent.h).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/statusmonitor/StatusAgent.h"
#include "platform/system/modules/ModuleSearch.h"

// Only a sole --help or -h is answered here; beside other arguments it is passed on to
// RunStatusAgent like the rest.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: pravhelper *A MODULE REQUEST *T TARGET\n"
        "Asks a printer for its status and stores the reply for the driver.\n"
        "MODULE is the status-monitor information library beside this program,\n"
        "REQUEST the name of a status request file in the temp folder.\n");
    return 0;
  }
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  // What RunStatusAgent returns becomes the exit code unchanged, and its error text is printed
  // only when that is not 0.
  const int result = RunStatusAgent(arguments, ExecutableFolder(), &error);
  if (result != 0) std::fprintf(stderr, "pravhelper: %s\n", error.c_str());
  return result;
}
