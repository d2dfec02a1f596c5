#pragma once
// The progress meter module (libpravmeter.so, driver module key
// "ProgressMeterI"): the spooler-side hook binds it by ordinal and tells it
// about one job at a time. With a display it shows the job in a window of
// its own program (kavelo-progress, beside the module), whose Pause, Resume
// and Cancel buttons and notice confirmations come back as the meter's
// replies; the window belongs to the window of the process that prints, and
// stays above it. Told the print system's job (opened in mode 2), the
// window's Cancel also cancels that job in the print system, which ends it
// wherever it is, also once the driver has handed it on (it may wait for
// its port, or be on its way there). Without a display the meter keeps the items and answers
// that nothing is pending, so a job never waits for a window nobody sees.
// Closing the meter ends the window's input and never waits for the window
// to go; after a job that ended early it first waits until the window shows
// so (a bounded while), so that the message the program that prints shows
// next comes above it.
//
//   51 open a meter     2 close it       100 open a job    101 close it
//  200 set an item    201 show an item  202 read an item

#include "platform/base/types/WinTypes.h"

extern "C" {
void* MeterOpen(LPCWSTR printer, LPCWSTR port, DWORD mode, const DWORD* jobId);
void MeterClose(void* meter);
DWORD MeterOpenJob(void* meter, DWORD kind, const void* identity);
void MeterCloseJob(void* meter, DWORD job);
void MeterSetItem(void* meter, DWORD job, DWORD item, const void* value, DWORD extra);
DWORD MeterShowItem(void* meter, DWORD job, DWORD item, DWORD show);
DWORD MeterReadItem(void* meter, DWORD job, DWORD item, DWORD* value, DWORD size, DWORD* got);
}

// The window program's name.
constexpr char kProgressWindowProgram[] = "kavelo-progress";
