// DocumentProperties and DeviceCapabilities: the printer driver's document
// settings and capabilities, answered by the driver's configuration module.

#include <cstring>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/DriverUiModule.h"
#include "platform/print/WinSpool.h"

// Passes the call to the driver's own entry point and returns its answer unchanged. The module
// object is a local, so it outlives the call into the driver. Without the entry the result is -1.
LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in, DWORD mode) {
  const CDriverUiModule module = CDriverUiModule::ForPrinter(printer);
  auto entry = module.Entry<PFN_DrvDocumentProperties>("DrvDocumentProperties");
  if (!entry) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return -1;
  }
  return entry(window, printer, deviceName, out, in, mode);
}

// Opens the printer by name for the length of one query; the unnamed second parameter is ignored.
// The error value stands unless the driver answers.
DWORD DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW* devMode) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(device), &printer, nullptr)) return kDeviceCapabilitiesError;
  DWORD answer = kDeviceCapabilitiesError;
  {
    // The inner block destroys the module object before the printer handle it was made from is
    // closed.
    const CDriverUiModule module = CDriverUiModule::ForPrinter(printer);
    if (auto entry = module.Entry<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities")) {
      answer = entry(printer, const_cast<LPWSTR>(device), capability, output, const_cast<DEVMODEW*>(devMode));
    } else {
      SetLastError(ERROR_PROC_NOT_FOUND);
    }
  }
  ClosePrinter(printer);
  return answer;
}

LONG DocumentPropertiesA(HWND window, HANDLE printer, LPSTR deviceName, PDEVMODEA out, PDEVMODEA in, DWORD mode) {
  WString name = deviceName ? AnsiToWide(deviceName) : WString();
  LPWSTR wideName = deviceName ? name.data() : nullptr;
  // Mode 0 with no buffers asks the driver for the size of its wide record, driver part included.
  const LONG wideSize = DocumentPropertiesW(window, printer, wideName, nullptr, nullptr, 0);
  if (wideSize <= 0) return wideSize;
  // The narrow record is the wide one less the two names' difference.
  const LONG ansiSize = wideSize - static_cast<LONG>(sizeof(DEVMODEW) - sizeof(DEVMODEA));
  if (mode == 0) return ansiSize;
  std::vector<BYTE> wideIn;
  // Without DM_IN_BUFFER the caller's record is not read, and the driver gets null for it.
  if (in && (mode & DM_IN_BUFFER)) {
    wideIn = DevModeAnsiToWide(DevModeBytes(in));
    if (wideIn.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
  }
  // The driver writes its wide record here, because the caller's buffer is sized for the smaller
  // narrow one.
  std::vector<BYTE> wideOut(static_cast<std::size_t>(wideSize));
  const LONG result =
      DocumentPropertiesW(window, printer, wideName, out ? reinterpret_cast<DEVMODEW*>(wideOut.data()) : nullptr,
                          wideIn.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(wideIn.data()), mode);
  if (result < 0 || !out || !(mode & DM_OUT_BUFFER)) return result;
  const std::vector<BYTE> narrow = DevModeWideToAnsi(DevModeBytes(reinterpret_cast<const DEVMODEW*>(wideOut.data())));
  // The caller was told ansiSize by the mode 0 call, so a longer record must not be copied out.
  if (narrow.empty() || narrow.size() > static_cast<std::size_t>(ansiSize)) {
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  std::memcpy(out, narrow.data(), narrow.size());
  return result;
}
