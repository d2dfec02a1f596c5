#pragma once
// What the hook learns about a job: from the spooler's job and printer
// information at its start, from every job and settings record, from the
// driver UI (pre-print status, job data, ink set) and from two registry
// values. It turns them into the job's identity, options, layout numbers,
// device data and the pre-print notices the progress meter shows.

#include "driver/spool/hook/SplJobContext.h"

// The start-of-document set-up.
void SplCaptureJobIdentity(SplJobContext* job);
// Takes a job (0x11) or settings (0x12) record (head, settings block,
// private part); the options only from the job's first record. 0 when a
// path does not fit.
int SplApplyJobSettings(SplJobContext* job, const BYTE* record, DWORD length, bool first);
// Fills an empty watermark name of the settings from the watermark list.
void SplResolveWatermark(SplJobContext* job);
// 1 when a pre-print status word was obtained and the notice flags set
// from it.
int SplGetPrePrintStatus(SplJobContext* job, const BYTE* devMode);
// The per-printer registry value "ModeControl" decides about the mode
// notice and start option 0x20.
void SplRunModeControl(SplJobContext* job, bool noticeOn, bool noticeOff);
// Shows the pre-print notices on the meter and waits until the user has
// dealt with them (or the job stops).
void SplShowPrePrintNotices(SplJobContext* job);
