#pragma once
// Captured printer data: the first copy of a sheet is rendered once and the
// printer data it made is kept in a capture chain; every further copy sends
// that data again instead of rendering anew, following pause and cancel at
// the break points the output path marked.
//
// A capture file: a 556-byte head (magic, the sheet's print mask, the full
// path of the next file of the chain), then records: a marker (u16 0, u16
// type) or a chunk (u16 head: bit 15 a break flag, bits 0..14 the length;
// then that many data bytes). A chunk's type is that of the marker before it.

#include <cstddef>

#include "driver/spool/hook/SplJobContext.h"
#include "driver/spool/pagefiles/SplRecords.h"

struct SplReplayState;

struct CaptureFileHeader {
  BYTE magic[32];
  BYTE printMask[4];
  BYTE nextPath[520];
};
static_assert(sizeof(CaptureFileHeader) == 556);
static_assert(offsetof(CaptureFileHeader, nextPath) == 36);

// Marker types the replay acts on.
constexpr WORD kCaptureJobEnd = 1;
constexpr WORD kCaptureDataEnd = 2;
constexpr WORD kCapturePageStart = 3;
constexpr WORD kCapturePageEnd = 4;
constexpr WORD kCaptureJobStart = 9;

// Replays one sheet's chain into the job's stream: 0 failure, 1 replayed,
// 2 ended cancelled before a page began, 3 ended at the end of the job.
int SplReplayCapture(SplJobContext* job, const WString& firstPath, SplReplayState* state);
// Ends the first collated copy into the capture of its last sheet, keeping
// what job control wrote at its end as the worker's trailer.
bool SplCloseFirstCopy(SplJobContext* job, SplReplayState* state);
