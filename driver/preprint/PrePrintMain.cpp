// kavelo-preprint NAME,DATA-FILE,PRINTER,N,FLAG: the pre-print status
// program of a print job (see PrePrintProgram.h).

#include <cstdio>
#include <string>

#include "driver/preprint/PrePrintProgram.h"

namespace {

constexpr unsigned kWaitForBlockMs = 30000;
constexpr unsigned kWaitForJobMs = 3600000;

}  // namespace

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  PrePrintArguments arguments;
  if (!ParsePrePrintArguments(line, &arguments)) {
    std::fprintf(stderr, "usage: kavelo-preprint OndixPPEXESMNAME<job>,DATA-FILE,PRINTER,N,FLAG\n");
    return 2;
  }
  return RunPrePrint(arguments, kWaitForBlockMs, kWaitForJobMs);
}
