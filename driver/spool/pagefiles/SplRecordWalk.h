#pragma once
// The walk over the page records that the graphics driver writes: it finds
// where each record ends, so that a page is divided between files only at
// a record boundary, and refuses records that do not belong in a page.
// Records are examined in place; nothing is copied.

#include "platform/base/types/WinTypes.h"

enum SplWalkResult : int {
  kWalkRejected = 0,    // a kind or form that a page must not hold
  kWalkWhole = 1,       // a whole record was consumed
  kWalkFixedCut = 2,    // the record's fixed part is cut by the end of the buffer
  kWalkPayloadCut = 3,  // its payload goes on past the buffer (see `remaining`)
  kWalkNameCut = 4,     // an image record's file name is cut before its zero
};

// The longest fixed part of any record: it is what a cut head can need.
constexpr DWORD kWalkMaxFixed = 40;
// The longest file name (with its zero) an image record may carry.
constexpr DWORD kWalkMaxName = 260;

// Walks the one record at `record`. Results 2 to 4 consume everything
// available; `remaining` is the rest of a cut payload (result 3) and
// `nameSeen` the bytes of a cut file name seen so far (result 4).
SplWalkResult SplParseRecords(const BYTE* record, DWORD available, DWORD* consumed, DWORD* remaining,
                              DWORD* nameSeen);

// An image record's file name went on past a buffer: `seen` name bytes
// (without zero) came before this buffer. Looks for the zero in `bytes`;
// when found, `used` is the bytes up to and including it and `padding`
// the bytes that bring the name to a multiple of 4. False while the zero
// is still missing (`used` = length) or the name grew too long (`used` =
// 0, then the page must fail).
bool SplContinueName(DWORD seen, const BYTE* bytes, DWORD length, DWORD* used, DWORD* padding);
