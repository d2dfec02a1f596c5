#pragma once
// The job calls of the printer layer: a handle opened with OpenPrinter
// starts a document (one job at a time per handle), writes its data page
// by page, and ends it; the job's data collects in its spool file and goes
// to the printer's port (or the document's output file) when the document
// ends, unless the job is paused then. GetJob and SetJob read and steer
// any job of the printer: its status bits, document, priority, and the
// commands pause, resume, cancel, restart and delete; "sent to printer"
// marks a job whose data reached the printer by another way than its port
// (JOB_STATUS_COMPLETE): at its end it is recorded as printed and nothing of
// it goes to the port, which keeps what it had.
//
// Failures set the last error: ERROR_INVALID_HANDLE (not a printer handle),
// ERROR_SPL_NO_STARTDOC (no document started on the handle),
// ERROR_INVALID_PRINTER_STATE (a document already started),
// ERROR_PRINT_CANCELLED (the job was cancelled while it was written),
// ERROR_INVALID_PARAMETER (no such job), ERROR_INVALID_LEVEL. A failure of
// the files beneath also names where it happened (GetLastErrorPlace): the
// spool folder for data that could not be stored, the port or output file
// for data that could not be delivered.

#include "platform/base/types/WinTypes.h"
#include "platform/print/JobInfo.h"

// Level 1; answers the job id, or 0.
DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo);
BOOL StartPagePrinter(HANDLE printer);
BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD bytes, LPDWORD written);
BOOL EndPagePrinter(HANDLE printer);
// Sends the job on; FALSE (the job stays queued with JOB_STATUS_ERROR) when
// its data could not be delivered, and FALSE with ERROR_PRINT_CANCELLED for
// a job cancelled while it waited for its port or was sent, with how much
// of it the port had taken as the error's place (none: no place). A job some of whose data could not be
// stored (a WritePrinter that failed) is cut: it is dropped, never sent,
// and EndDocPrinter fails with that write's error and place.
BOOL EndDocPrinter(HANDLE printer);
// Drops the handle's job and its data.
BOOL AbortPrinter(HANDLE printer);

// Levels 1 and 2.
BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes);
// Level 0 with a command, or level 1 or 2 (document, priority, the status
// bits of kJobReportableStatus and the status text) with command 0.
BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE info, DWORD command);

// ClosePrinter ends a document the handle left open, so no job stays
// half-written in the queue.
void EndJobOfClosedHandle(HANDLE printer);
