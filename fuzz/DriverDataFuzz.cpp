// The driver data file (an INI file): the profile reader that parses it and
// the driver's lookups of its module and file keys, which copy what they
// find into fixed path buffers. The input is the data file of a printer.

#include <cstddef>
#include <cstdint>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "fuzz/FuzzPrinter.h"
#include "fuzz/FuzzSupport.h"
#include "platform/system/files/IniFile.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

// A few keys of the driver's section, by name, with buffers too small and
// just large enough.
void ProfileCalls(const WString& path) {
  const LPCWSTR section = u"User Mode Printer Driver Information";
  WCHAR small[8];
  WCHAR large[MAX_PATH];
  for (const LPCWSTR key : {u"CfgFileI", u"UIModuleI", u"ModelNameI", u"OutPutResouceNum"}) {
    GetPrivateProfileStringW(section, key, u"Error", small, 8, path.c_str());
    GetPrivateProfileStringW(section, key, u"Error", large, MAX_PATH, path.c_str());
    GetPrivateProfileIntW(section, key, 0, path.c_str());
  }
  GetPrivateProfileStringW(section, nullptr, u"", large, MAX_PATH, path.c_str());
  GetPrivateProfileStringW(nullptr, nullptr, u"", small, 8, path.c_str());
  GetPrivateProfileSectionW(section, large, MAX_PATH, path.c_str());
  GetPrivateProfileSectionNamesW(small, 8, path.c_str());
}

void DriverLookups(HANDLE printer) {
  CDriverInfo info;
  if (!info.Init(FuzzPrinter::kPrinter, FuzzPrinter::kDriver, printer)) return;
  WCHAR path[MAX_PATH];
  WORD word = 0;
  LONG number = 0;
  info.GetWatermarkFilePath(path, MAX_PATH);
  info.GetUiResModulePath(path, MAX_PATH);
  info.HasHelpFile(path, MAX_PATH);
  info.GetModelName(path, MAX_PATH);
  info.GetReservedWord(&word);
  info.GetUiModulePath(path, MAX_PATH, TRUE);
  info.GetUiModulePath(path, MAX_PATH, FALSE);
  info.GetStatusMonitorModulePath(path, MAX_PATH);
  info.GetUtilModulePath(path, MAX_PATH);
  info.GetHelperToolPath(path, MAX_PATH);
  info.GetOutputModulePath(path, MAX_PATH);
  info.GetOutputResourcePath(path, MAX_PATH);
  info.GetOutputModuleQxppPath(path, MAX_PATH);
  info.GetMwModulePath(path, MAX_PATH);
  info.GetHalftoneModulePath(path, MAX_PATH);
  info.GetWatermarkDialogModulePath(path, MAX_PATH);
  info.GetInkDispControlPath(path, MAX_PATH);
  info.GetPrePrintModulePath(path, MAX_PATH);
  info.GetBrsModulePath(path, MAX_PATH);
  info.GetPresetApiModulePath(path, MAX_PATH);
  info.GetUtilExePath(path, MAX_PATH);
  info.GetCommonResModulePath(path, MAX_PATH);
  info.GetFaceDetectModulePath(path, MAX_PATH);
  info.GetPreviewModulePath(path, MAX_PATH);
  info.GetOutputResourceNumber(&number);
  info.GetCfgFilePath(path, MAX_PATH, u"_A");
  info.GetUcfFilePath(path, MAX_PATH, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzPrinter& printer = FuzzPrinter::Get("");
  printer.WriteDataFile(data, size);
  const FuzzInputFile input(data, size, ".ini");

  CIniFile ini;
  if (ini.Load(input.Path()) == 0) {
    for (const WString& section : ini.SectionNames()) {
      ini.SectionLines(section);
      for (const WString& key : ini.KeyNames(section)) ini.Value(section, key);
    }
  }
  ProfileCalls(Utf8ToUtf16(input.Path()));
  DriverLookups(printer.Handle());
  return 0;
}
