/*
 * Asks the spooler for printer and driver details and opens printers with full access. The queries
 * share one pattern: a first call learns the size, a second fills a buffer, and one string is
 * copied out. The output string is written only on success.
 */
#include "driver/ui/config/driverinfo/PrinterDriverQuery.h"

#include <new>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"

namespace {

// GetPrinterDriverW level 2: the size first, then a zero-filled buffer.
bool QueryLevel2(HANDLE printer, LPWSTR DRIVER_INFO_2W::*field, WString* out) {
  if (!printer) return false;
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; what matters is the size it leaves in needed.
  // A size of 0 means there is nothing to fetch.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> buffer;
  try {
    buffer.assign(needed, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  // The text lies inside the buffer, so it has to be copied before the buffer is freed. A null
  // pointer gives an empty string.
  const LPWSTR text = info->*field;
  *out = text ? WString(text) : WString();
  return true;
}

}  // namespace

bool QueryDriverDataFile(HANDLE printer, WString* path) { return QueryLevel2(printer, &DRIVER_INFO_2W::pDataFile, path); }
bool QueryDriverMainFile(HANDLE printer, WString* path) { return QueryLevel2(printer, &DRIVER_INFO_2W::pDriverPath, path); }
bool QueryDriverName(HANDLE printer, WString* name) { return QueryLevel2(printer, &DRIVER_INFO_2W::pName, name); }

bool QueryPrinterName(HANDLE printer, WString* name) {
  if (!printer) return false;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> buffer;
  try {
    buffer.assign(needed, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  const LPWSTR text = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pPrinterName;
  *name = text ? WString(text) : WString();
  return true;
}

BOOL OpenPrinterWithDefaults(LPCWSTR printerName, HANDLE* printer) {
  PRINTER_DEFAULTSW defaults{};
  defaults.DesiredAccess = PRINTER_ALL_ACCESS;
  return OpenPrinterW(const_cast<LPWSTR>(printerName), printer, &defaults);
}
