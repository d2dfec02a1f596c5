#pragma once
// The job module's entry points as the driver binds them: the module's
// export "OdEnable" fills a table of seven entries in this order, and the
// driver's output stream writes every byte through DrvSplWritePrinter.

#include "platform/base/types/WinTypes.h"
#include "platform/print/engine/WinDdi.h"

enum UmdEntry : std::size_t {
  kUmdAbort = 0,
  kUmdClose = 1,
  kUmdEndDoc = 2,
  kUmdEndPage = 3,
  kUmdStartDoc = 4,
  kUmdStartPage = 5,
  kUmdWritePrinter = 6,
  kUmdEntries = 7,
};

using PFN_OdEnable = BOOL (*)(PFN* table);
using PFN_DrvSplStartDoc = void* (*)(HANDLE printer, DWORD jobId, LPCWSTR dataFile);
using PFN_DrvSplJob = BOOL (*)(void* job);
using PFN_DrvSplWritePrinter = BOOL (*)(void* job, const BYTE* bytes, DWORD length, DWORD* written);

// The driver-module key of the job module.
constexpr DWORD kModuleJob = 43;
