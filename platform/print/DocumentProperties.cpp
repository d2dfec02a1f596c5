// DocumentProperties: the printer driver's document settings, answered by
// the driver's configuration module (the driver's pConfigFile).

#include <vector>

#include <cstring>

#include "platform/base/CodePage.h"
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

LONG DocumentPropertiesA(HWND window, HANDLE printer, LPSTR deviceName, PDEVMODEA out, PDEVMODEA in, DWORD mode) {
  WString name = deviceName ? AnsiToWide(deviceName) : WString();
  LPWSTR wideName = deviceName ? name.data() : nullptr;
  const LONG wideSize = DocumentPropertiesW(window, printer, wideName, nullptr, nullptr, 0);
  if (wideSize <= 0) return wideSize;
  // The narrow record is the wide one less the two names' difference.
  const LONG ansiSize = wideSize - static_cast<LONG>(sizeof(DEVMODEW) - sizeof(DEVMODEA));
  if (mode == 0) return ansiSize;
  std::vector<BYTE> wideIn;
  if (in && (mode & DM_IN_BUFFER)) {
    wideIn = DevModeAnsiToWide(DevModeBytes(in));
    if (wideIn.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
  }
  std::vector<BYTE> wideOut(static_cast<std::size_t>(wideSize));
  const LONG result =
      DocumentPropertiesW(window, printer, wideName, out ? reinterpret_cast<DEVMODEW*>(wideOut.data()) : nullptr,
                          wideIn.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(wideIn.data()), mode);
  if (result < 0 || !out || !(mode & DM_OUT_BUFFER)) return result;
  const std::vector<BYTE> narrow = DevModeWideToAnsi(DevModeBytes(reinterpret_cast<const DEVMODEW*>(wideOut.data())));
  if (narrow.empty() || narrow.size() > static_cast<std::size_t>(ansiSize)) {
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  std::memcpy(out, narrow.data(), narrow.size());
  return result;
}
