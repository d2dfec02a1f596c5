// kavelo-printer-setup: installs the shipped printer driver and one printer
// using it, from the folder that holds the driver's files, and the
// designer's scanner source manager, and says what it did.
//   kavelo-printer-setup DRIVER-FOLDER

#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "tools/printer-setup/ScannerSetup.h"

namespace {

constexpr char kUsage[] =
    "usage: kavelo-printer-setup DRIVER-FOLDER\n"
    "Installs the printer driver whose files (driver data file, model\n"
    "capability file, driver modules) are in DRIVER-FOLDER, and a printer\n"
    "using it whose port writes to a file in the spool folder. Nothing is\n"
    "registered unless every file is there and every module loads.\n"
    "The designer's scanner source manager, found beside this program, is\n"
    "installed into the machine's Windows folder as well, where the\n"
    "designer loads it from.\n"
    "The folder is the built driver data, data/driver of a build tree\n"
    "(build-release/data/driver after make run). Every build already runs\n"
    "this for its own tree, so the test printer is there without it; run\n"
    "it for another machine root (KAVELO_ROOT).\n";

}  // namespace

// Exits with 0 for help or when both installations succeed, 2 for a wrong number of operands, and
// 1 when a step refuses, with its reason on stderr.
int main(int argc, char** argv) {
  const ToolArguments arguments(argc, argv);
  // Comes before the operand count, so asking for help needs no folder and is not a usage error.
  if (arguments.AsksForHelp()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::vector<std::string> folders = arguments.Operands();
  if (folders.size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string message;
  // Runs ahead of both installations, so a refusal here leaves the machine as it was.
  if (!CheckFreeMemorySetting(&message)) {
    std::fprintf(stderr, "kavelo-printer-setup: %s\n", message.c_str());
    return 1;
  }
  if (InstallShippedPrinter(folders[0], ShippedPrinter{}, &message) != 0) {
    std::fprintf(stderr, "kavelo-printer-setup: %s\n", message.c_str());
    return 1;
  }
  std::printf("kavelo-printer-setup: %s\n", message.c_str());
  // Stdout may be buffered when it goes to a pipe or file, while stderr is not; flushing keeps the
  // printer's line ahead of a scanner error.
  std::fflush(stdout);
  // The printer is already installed at this point and is not taken back if this fails, so exit
  // code 1 can follow a printed success line.
  if (InstallScannerSource(&message) != 0) {
    std::fprintf(stderr, "kavelo-printer-setup: %s\n", message.c_str());
    return 1;
  }
  std::printf("kavelo-printer-setup: %s\n", message.c_str());
  return 0;
}
