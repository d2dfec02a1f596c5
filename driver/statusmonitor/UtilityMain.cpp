// pravutil: the driver's utility program (see UtilityProgram.h).

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "driver/statusmonitor/UtilityProgram.h"

// Answers a lone --help or -h itself; everything else goes, without the program name, to
// RunUtilityProgram, whose result becomes the exit code. What was done is written to standard
// output, the reason for a failure to standard error.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: pravutil /FU OPTION-FILE\n"
        "       pravutil /U N /P PRINTER [/M MODEL] [/D DRIVER]\n"
        "       pravutil /U 14 /P PRINTER /RN KEY /FN FILE\n"
        "Runs a maintenance operation on a printer, or writes the values of a\n"
        "registry key of the driver to a file.\n");
    return 0;
  }
  std::string error;
  const int result = RunUtilityProgram(std::vector<std::string>(argv + 1, argv + argc), std::cout, &error);
  if (result != 0) std::fprintf(stderr, "pravutil: %s\n", error.c_str());
  return result;
}
