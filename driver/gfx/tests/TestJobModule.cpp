// The tests' own job module: bound by the driver like the real one (its
// data file's "UMDModule" names it, "OdEnable" fills the entry table), it
// keeps what it is given for the tests to read and passes the stream on to
// the printer's job, whose port receives it. Tests steer it through
// TestJobModuleControl and read it through TestJobModuleLog.

#include <cstring>
#include <string>
#include <vector>

#include "driver/gfx/tests/TestJobModule.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobs.h"

namespace {

TestJobLog g_log;

// A job of the printer: its own, or the document a printer context
// already started on the handle.
struct Job {
  HANDLE printer;
  DWORD id;
  bool owned;
};

BOOL Abort(void* job) {
  g_log.events.push_back("abort");
  return job != nullptr;
}

BOOL Close(void* job) {
  g_log.events.push_back("close");
  delete static_cast<Job*>(job);
  return TRUE;
}

BOOL EndDoc(void* job) {
  g_log.events.push_back("enddoc");
  Job* open = static_cast<Job*>(job);
  return open->owned ? EndDocPrinter(open->printer) : TRUE;
}

BOOL EndPage(void* job) {
  g_log.events.push_back("endpage");
  if (g_log.refusePageEnd) return FALSE;
  Job* open = static_cast<Job*>(job);
  return open->owned ? EndPagePrinter(open->printer) : TRUE;
}

void* StartDoc(HANDLE printer, DWORD id, LPCWSTR) {
  g_log.events.push_back("startdoc");
  if (g_log.refuseJob) return nullptr;
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"test job"), nullptr, nullptr};
  const bool owned = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)) != 0;
  if (!owned && GetLastError() != ERROR_INVALID_PRINTER_STATE) return nullptr;
  g_log.jobsOpened += 1;
  return new Job{printer, id, owned};
}

BOOL StartPage(void* job) {
  g_log.events.push_back("startpage");
  Job* open = static_cast<Job*>(job);
  return open->owned ? StartPagePrinter(open->printer) : TRUE;
}

BOOL Write(void* job, const BYTE* bytes, DWORD length, DWORD* written) {
  g_log.writes.emplace_back(bytes, bytes + length);
  if (g_log.failWritesAfter >= 0 && static_cast<long>(g_log.writes.size()) > g_log.failWritesAfter) return FALSE;
  g_log.stream.insert(g_log.stream.end(), bytes, bytes + length);
  DWORD put = 0;
  if (!WritePrinter(static_cast<Job*>(job)->printer, const_cast<BYTE*>(bytes), length, &put)) return FALSE;
  *written = put;
  return TRUE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL OdEnable(PFN* table) {
  table[kUmdAbort] = reinterpret_cast<PFN>(&Abort);
  table[kUmdClose] = reinterpret_cast<PFN>(&Close);
  table[kUmdEndDoc] = reinterpret_cast<PFN>(&EndDoc);
  table[kUmdEndPage] = reinterpret_cast<PFN>(&EndPage);
  table[kUmdStartDoc] = reinterpret_cast<PFN>(&StartDoc);
  table[kUmdStartPage] = reinterpret_cast<PFN>(&StartPage);
  table[kUmdWritePrinter] = reinterpret_cast<PFN>(&Write);
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) TestJobLog* TestJobModuleLog() { return &g_log; }
