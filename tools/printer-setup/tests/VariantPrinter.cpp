/*
 * Builds a driver folder around a changed model, installs a printer from it and hands tests the
 * open printer and its port. A test takes model source text, shipped or reduced, passes it to the
 * installation, and may then store a DEVMODE through the returned handle, which it must close.
 * Installing wipes registry trees first, so printers from earlier tests do not survive it.
 */
#include "tools/printer-setup/tests/VariantPrinter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/ui/config/modeldata/ModelCapBuilder.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "testing/TestOutput.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace fs = std::filesystem;

std::string ShippedModelSource(const std::string& model) {
  // A file that cannot be opened yields an empty string, not an error.
  std::ifstream in(fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "data" / "model" / (model + ".cap.txt"),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string QuarterResolutionModelSource(const std::string& model) {
  std::string source = ShippedModelSource(model);
  // The patterns must match the source's spacing exactly; a mode spelled otherwise keeps its full
  // resolution. 1440 by 720 becomes 360 by 180, which the last pattern, for 360 by 360, does not
  // pick up again.
  ReplaceAll(&source, "res_x=1440 res_y=720", "res_x=360 res_y=180");
  ReplaceAll(&source, "res_x=720  res_y=720", "res_x=180  res_y=180");
  ReplaceAll(&source, "res_x=360  res_y=360", "res_x=90  res_y=90");
  return source;
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, or the loop would never end.
  for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

HANDLE InstallVariantPrinter(const std::string& folder, const std::string& modelSource, std::string* error) {
  RegDeleteTreeW(HKEY_CURRENT_USER, u"Software");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  const ShippedPrinter printer;
  const std::string modelFile = "discjet-d1.cfg";
  const fs::path shipped = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
  const fs::path target = testing_support::TestOutputFolder() / folder;
  fs::remove_all(target);
  fs::create_directories(target);
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
    // The model file is left out because writing it through a link would overwrite the built
    // driver's own copy.
    if (entry.path().filename() != modelFile) fs::create_symlink(entry.path(), target / entry.path().filename());
  }
  const std::vector<uint8_t> model = BuildModelCapFile(modelSource, error);
  if (model.empty()) return nullptr;
  // The temporary stream closes at the end of this statement, so the model is on disk before the
  // installation reads it.
  std::ofstream(target / modelFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(model.data()), static_cast<std::streamsize>(model.size()));
  if (InstallShippedPrinter(target.string(), printer, error) != 0) return nullptr;
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.printerName.c_str()), &handle, &access)) {
    *error = "the installed printer does not open";
    return nullptr;
  }
  return handle;
}

std::string StorePrinterDevMode(HANDLE printer, std::vector<BYTE>* devMode) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  auto* printerInfo = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  // Only the DEVMODE pointer changes; the other fields go back as they were read.
  printerInfo->pDevMode = reinterpret_cast<DEVMODEW*>(devMode->data());
  if (!SetPrinterW(printer, 2, info.data(), 0)) return {};
  return Utf16ToUtf8(printerInfo->pPortName);
}
