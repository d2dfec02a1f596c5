#include "tools/print/LabelPrint.h"

#include <vector>

#include "driver/ui/settings/DevModeFields.h"
#include "platform/base/WinError.h"
#include "platform/gdi/Gdi.h"
#include "platform/print/DevMode.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/Registry.h"

namespace {

constexpr WCHAR kClueKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE";

// The printer's own DEVMODE with the job's choices.
bool JobDevMode(HANDLE printer, const LabelPrintOptions& options, std::vector<BYTE>* devMode, std::string* error) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    *error = "cannot read the printer's settings";
    return false;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (!info->pDevMode) {
    *error = "the printer has no settings of its driver";
    return false;
  }
  *devMode = DevModeBytes(info->pDevMode);
  if (devMode->size() < kDriverDevModeSize) {
    *error = "the printer has no settings of our driver";
    return false;
  }
  CDevModeFields fields(devMode->data());
  fields.SetCopies(options.copies);
  fields.SetCollate(options.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
  fields.SetDuplex(options.twoSided || options.booklet ? DMDUP_VERTICAL : DMDUP_SIMPLEX);
  // A booklet is two-sided printing with the booklet unit flag.
  fields.SetUnitFlags(options.booklet ? (fields.GetUnitFlags() | 1) : (fields.GetUnitFlags() & ~1));
  return true;
}

// The driver's capture switch for the next job ("OdCLUE" 1 with the file).
bool AskForSpoolStream(const std::string& path, std::string* error) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kClueKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    *error = "cannot ask the driver for its spool stream";
    return false;
  }
  const WString file = Utf8ToUtf16(path);
  const DWORD one = 1;
  const bool set = RegSetValueExW(key, u"OdCLUEFILE", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                                  static_cast<DWORD>((file.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS &&
                   RegSetValueExW(key, u"OdCLUE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one)) ==
                       ERROR_SUCCESS;
  RegCloseKey(key);
  if (!set) *error = "cannot ask the driver for its spool stream";
  return set;
}

}  // namespace

bool PrintLabelJob(const LabelPrintOptions& options, const std::string& name, int pages, const PageDrawer& draw,
                   std::string* error) {
  WString printerName = options.printer;
  if (printerName.empty()) {
    WCHAR defaultName[MAX_PATH] = {};
    DWORD chars = MAX_PATH;
    if (!GetDefaultPrinterW(defaultName, &chars)) {
      *error = "there is no default printer";
      return false;
    }
    printerName = defaultName;
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName.data(), &printer, nullptr)) {
    *error = "no printer named " + Utf16ToUtf8(printerName);
    return false;
  }
  std::vector<BYTE> devMode;
  const bool settings = JobDevMode(printer, options, &devMode, error);
  ClosePrinter(printer);
  if (!settings) return false;
  if (!options.spoolStream.empty() && !AskForSpoolStream(options.spoolStream, error)) return false;
  HDC dc = CreatePrinterDC(printerName.c_str(), reinterpret_cast<const DEVMODEW*>(devMode.data()));
  if (!dc) {
    *error = "cannot print to " + Utf16ToUtf8(printerName) + " (its driver did not start)";
    return false;
  }
  const WString document = Utf8ToUtf16(name);
  DOCINFOW doc{sizeof(DOCINFOW), document.c_str(), nullptr, nullptr, 0};
  bool ok = StartDocW(dc, &doc) > 0;
  if (!ok) *error = "the printer refused the job";
  for (int page = 0; ok && page < pages; ++page) {
    ok = StartPage(dc) > 0;
    if (!ok) *error = "the printer refused page " + std::to_string(page + 1);
    if (ok) ok = draw(dc, page, error);
    if (ok && EndPage(dc) <= 0) {
      ok = false;
      *error = "the printer refused page " + std::to_string(page + 1);
    }
  }
  if (ok) {
    ok = EndDoc(dc) > 0;
    if (!ok) *error = "the job's data did not reach the printer";
  } else {
    AbortDoc(dc);
  }
  DeleteDC(dc);
  return ok;
}
