#pragma once
// The job's monitor thread: it drives the progress meter with the job's
// identity and progress, and turns the meter's replies and the spooler's
// pause into pause, resume and cancel of the job. The page counters that
// the worker and the sheet code write are here too.

#include "driver/spool/hook/SplJobContext.h"

DWORD SplJobMonitorThread(void* job);
int SplUpdatePageProgress(SplJobContext* job);
