#pragma once
// The printing-information record: orientation, the paper geometry of the
// current settings in device units, a few flags, the model name and the
// printer id, in the ANSI form (960 bytes) and the wide form (1,848 bytes).
// Pairs are (vertical, horizontal).

#include <cstddef>

#include "platform/base/types/WinTypes.h"

// The first 60 bytes, the same in both forms.
struct TvqPrintingHead {
  LONG orientation;     // 0: item 7, -1 when none
  LONG physical[2];     // 4: O1
  LONG printable[2];    // 12: O2
  LONG logical[2];      // 20: O3
  LONG paperPixels[2];  // 28: O4
  LONG device[2];       // 36: O5
  WORD originX;         // 44: low 16 bits of O6's horizontal value
  WORD originY;         // 46: low 16 bits of O6's vertical value
  WORD cut1;            // 48: O8
  WORD cut2;            // 50: O9
  LONG item12Is3;       // 52
  LONG sourceBit1;      // 56
};
static_assert(sizeof(TvqPrintingHead) == 60);

// Bytes 828 to 851 of the ANSI form, 1596 to 1619 of the wide form.
struct TvqPrintingTail {
  LONG media;           // item 9, -1 when none
  LONG specialArea[2];  // O7
  LONG item50;
  LONG item12Is7;
  LONG reserved;
};
static_assert(sizeof(TvqPrintingTail) == 24);

struct TVQ_PRINTINGINF {
  TvqPrintingHead head;
  char modelName[512];   // 60
  char printerId[256];   // 572: "0x%08x"
  TvqPrintingTail tail;  // 828
  BYTE reserved[108];
};
static_assert(sizeof(TVQ_PRINTINGINF) == 960);
static_assert(offsetof(TVQ_PRINTINGINF, printerId) == 572);
static_assert(offsetof(TVQ_PRINTINGINF, tail) == 828);

struct TVQ_PRINTINGINFW {
  TvqPrintingHead head;
  WCHAR modelName[512];  // 60
  WCHAR printerId[256];  // 1084
  TvqPrintingTail tail;  // 1596
  BYTE reserved[228];
};
static_assert(sizeof(TVQ_PRINTINGINFW) == 1848);
static_assert(offsetof(TVQ_PRINTINGINFW, printerId) == 1084);
static_assert(offsetof(TVQ_PRINTINGINFW, tail) == 1596);
