#pragma once
// The spooler's information about a printer as the driver's entry points
// read it: each answer in a locked zero-filled block of its own (size asked
// first), the driver name, the network attribute, and a printer handle
// that closes itself.

#include "driver/ui/ddi/jobrecords/LockedMemory.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/PrinterInfo.h"

// GetPrinterW's answer at a level, or null: a size query that fails with
// anything but ERROR_INSUFFICIENT_BUFFER, no memory or a failing second
// call.
LockedPtr<BYTE> GetPrinterInfoAlloc(HANDLE printer, DWORD level);
// GetPrinterDriverW's answer at a level for the current environment, or null.
LockedPtr<BYTE> GetPrinterDriverInfoAlloc(HANDLE printer, DWORD level);

inline const PRINTER_INFO_2W* AsPrinterInfo2(const LockedPtr<BYTE>& info) {
  return reinterpret_cast<const PRINTER_INFO_2W*>(info.get());
}
inline const DRIVER_INFO_2W* AsDriverInfo2(const LockedPtr<BYTE>& info) {
  return reinterpret_cast<const DRIVER_INFO_2W*>(info.get());
}

// 1 with the DRIVER_INFO_2 name copied (bounded), 0 on failure.
BOOL GetPrinterDriverName(HANDLE printer, LPWSTR buffer, UINT capacity);
// 1 when PRINTER_INFO_2 has PRINTER_ATTRIBUTE_NETWORK.
BOOL IsNetworkPrinter(HANDLE printer);

// A printer opened by name (with the access asked, or no defaults), closed
// when the object goes.
class ScopedPrinter {
 public:
  ScopedPrinter() = default;
  ~ScopedPrinter();
  ScopedPrinter(const ScopedPrinter&) = delete;
  ScopedPrinter& operator=(const ScopedPrinter&) = delete;
  // access 0: no defaults.
  bool Open(LPCWSTR name, ACCESS_MASK access = 0);
  void Close();
  HANDLE Get() const { return m_printer; }

 private:
  HANDLE m_printer = nullptr;
};
