// kavelo-printer-setup: installs the shipped printer driver and one printer
// using it, from the folder that holds the driver's files.
//   kavelo-printer-setup DRIVER-FOLDER

#include <cstdio>
#include <string>

#include "tools/printer-setup/PrinterSetup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kavelo-printer-setup DRIVER-FOLDER\n");
    return 2;
  }
  std::string message;
  if (InstallShippedPrinter(argv[1], ShippedPrinter{}, &message) != 0) {
    std::fprintf(stderr, "kavelo-printer-setup: %s\n", message.c_str());
    return 1;
  }
  return 0;
}
