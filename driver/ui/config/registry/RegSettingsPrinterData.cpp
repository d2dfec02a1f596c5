// The printer-data values of CRegSettings, through the spooler.

#include "driver/ui/config/registry/RegSettings.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

LONG CRegSettings::GetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD* type, void* data, DWORD size,
                                         DWORD* needed) {
  // A null pointer gives 2, the same code as a value that is absent, and the spooler is not
  // called. needed is required too, even where the caller has no use for it.
  if (!valueName || !type || !data || !needed) return ERROR_FILE_NOT_FOUND;
  return static_cast<LONG>(GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), type, static_cast<BYTE*>(data), size, needed));
}

LONG CRegSettings::SetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD type, const void* data, DWORD size) {
  // Only REG_SZ is checked here; with another type a null name or null data goes on to the
  // spooler.
  if (type == REG_SZ && (!valueName || !data)) return ERROR_FILE_NOT_FOUND;
  return static_cast<LONG>(SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), type,
                                           static_cast<BYTE*>(const_cast<void*>(data)), size));
}
