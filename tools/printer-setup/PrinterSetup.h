#pragma once
// Installs the driver we ship and one printer using it in the printer
// store, so that a fresh machine has a printer to print to. The driver's
// files (the driver data file, the model capability file and the driver
// modules it names) are taken from one folder and copied into the store's
// driver directory; the printer's port is a file in the spool directory.
// Running it again on a machine that has the printer changes nothing.
//
// Everything is checked before anything is registered: the folder, that
// every file is there and not empty, that the data file is one, and that
// every module loads and the graphics and configuration modules have the
// entry points the print system calls.

#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct ShippedPrinter {
  WString printerName = u"Ondix DiscJet D1";
  WString driverName = u"Ondix DiscJet D1";
  std::string dataFile = "discjet-d1.ini";
  std::string driverModule = "libpravgfx.so";
  std::string configModule = "libpravui.so";
  // The status monitor's profile in the driver's folder, and the inks the
  // printer simulator of the port starts with.
  std::string monitorProfile = "pravmon.prf";
  std::vector<std::pair<std::string, int>> inks = {{"BK", 75}, {"CY", 60}, {"MA", 55},
                                                   {"YE", 70}, {"LC", 40}, {"LM", 45}};
};

// The files of the shipped driver besides the driver and configuration
// modules, as the data file names them: the model capability file and the
// companion modules that exist in the folder. ERROR_READ_FAULT with the
// file and why in `message` (and no files) when the data file cannot be
// read.
DWORD ShippedDependentFiles(const std::string& folder, const ShippedPrinter& printer, std::vector<std::string>* files,
                            std::string* message);

// Entry points a module of each kind must have to be installed: those the
// print system cannot do without (null-ended lists).
extern const char* const kGraphicsModuleEntryPoints[];
extern const char* const kConfigurationModuleEntryPoints[];

// 0 when the printer is installed afterwards (or already was, when the
// driver's files older than the folder's are replaced), with what was done
// in the message; otherwise a Windows error code, with what is
// wrong (naming the file) in the message, and nothing registered. The
// status monitor is set up for the driver too (when its profile travels
// with the driver): its registry keys, and the printer simulator's state
// file beside the port, each only when missing.
DWORD InstallShippedPrinter(const std::string& folder, const ShippedPrinter& printer, std::string* message);
