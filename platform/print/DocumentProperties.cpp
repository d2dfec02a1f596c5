// DocumentProperties and DeviceCapabilities: the printer driver's document
// settings and capabilities, answered by the driver's configuration module.

#include "platform/base/WinError.h"
#include "platform/print/DriverUiModule.h"
#include "platform/print/WinSpool.h"

LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in, DWORD mode) {
  const CDriverUiModule module = CDriverUiModule::ForPrinter(printer);
  auto entry = module.Entry<PFN_DrvDocumentProperties>("DrvDocumentProperties");
  if (!entry) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return -1;
  }
  return entry(window, printer, deviceName, out, in, mode);
}

DWORD DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW* devMode) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(device), &printer, nullptr)) return kDeviceCapabilitiesError;
  DWORD answer = kDeviceCapabilitiesError;
  {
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
