#pragma once
// The table of open printer handles. A handle remembers the printer it was
// opened on (none for the local print server), the rights it was granted
// and the defaults it was opened with, for the job calls to come.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct PrinterHandleState {
  bool server = false;
  WString printer;
  ACCESS_MASK access = 0;
  WString datatype;
  std::vector<BYTE> devMode;  // DEVMODEW record, or empty
};

class CPrinterHandles {
 public:
  static CPrinterHandles& Instance();
  HANDLE Add(PrinterHandleState state);
  bool Lookup(HANDLE handle, PrinterHandleState* state);
  // A renamed printer: every handle on the old name follows it.
  void Rename(WStringView from, WStringView to);
  bool Remove(HANDLE handle);

 private:
  std::mutex m_lock;
  std::unordered_map<HANDLE, std::unique_ptr<PrinterHandleState>> m_handles;
};
