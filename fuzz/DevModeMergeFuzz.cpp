// A DEVMODE from outside (an application, the spooler, the printer-settings
// interface) merged into a printer's settings, as the driver takes one:
// converted into the driver's buffer by its dmSize and dmDriverExtra, its
// marked fields applied through their setters, the rest derived again,
// and the settings copied out.
//
// The first byte chooses: bit 0 clear, the rest is a DEVMODE of any driver,
// holding exactly the dmSize and dmDriverExtra bytes it claims (never fewer
// than its fixed header up to dmDriverExtra), filled from the input; set,
// the DEVMODE is the driver's own buffer of these settings with the rest
// written over it from its dmFields on, so that the driver's own private
// bytes are explored.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"
#include "fuzz/FuzzPrinter.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/print/WinSpool.h"
#include "driver/ui/config/modeldata/ModelCapBuilder.h"

namespace {

constexpr char kDataFile[] =
    "[User Mode Printer Driver Information]\n"
    "CfgFileI=model.cfg\n"
    "UcfFileI=user.ucf\n"
    "ModelNameI=Fuzz Disc Printer\n";

const FuzzPrinter& Printer() {
  static const FuzzPrinter& printer = [&]() -> const FuzzPrinter& {
    const FuzzPrinter& made = FuzzPrinter::Get(kDataFile);
    std::ifstream in(KAVELO_FUZZ_MODEL_SOURCE);
    const std::string source(std::istreambuf_iterator<char>(in), {});
    std::string error;
    const std::vector<std::uint8_t> model = BuildModelCapFile(source, &error);
    if (model.empty()) throw std::runtime_error("fuzz model: " + error);
    made.WriteModelFile(model.data(), model.size());
    return made;
  }();
  return printer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const FuzzPrinter& printer = Printer();
  CDriverSettings* settings =
      CreateDriverSettings(nullptr, printer.Handle(), FuzzPrinter::kPrinter, FuzzPrinter::kDriver);
  if (!settings) return 0;
  const bool own = data[0] & 1;
  ++data;
  --size;
  constexpr std::size_t kHeader = offsetof(DEVMODEW, dmDriverExtra) + 2;
  std::vector<BYTE> devMode;
  if (own) {
    devMode.resize(kDriverDevModeSize);
    settings->CopyDevMode(devMode.data());
    std::copy_n(data, std::min(size, devMode.size() - kHeader), devMode.begin() + kHeader);
  } else {
    std::vector<BYTE> head(kHeader, 0);
    std::copy_n(data, std::min(size, kHeader), head.begin());
    const std::size_t claimed = std::size_t{LoadLE16(&head[offsetof(DEVMODEW, dmSize)])} +
                                LoadLE16(&head[offsetof(DEVMODEW, dmDriverExtra)]);
    devMode.resize(std::max(claimed, kHeader));
    std::copy_n(data, std::min(size, devMode.size()), devMode.begin());
  }
  settings->LoadFromDevMode(devMode.data(), printer.Handle());
  std::vector<BYTE> out(kDriverDevModeSize);
  settings->CopyDevMode(out.data());
  DeleteDriverSettings(settings);
  return 0;
}
