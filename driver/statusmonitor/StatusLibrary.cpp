// libpravmon.so: the status monitor's status library and its status API.
//
//   int PrGetPrinterStatus(const char* printer, HGLOBAL* reply)
//       The printer's status reply in a fixed global-memory block (its
//       handle is its address; the caller frees it with GlobalFree) and
//       its length; 0 when the printer gives none.
//   int QbInitialize(void), void QbRelease(void)
//       Begin and end a use of the status API; QbInitialize answers 0.
//   int QbGetLocal(const char* printer)
//       0 when the monitor serves the printer (its port is a file, which
//       answers through its simulator while the simulator's state file is
//       there), 1 for a printer that is not installed, 2 for one on
//       another kind of port.
//
// Printer names are in the ANSI code page. A printer answers through the
// printer simulator of its port file (PrinterSimulator.h). Every reply it
// gives is also kept as the driver's stored reply (StoredStatusReply.h),
// so that the driver's pages show what the monitor last read, whoever
// asked; a reply that cannot be kept is handed out all the same.

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "driver/statusmonitor/PrinterSimulator.h"
#include "driver/statusmonitor/StoredStatusReply.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"

namespace {

// Whether a port is a file the printer's data goes to (the ports the
// simulator answers for).
bool IsFilePort(const std::string& port) {
  std::vector<std::pair<WString, WString>> ports;
  CPrinterStore::Ports(&ports);
  for (const auto& [name, monitor] : ports)
    if (name == Utf8ToUtf16(port)) return WStrEqualI(monitor, kLocalPortMonitor);
  return false;
}

struct InstalledPrinter {
  WString name;
  WString driver;
  std::string port;
};

// An installed printer by name; false when it is not installed.
bool FindPrinter(const char* printerName, InstalledPrinter* found) {
  HANDLE printer = nullptr;
  if (!printerName || !OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr)) return false;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1, 0);
  const bool ok = needed && GetPrinterW(printer, 2, info.data(), needed, &needed);
  ClosePrinter(printer);
  if (!ok) return false;
  const auto* two = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  found->name = two->pPrinterName ? two->pPrinterName : WString();
  found->driver = two->pDriverName ? two->pDriverName : WString();
  found->port = two->pPortName ? Utf16ToUtf8(two->pPortName) : std::string();
  return true;
}

std::mutex g_lock;
int g_users = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int PrGetPrinterStatus(const char* printerName, HGLOBAL* reply) {
  if (!reply) return 0;
  *reply = nullptr;
  InstalledPrinter printer;
  SimulatedPrinter state;
  if (!FindPrinter(printerName, &printer) || printer.port.empty() ||
      !LoadSimulatedPrinter(SimulatorStatePath(printer.port), &state, nullptr))
    return 0;
  const std::string bytes = BuildStatusReply(state);
  std::string notKept;
  StoreStatusReply(printer.driver, printer.name, &bytes, &notKept);
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
  if (!block) return 0;
  std::memcpy(block, bytes.data(), bytes.size());
  *reply = block;
  return static_cast<int>(bytes.size());
}

__attribute__((visibility("default"))) int QbInitialize() {
  std::lock_guard lock(g_lock);
  ++g_users;
  return 0;
}

__attribute__((visibility("default"))) void QbRelease() {
  std::lock_guard lock(g_lock);
  if (g_users > 0) --g_users;
}

__attribute__((visibility("default"))) int QbGetLocal(const char* printerName) {
  InstalledPrinter printer;
  if (!FindPrinter(printerName, &printer)) return 1;
  return IsFilePort(printer.port) ? 0 : 2;
}
}
