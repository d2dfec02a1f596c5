// The watermark list of a printer's driver (its user data folder's marks
// file), as the driver's pages load it: a list of another file, damaged or
// made for another resource language is made anew or takes the new
// built-in marks with the user's marks kept behind them; then every mark is
// read back, one is changed and the list saved.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/ui/config/files/UserDataFiles.h"
#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "fuzz/FuzzPrinter.h"
#include "fuzz/FuzzSupport.h"
#include "driver/ui/config/modeldata/ModelCapBuilder.h"

namespace {

constexpr char kDataFile[] =
    "[User Mode Printer Driver Information]\n"
    "CfgFileI=model.cfg\n"
    "UcfFileI=user.ucf\n"
    "WatFileI=folder\\marks.wat\n"
    "UIRESModuleI64=res1.bin\n"
    "OdAUDF0164=libpravreg.so\n"
    "ModelNameI=Fuzz Disc Printer\n";

// Room for four user marks.
constexpr char kModel[] =
    "model ink_word=6 ink_mask=0x3F value62=4\n"
    "count k4=1 k5=1\n"
    "inkset codes=01\n"
    "source number=7\n"
    "paper size=9 width=2976 height=4209 sources=0x3\n";

// The printer, its model file, its English resources and the path of its
// watermark list.
const std::string& WatermarkListPath() {
  static const std::string path = [] {
    const FuzzPrinter& printer = FuzzPrinter::Get(kDataFile);
    // The registry utility the driver keeps its data folder with.
    printer.AddModule("libpravreg.so");
    std::filesystem::copy_file(KAVELO_WATERMARK_RESOURCES, printer.Folder() / "res1.bin",
                               std::filesystem::copy_options::overwrite_existing);
    std::string error;
    const std::vector<std::uint8_t> model = BuildModelCapFile(kModel, &error);
    if (model.empty()) throw std::runtime_error("fuzz model: " + error);
    printer.WriteModelFile(model.data(), model.size());
    CUserDataFiles files;
    files.Init(FuzzPrinter::kPrinter, FuzzPrinter::kDriver, printer.Handle());
    WCHAR list[MAX_PATH] = {};
    if (!files.DriverInfo().GetWatermarkFilePath(list, MAX_PATH) || !list[0])
      throw std::runtime_error("fuzz model: no watermark list path");
    const std::string made = Utf16ToUtf8(list);
    std::filesystem::create_directories(std::filesystem::path(made).parent_path());
    return made;
  }();
  return path;
}

void ReadMarks(CWatermarkFile& marks) {
  LONG total = 0, value = 0;
  marks.GetTotalCount(&total);
  marks.GetBuiltInCount(&value);
  marks.GetUserCount(&value);
  marks.GetUserCapacity(&value);
  WCHAR text[wat::kPathChars];
  BYTE buffer[wat::kRecordSize];
  for (LONG i = -1; i <= total; ++i) {
    marks.CopyMarkName(i, text, wat::kPathChars);
    marks.CopyMarkName(i, text, 3);
    marks.CopyMarkBitmapPath(i, text, wat::kPathChars);
    marks.CopyMarkPreparedPath(i, text, 5);
    marks.GetMarkKind(i, &value);
    marks.GetMarkTextId(i, &value);
    marks.GetMarkColor(i, buffer, 4);
    marks.GetMarkDensity(i, &value);
    marks.GetMarkWord122(i, &value);
    marks.CopyMarkBytes126(i, buffer, 16);
    marks.GetMarkSize(i, &value);
    marks.GetMarkOnValue(i, &value);
    marks.CopyMarkRecord(i, buffer, sizeof buffer);
    marks.GetMarkAspect(i, &value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = WatermarkListPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CUserDataFiles files;
  files.Init(FuzzPrinter::kPrinter, FuzzPrinter::kDriver, FuzzPrinter::Get(kDataFile).Handle());
  ReadMarks(files);
  LONG total = 0;
  if (files.GetTotalCount(&total) && total > 0) {
    files.SetMarkSize(total - 1, 40);
    files.CWatermarkFile::Save();
  }
  return 0;
}
