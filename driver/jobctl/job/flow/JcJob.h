#pragma once
// The job entry points of job control, behind the library's exports
// JCStartDoc, JCSendPage, JCEndDoc and JCAbortDoc: a job starts with its
// settings, receives its logical pages one by one, groups them onto sheets
// (two-up, four-up, poster tiles) and prints each sheet as it fills.

#include "platform/base/types/WinTypes.h"

struct JcJobContext;
struct JobStatusHandle;
struct OutputStream;

// The most private settings a JobSettingsBlock carries after its first
// 1224 bytes (the block is 2396 bytes).
constexpr DWORD kJcMaxPrivateLength = 1172;

// Starts a job; null when the settings are missing or malformed, or a
// module the job needs cannot be had. `engineResources` is the module whose
// resources hold the correction engine's grain textures; the job owns it
// from here on (also when the start fails).
JcJobContext* JcStartDoc(const BYTE* settings, const BYTE* devMode, OutputStream* stream, JobStatusHandle* status,
                         DWORD options, HMODULE engineResources);
// 1 success, 0 when a sheet failed; 1 without a job.
LONG JcSendPage(JcJobContext* job, LPCWSTR pageFile, LONG lastPart, DWORD printMask, const BYTE* jobIdentity);
// Prints the pending N-up sheet and ends the job; its answer is the sheet's.
LONG JcEndDoc(JcJobContext* job);
// Ends the job printing nothing more: pages of an incomplete sheet are
// dropped. 1.
LONG JcAbortDoc(JcJobContext* job);
// Prints a partly filled N-up sheet; 1 when there is none.
int JcFlushPendingSheet(JcJobContext* job);
// 1 banding, 0 whole-page memory (the driver's "PMFlag" value asks for it).
int JcReadPmFlag(JcJobContext* job);
