// The exports of libpravspl.so. None lets an exception out: each answers
// its failure value instead.

#include <exception>

#include "driver/gfx/JobModule.h"
#include "driver/spool/hook/SplEntryPoints.h"
#include "platform/system/modules/ModuleOrdinals.h"

// The numbers follow the names' alphabetical order. A number must stay with its name, because a
// caller may bind by number alone.
KAVELO_MODULE_ORDINALS({1, "DrvSplAbort"}, {2, "DrvSplClose"}, {3, "DrvSplEndDoc"}, {4, "DrvSplEndPage"},
                       {5, "DrvSplStartDoc"}, {6, "DrvSplStartPage"}, {7, "DrvSplWritePrinter"}, {8, "OdEnable"});

namespace {

// Result is named at each call, so the body's value and the failure value convert to one type. The
// exception itself is dropped and nothing is recorded in the job.
template <class Result, class Body>
Result Guard(Result failure, Body body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

SplJobContext* Job(void* job) { return static_cast<SplJobContext*>(job); }

}  // namespace

extern "C" {

// Entries are stored by slot number, so the caller's table must reach the highest slot used here.
// A null table still answers TRUE.
__attribute__((visibility("default"))) BOOL OdEnable(PFN* table) {
  if (!table) return TRUE;
  const std::pair<UmdEntry, PFN> entries[] = {
      {kUmdAbort, reinterpret_cast<PFN>(&DrvSplAbort)},
      {kUmdClose, reinterpret_cast<PFN>(&DrvSplClose)},
      {kUmdEndDoc, reinterpret_cast<PFN>(&DrvSplEndDoc)},
      {kUmdEndPage, reinterpret_cast<PFN>(&DrvSplEndPage)},
      {kUmdStartDoc, reinterpret_cast<PFN>(&DrvSplStartDoc)},
      {kUmdStartPage, reinterpret_cast<PFN>(&DrvSplStartPage)},
      {kUmdWritePrinter, reinterpret_cast<PFN>(&DrvSplWritePrinter)},
  };
  for (const auto& [slot, entry] : entries) table[slot] = entry;
  return TRUE;
}

__attribute__((visibility("default"))) void* DrvSplStartDoc(HANDLE printer, DWORD jobId, LPCWSTR dataFile) {
  // A null name becomes an empty string inside the guard, so a failed string allocation also ends
  // as a null job.
  return Guard<void*>(nullptr, [&]() -> void* { return SplStartDoc(printer, jobId, dataFile ? dataFile : u""); });
}

__attribute__((visibility("default"))) BOOL DrvSplWritePrinter(void* job, const BYTE* buffer, DWORD length,
                                                              DWORD* taken) {
  // Cleared before the guard, so a call that throws early reports no bytes taken.
  if (taken) *taken = 0;
  return Guard<BOOL>(FALSE, [&] { return SplWritePrinter(Job(job), buffer, length, taken); });
}

__attribute__((visibility("default"))) BOOL DrvSplStartPage(void* job) {
  return Guard<BOOL>(FALSE, [&] { return SplStartPage(Job(job)); });
}

__attribute__((visibility("default"))) BOOL DrvSplEndPage(void* job) {
  return Guard<BOOL>(FALSE, [&] { return SplEndPage(Job(job)); });
}

__attribute__((visibility("default"))) BOOL DrvSplEndDoc(void* job) {
  return Guard<BOOL>(FALSE, [&] { return SplEndDoc(Job(job)) ? TRUE : FALSE; });
}

__attribute__((visibility("default"))) BOOL DrvSplClose(void* job) {
  // TRUE is also the failure value here: closing reports success even when SplClose throws.
  return Guard<BOOL>(TRUE, [&] {
    SplClose(Job(job));
    return TRUE;
  });
}

__attribute__((visibility("default"))) BOOL DrvSplAbort(void* job) {
  // Abort only gives up the job lock. It neither stops nor frees the job.
  if (job) SplLeaveJobLock(Job(job));
  return TRUE;
}

}  // extern "C"
