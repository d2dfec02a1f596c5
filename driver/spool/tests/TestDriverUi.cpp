// The tests' driver UI: the job-data exports the spooler-side hook asks by
// name, answering what the test set and logging each call.

#include <cstring>
#include <string>

#include "driver/spool/tests/TestModules.h"
#include "platform/print/DevMode.h"
#include "platform/base/types/ByteOrder.h"

namespace {

TestDriverUiLog g_log;

void Log(const std::string& event) {
  std::lock_guard guard(g_log.lock);
  g_log.events.push_back(event);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) DWORD DRVUIGetPrePrintStatus(DEVMODEW*, HANDLE) {
  Log("preprint");
  std::lock_guard guard(g_log.lock);
  return g_log.prePrintStatus;
}

__attribute__((visibility("default"))) BOOL DRVUIGetJobDataEx2(DEVMODEW*, BYTE* record, LPWSTR) {
  Log("jobdata");
  if (!record || LoadLE32(record) != 1) return 1;
  std::lock_guard guard(g_log.lock);
  StoreLE32(record + 560, g_log.jobData560);
  StoreLE32(record + 564, g_log.jobData564);
  StoreLE16(record + 568, g_log.jobData568);
  return 1;
}

__attribute__((visibility("default"))) BOOL DRVUIGetInkSet(DEVMODEW*, BYTE* inkSet, LPWSTR) {
  Log("inkset");
  if (inkSet) std::memset(inkSet, 0, 64);
  return 1;
}

__attribute__((visibility("default"))) TestDriverUiLog* TestLog() { return &g_log; }

}  // extern "C"
