#include "driver/ui/settings/PrinterInfo2.h"

#include <new>

#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"

namespace {

// Room for the record, a driver DEVMODE and its strings: one call to the
// spooler almost always does, where asking for the size first always
// takes two.
constexpr DWORD kFirstGuess = 4096;
// The size can grow between two calls when another process stores new
// settings; a few tries are enough.
constexpr int kAttempts = 3;

}  // namespace

std::vector<BYTE> ReadPrinterInfo2(HANDLE printer) {
  std::vector<BYTE> buffer;
  DWORD size = kFirstGuess;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
      return {};
    }
    DWORD needed = 0;
    if (GetPrinterW(printer, 2, buffer.data(), size, &needed)) return buffer;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= size) return {};
    size = needed;
  }
  return {};
}
