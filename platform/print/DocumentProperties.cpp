// DocumentProperties: the printer driver's document settings, answered by
// the driver's configuration module (the driver's pConfigFile).

#include <vector>

#include "platform/base/WideString.h"
#include "platform/base/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/ModuleLoader.h"

namespace {

using DrvDocumentPropertiesFunc = LONG (*)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

// The configuration module of the printer's driver, or an empty path.
WString ConfigModulePath(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  return info->pConfigFile ? WString(info->pConfigFile) : WString();
}

}  // namespace

LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in, DWORD mode) {
  const WString path = ConfigModulePath(printer);
  if (path.empty()) return -1;
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return -1;
  auto entry = reinterpret_cast<DrvDocumentPropertiesFunc>(GetProcAddress(module, "DrvDocumentProperties"));
  LONG result = -1;
  if (entry)
    result = entry(window, printer, deviceName, out, in, mode);
  else
    SetLastError(ERROR_PROC_NOT_FOUND);
  FreeLibrary(module);
  return result;
}
