// pravmon: the status monitor's program (see MonitorProgram.h).

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "modules/pravmon/MonitorProgram.h"
#include "modules/pravmon/MonitorQuery.h"

// Turns the command line into one call of RunMonitorProgram and its result into the exit code,
// after answering --help or -h only when that is the sole argument. The report goes to standard
// output, the reason for a nonzero result to standard error.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: pravmon /P PRINTER [/E] [/J JOB] [/ODM 1|0]\n"
        "       pravmon /I:PROFILE [/NP]\n"
        "       pravmon /FU OPTION-FILE\n"
        "Shows the status of a printer (state, error, ink levels) as its status\n"
        "monitor knows it.\n");
    return 0;
  }
  std::string error;
  const int result = RunMonitorProgram(std::vector<std::string>(argv + 1, argv + argc), ProgramFolder(), std::cout, &error);
  if (result != 0) std::fprintf(stderr, "pravmon: %s\n", error.c_str());
  return result;
}
