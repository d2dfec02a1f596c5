// The user settings file of a printer model (saved settings and user paper
// sizes), read under a model of three saved-setting slots and four paper
// slots, then used as the driver's settings pages use it: records listed
// and copied out, looked up by name and id, a paper added, one removed and
// a setting stored, each of which writes the file again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/ui/config/files/UserDataFiles.h"
#include "fuzz/FuzzPrinter.h"
#include "fuzz/FuzzSupport.h"
#include "driver/ui/config/modeldata/ModelCapBuilder.h"

namespace {

constexpr char kDataFile[] =
    "[User Mode Printer Driver Information]\n"
    "CfgFileI=model.cfg\n"
    "UcfFileI=user.ucf\n"
    "OdAUDF0164=libpravreg.so\n"
    "ModelNameI=Fuzz Disc Printer\n";

constexpr char kModel[] =
    "model ink_word=6 ink_mask=0x3F\n"
    "count k4=3 k5=4\n"
    "inkset codes=01,02,03,04,05,06\n"
    "source number=7 max_width=2159 max_length=3556 min_width=890 min_length=1270\n"
    "source number=2 max_width=9000 max_length=9000 min_width=1 min_length=1\n"
    "paper size=9 width=2976 height=4209 sources=0x3F\n"
    "paper size=256 i16@2=7 measure=3 sources=0xF flags20=0x10 frame=1 u8@46=9\n"
    "media id=1 sources=0x3\n"
    "mode240 quality=2 media=1 sources=0x3F\n";

constexpr std::size_t kSavedRecordBytes = 2064;

// The printer, its model file and the path of its user settings file.
const std::string& UserSettingsPath() {
  static const std::string path = [] {
    const FuzzPrinter& printer = FuzzPrinter::Get(kDataFile);
    // The registry utility the driver keeps its data folder with.
    printer.AddModule("libpravreg.so");
    std::string error;
    const std::vector<std::uint8_t> model = BuildModelCapFile(kModel, &error);
    if (model.empty()) throw std::runtime_error("fuzz model: " + error);
    printer.WriteModelFile(model.data(), model.size());
    CUserDataFiles files;
    files.Init(FuzzPrinter::kPrinter, FuzzPrinter::kDriver, printer.Handle());
    WCHAR ucf[MAX_PATH] = {};
    files.BuildUcfPath(ucf, MAX_PATH);
    if (ucf[0] == 0) throw std::runtime_error("fuzz model: no user settings path");
    return Utf16ToUtf8(ucf);
  }();
  return path;
}

void ListRecords(CUserDataFiles& files) {
  LONG saved = 0, papers = 0, value = 0;
  files.GetUsedSavedCount(&saved);
  files.GetUsedPaperCount(&papers);
  WCHAR text[80];
  BYTE buffer[kSavedRecordBytes];
  for (LONG i = -1; i <= 4; ++i) {
    files.CopySavedName(i, text, 80);
    files.CopySavedName(i, text, 4);
    files.CopySavedComment(i, text, 80);
    files.CopySavedTextString1(i, text, 80);
    files.CopySavedTextString6(i, text, 3);
    files.CopySavedTime(i, buffer, 16);
    files.CopySavedDevMode(i, buffer, sizeof buffer);
    files.GetSavedId(i, &value);
    files.GetSavedPaperSize(i, &value);
    files.GetSavedSourceIndex(i, &value);
    files.TestSavedFlags428(i, 0xFFFFFFFF);
    files.CopyPaperName(i, text, 80);
    files.CopyPaperName(i, text, 2);
    files.CopyPaperExtent(i, buffer, 8);
    files.CopyPaperRecord(i, buffer, 192);
    files.GetPaperId(i, &value);
    files.GetPaperUnit(i, &value);
    files.GetPaperSourceMask(i, &value);
    files.TestPaperFlags24(i, 0xFFFFFFFF);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = UserSettingsPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CUserDataFiles files;
  files.Init(FuzzPrinter::kPrinter, FuzzPrinter::kDriver, FuzzPrinter::Get(kDataFile).Handle());
  if (!files.EnsureLoaded(2)) return 0;
  ListRecords(files);
  files.FindSavedByName(u"Labels");
  files.FindSavedById(2);
  LONG id = 0;
  files.GetPaperId(0, &id);
  files.DeletePaperById(id);
  files.AddUserPaper(u"Fuzz paper", 1200, 1200, 0, 1);
  std::vector<BYTE> record(kSavedRecordBytes, 0);
  LONG stored = 0;
  files.StoreSaved(u"Fuzz setting", u"", record.data(), &stored, 1);
  files.Reload();
  ListRecords(files);
  return 0;
}
