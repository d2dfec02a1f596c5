#pragma once
// A printer of the test driver for the entry-point tests: the settings
// tests' machine with the shipped D1 model (or a model source), the test
// resource modules beside the data file, and helpers for DEVMODEs and the
// driver's registry values.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "platform/base/types/ByteOrder.h"

using Bytes = std::vector<BYTE>;

class DdiTestPrinter : public SettingsTestPrinter {
 public:
  explicit DdiTestPrinter(const std::string& extraData = "", const std::string& modelSource = "")
      : SettingsTestPrinter(SettingsTestPrinter::DataFile(extraData), Model(modelSource)) {}

  // The printer's settings as a driver DEVMODE (1016 bytes).
  Bytes DevMode() {
    SettingsPtr settings = Create();
    EXPECT_TRUE(settings);
    if (!settings) return Bytes(kDriverDevModeSize, 0);
    const auto* bytes = reinterpret_cast<const BYTE*>(settings->GetDevMode());
    return Bytes(bytes, bytes + kDriverDevModeSize);
  }

  // A registry value of the driver by id, as a 32-bit number; -99 when it
  // cannot be read.
  LONG Dword(DWORD id) {
    SettingsPtr settings = Create();
    BYTE bytes[4] = {};
    DWORD size = 4;
    return settings && GetRegistryValueById(settings.get(), nullptr, nullptr, id, bytes, &size, 0)
               ? static_cast<LONG>(LoadLE32(bytes))
               : -99;
  }
  bool HasValue(DWORD id) {
    SettingsPtr settings = Create();
    BYTE bytes[520] = {};
    DWORD size = sizeof bytes;
    return settings && GetRegistryValueById(settings.get(), nullptr, nullptr, id, bytes, &size, 0);
  }
  void SetValue(DWORD id, DWORD type, const void* data, DWORD size) {
    SettingsPtr settings = Create();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(SetRegistryValueById(settings.get(), nullptr, nullptr, id, type, data, size, 0));
  }
  // Printer data as text; empty when missing.
  std::u16string PrinterData(const char16_t* name) {
    WCHAR text[260] = {};
    DWORD type = 0, needed = 0;
    GetPrinterDataW(Handle(), const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(text), sizeof text - 2, &needed);
    return text;
  }

 private:
  static std::vector<std::uint8_t> Model(const std::string& source) {
    if (source.empty()) return BuiltModel("discjet-d1");
    std::string error;
    std::vector<std::uint8_t> bytes = BuildModelCapFile(source, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
  }
};

// A small model of the given model-block fields and source fields.
inline std::string TestModel(const std::string& modelFields, const std::string& sourceFields = "",
                             const std::string& paperFields = "",
                             const std::string& frame = "left=42 top=42 right=42 bottom=198") {
  return "model ink_word=6 ink_mask=0x3F value12=0x0780AF1F job_main=1 job_media=2 " + modelFields +
         "\ncount k4=1 k5=2\ninkset codes=01,02,03,04,05,06\nsource number=7 print_width=3060 " + sourceFields +
         "\npaper size=9 width=2976 height=4209 sources=0x3 measure=1 frame=0 frame2=1 job_frame=0 " + paperFields +
         "\npaper size=256 measure=3 sources=0x3 frame=0 frame2=0 job_frame=0"
         "\nframe " + frame + "\nframe left=0 top=0 right=0 bottom=0"
         "\nquality code=2\nmedia id=1 code=0 sources=0x3\n"
         "mode240 quality=2 quality_row=0 media=1 sources=0x3 colours=3 quality_colour=2 quality_mono=2 "
         "quality_third=2 res_x=360 res_y=360\n"
         "mode group=1 code=0 preset=2 quality=2 media=1 colour=1 sources=0x3 kind=0 flags108=128\n";
}

inline DEVMODEW* AsDevMode(Bytes& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

// The fields of a driver DEVMODE the job-data and job-record tests set:
// the page as printed at a resolution, and the words the geometry reads.
struct PageFields {
  LONG resolution = 720;
  LONG resolutionDown = 0;  // down the sheet; 0: the same as across
  LONG width = 5952;  // A4 at 720 dpi
  LONG height = 8418;
  SHORT orientation = 1;
  DWORD edges = 0;       // borderless-edge word (468)
  DWORD jobFlags = 0;    // job flags (456)
  DWORD extraFlags = 0;  // extra flags (472)
  WORD word478 = 0;
  WORD outputPaper = 9;
};

inline void SetPage(Bytes* dm, const PageFields& page) {
  BYTE* d = dm->data();
  AsDevMode(*dm)->dmOrientation = page.orientation;
  const LONG down = page.resolutionDown ? page.resolutionDown : page.resolution;
  for (std::size_t at : {784, 800}) StoreLE32(d + at, static_cast<DWORD>(page.resolution));
  for (std::size_t at : {788, 804}) StoreLE32(d + at, static_cast<DWORD>(down));
  StoreLE32(d + 808, static_cast<DWORD>(page.width));
  StoreLE32(d + 812, static_cast<DWORD>(page.height));
  std::memset(d + 816, 0, 32);  // page and image margins
  StoreLE32(d + 468, page.edges);
  StoreLE32(d + 456, page.jobFlags);
  StoreLE32(d + 472, page.extraFlags);
  StoreLE16(d + 478, page.word478);
  StoreLE16(d + 778, page.outputPaper);
  StoreLE32(d + 888, 0);  // no scaling
  StoreLE32(d + 884, 0);  // printable-area options
}
