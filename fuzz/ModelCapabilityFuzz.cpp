// The model capability file, loaded by the driver's model data from the
// file its printer's data file names, then asked through its accessors.

#include <cstddef>
#include <cstdint>

#include "driver/ui/config/modeldata/ModelCapData.h"
#include "fuzz/FuzzPrinter.h"

namespace {

constexpr char kDataFile[] =
    "[User Mode Printer Driver Information]\n"
    "CfgFileI=model.cfg\n"
    "ModelNameI=Fuzz Disc Printer\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzPrinter& printer = FuzzPrinter::Get(kDataFile);
  printer.WriteModelFile(data, size);
  CModelCapData model;
  model.Init(FuzzPrinter::kPrinter, FuzzPrinter::kDriver, printer.Handle());
  model.EnsureLoaded();
  if (!model.IsLoaded()) return 0;
  LONG value = 0;
  BYTE block[256];
  model.GetInkCount();
  model.GetRow56Count(&value);
  for (UINT index = 0; index < 4; ++index) {
    model.GetRow56Word0(index, &value);
    model.GetRow48Dword0(index, &value);
    model.GetRow240KindAWord(index, &value);
    model.GetRow240Dword32(index, block, 4);
    model.TestRow56Flags16(index, 0xFFFFFFFF);
    model.TestRow64Flags8(index, 0xFFFFFFFF);
    model.GetRow128Data(index);
  }
  model.TestModelFlags20(0xFFFFFFFF);
  model.TestLfpFlags4(0xFFFFFFFF);
  return 0;
}
