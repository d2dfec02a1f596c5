#pragma once
// The job module's entry points as the graphics driver calls them:
// DrvSplStartDoc, for every flush of its stream DrvSplWritePrinter (the job
// record first), per page DrvSplStartPage, writes and DrvSplEndPage, then
// DrvSplEndDoc and DrvSplClose. OdEnable hands them over in a table of
// seven slots. Every stop of a job is a bit in its context after which all
// entry points succeed without storing anything.

#include "driver/gfx/JobModule.h"
#include "driver/spool/hook/SplJobContext.h"

extern "C" {
BOOL OdEnable(PFN* table);
void* DrvSplStartDoc(HANDLE printer, DWORD jobId, LPCWSTR dataFile);
BOOL DrvSplWritePrinter(void* job, const BYTE* buffer, DWORD length, DWORD* taken);
BOOL DrvSplStartPage(void* job);
BOOL DrvSplEndPage(void* job);
BOOL DrvSplEndDoc(void* job);
BOOL DrvSplClose(void* job);
BOOL DrvSplAbort(void* job);
}

// The work of the entry points, on the job's own type.
SplJobContext* SplStartDoc(HANDLE printer, DWORD jobId, const WString& dataFile);
BOOL SplWritePrinter(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken);
BOOL SplStartPage(SplJobContext* job);
BOOL SplEndPage(SplJobContext* job);
// False when the document's end could not be recorded or the job's pages
// left no byte for the printer (capture mode writes its own file).
bool SplEndDoc(SplJobContext* job);
void SplClose(SplJobContext* job);
// Waits for a thread of the job and forgets its handle.
void SplJoinThread(std::atomic<HANDLE>* thread);
