/*
 * Fetches variable-length spooler answers with two calls, one for the size and one for the data,
 * and wraps a printer handle so that its owner need not close it. The structures point to strings
 * inside their own block, so a caller must keep the returned LockedPtr while it reads them.
 */
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"

#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"

namespace {

template <class Query>
LockedPtr<BYTE> Ask(Query query) {
  DWORD needed = 0;
  if (query(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
  LockedPtr<BYTE> buffer = AllocLockedAs<BYTE>(needed);
  // An answer that grows between the two calls makes the second one fail and yields null; there is
  // no retry.
  if (!buffer || !query(buffer.get(), needed, &needed)) return nullptr;
  return buffer;
}

}  // namespace

LockedPtr<BYTE> GetPrinterInfoAlloc(HANDLE printer, DWORD level) {
  return Ask([&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, level, buffer, size, needed); });
}

LockedPtr<BYTE> GetPrinterDriverInfoAlloc(HANDLE printer, DWORD level) {
  return Ask([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(printer, nullptr, level, buffer, size, needed);
  });
}

BOOL GetPrinterDriverName(HANDLE printer, LPWSTR buffer, UINT capacity) {
  const LockedPtr<BYTE> info = GetPrinterDriverInfoAlloc(printer, 2);
  if (!info || !AsDriverInfo2(info)->pName) return FALSE;
  return SafeStrCopyW(buffer, capacity, AsDriverInfo2(info)->pName);
}

BOOL IsNetworkPrinter(HANDLE printer) {
  const LockedPtr<BYTE> info = GetPrinterInfoAlloc(printer, 2);
  return info && (AsPrinterInfo2(info)->Attributes & PRINTER_ATTRIBUTE_NETWORK) ? TRUE : FALSE;
}

ScopedPrinter::~ScopedPrinter() { Close(); }

void ScopedPrinter::Close() {
  if (m_printer) ClosePrinter(m_printer);
  m_printer = nullptr;
}

bool ScopedPrinter::Open(LPCWSTR name, ACCESS_MASK access) {
  // Closing first lets one object be reopened without losing the earlier handle; even a null name
  // drops the old one.
  Close();
  if (!name) return false;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  return OpenPrinterW(const_cast<LPWSTR>(name), &m_printer, access ? &defaults : nullptr) != FALSE;
}
