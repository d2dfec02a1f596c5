#pragma once
// The data block of the printer-settings interface: one entry per item with
// its current value, in the wide form the instance keeps (TVQ_DATAINFW) and
// the ANSI form the ANSI exports exchange (TVQ_DATAINF, the first 40 bytes
// of each wide entry). The records live in the caller's memory.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

constexpr int kTvqDataEntryCount = 18;
constexpr int kTvqExtraEntry = 17;

struct TvqDataEntryA {
  LONG value;       // -1 none (in a request: leave the item); items 10, 14 a position; item 3 a length
  LONG apply;       // a request applies the entries that have it
  LONG hold;        // a held entry keeps its value through refreshes
  LONG attributes;  // item 1: the four low source-attribute bits
  LONG status;      // 0 none, 1 changed because of another item, 2 read or write failed
  WORD partMask;    // item 17 only
  BYTE reserved22[18];
};
static_assert(sizeof(TvqDataEntryA) == 40);
static_assert(offsetof(TvqDataEntryA, status) == 16);
static_assert(offsetof(TvqDataEntryA, partMask) == 20);

struct TvqDataEntry : TvqDataEntryA {
  BYTE reserved40[20];
};
static_assert(sizeof(TvqDataEntry) == 60);

struct TVQ_DATAINFW {
  TvqDataEntry entries[kTvqDataEntryCount];
  BYTE reserved[784];
};
static_assert(sizeof(TVQ_DATAINFW) == 1864);

struct TVQ_DATAINF {
  TvqDataEntryA entries[kTvqDataEntryCount];
  BYTE reserved[352];
};
static_assert(sizeof(TVQ_DATAINF) == 1072);

// The item of each data entry; the extra entry has none (0).
inline constexpr LONG kTvqEntryItems[kTvqDataEntryCount] = {1,  4, 5,  2,  6,  7,  8,  9,  10,
                                                            11, 3, 13, 14, 15, 16, 17, 12, 0};

// The entry of an item, or -1 for an item without one.
inline int TvqEntryOfItem(LONG item) {
  for (int i = 0; i < kTvqExtraEntry; ++i)
    if (kTvqEntryItems[i] == item) return i;
  return -1;
}

// Clears out and copies the first 40 bytes of each entry across.
void DataInfToAnsi(const TVQ_DATAINFW& wide, TVQ_DATAINF* out);
void DataInfToWide(const TVQ_DATAINF& ansi, TVQ_DATAINFW* out);
