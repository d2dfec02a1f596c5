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

// The work of the entry points, on the job's own type. What the graphics
// driver hands over is stored whole or the job fails: a failed store keeps
// its reason for the job (SplRecordFailure, with the temp folder as its
// place when a file failed) and stops it, since a page cut short must not
// print. A job that cannot start is null; when the driver data file's key
// for the registry utility names no module the hook can bind, the last
// error says why with that value as its place (GetLastErrorFileValue); a
// data file or a module the system cannot read or load has the failure's
// own place ("cannot read FILE: Too many open files", "PATH: cannot open
// shared object file: Too many open files").
SplJobContext* SplStartDoc(HANDLE printer, DWORD jobId, const WString& dataFile);
BOOL SplWritePrinter(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken);
BOOL SplStartPage(SplJobContext* job);
BOOL SplEndPage(SplJobContext* job);
// False, with the last error and its place set, when the job failed or
// was cancelled (SplJobFailure), its document's end could not be recorded,
// or its pages left no byte for the printer (capture mode writes its own
// file).
bool SplEndDoc(SplJobContext* job);
void SplClose(SplJobContext* job);
// Waits for the job's worker, wakes the monitor and waits for it, and only
// then lets go of both handles: the monitor reads the worker's handle
// until its own end.
void SplJoinJobThreads(SplJobContext* job);
// The result of a store on the spooler thread: a failure is kept for the
// job (the error the store left, ERROR_INVALID_DATA when it left none),
// stops it and is the last error.
BOOL SplStoreResult(SplJobContext* job, BOOL stored);
// Sets the job's failure as the last error, with its place; false when
// the job has none.
bool SplTellFailure(SplJobContext* job);
