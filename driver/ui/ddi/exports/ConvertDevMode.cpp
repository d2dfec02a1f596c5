// DrvConvertDevMode: the spooler's conversion of a DEVMODE into the
// driver's, and the driver's default DEVMODE.

#include <algorithm>
#include <cstring>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/DevModeConversion.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/ddi/exports/ScopedSettings.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/WinError.h"

namespace {

// The printer name without the extension of its file-name part.
void DropLastExtension(WCHAR* name) {
  WCHAR* fileName = name;
  for (WCHAR* p = name; *p; ++p)
    if (*p == u'\\' || *p == u'/') fileName = p + 1;
  WCHAR* dot = nullptr;
  for (WCHAR* p = fileName; *p; ++p)
    if (*p == u'.') dot = p;
  if (dot) *dot = 0;
}

BOOL Convert(HANDLE printer, const DEVMODEW* in, DEVMODEW* out, LONG* size) {
  if (!in || !out || *size < static_cast<LONG>(DevModeBytesClaimed(out)) || ConvertDevModeOut(in, out) <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The settings work on a whole driver buffer made from the output, so
  // that a shorter output is never written past its own bytes.
  BYTE working[kDriverDevModeSize];
  CopyToDriverBuffer(out, working);
  const DWORD outBytes = DevModeBytesClaimed(out);
  ScopedSettings settings(CreateDriverSettings(working, printer, nullptr, nullptr));
  if (!settings) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  settings->RefreshResourceLanguage();
  std::memcpy(out, working, std::min<std::size_t>(outBytes, kDriverDevModeSize));
  *size = static_cast<LONG>(outBytes);
  return TRUE;
}

BOOL DriverDefault(HANDLE printer, LPCWSTR printerName, DEVMODEW* out, LONG* size) {
  const bool fits = out && *size >= static_cast<LONG>(kDriverDevModeSize);
  *size = kDriverDevModeSize;
  if (!fits) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(out, 0, kDriverDevModeSize);
  WCHAR driverName[MAX_PATH] = {};
  if (!GetPrinterDriverName(printer, driverName, MAX_PATH)) return FALSE;
  WCHAR name[MAX_PATH] = {};
  SafeStrCopyW(name, MAX_PATH, printerName);
  DropLastExtension(name);
  ScopedSettings settings(CreateDriverSettings(out, printer, name, driverName));
  if (!settings) return FALSE;
  settings->SetDefaults();
  return TRUE;
}

}  // namespace

BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
  return GuardExport<BOOL>(FALSE, [&]() -> BOOL {
    WCHAR name[MAX_PATH] = {};
    SafeStrCopyW(name, MAX_PATH, printerName ? printerName : u"");
    for (WCHAR* p = name; *p; ++p) {
      if (*p == u',') {
        *p = 0;
        break;
      }
    }
    ScopedPrinter printer;
    // The spooler keeps its own DEVMODE when the printer is not there.
    if (!printer.Open(name)) return TRUE;
    if (!size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    switch (mode) {
      case CDM_CONVERT: return Convert(printer.Get(), in, out, size);
      case CDM_CONVERT351: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
      case CDM_DRIVER_DEFAULT: return DriverDefault(printer.Get(), name, out, size);
      default: return FALSE;
    }
  });
}
