#pragma once
// The printer-type record that binding fills: the wide form the instance
// keeps (272 bytes) and the ANSI form (144 bytes), whose query pointer
// addresses the ANSI string-query block. Also the string-query block and
// its result block, through which a client asks for the path of the
// face-detection module.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

// Feature flags of the printer-type record.
constexpr DWORD kTvqFeatureItem12 = 2;  // item 12 takes the place of item 11
constexpr DWORD kTvqFeatureItem50 = 4;  // item 50 readable
constexpr DWORD kTvqFeatureQuery = 8;   // string query offered

struct TVQ_PRINTERTYPEW {
  LONG recordKind;      // 0: always 3
  LONG modelKind;       // 4: 1 or 2
  LONG flag1Kind;       // 8: 2 when model flag 1 is set, else 1
  LONG hasSource1024;   // 12: a paper source carries flag 0x400
  LONG interfaceLevel;  // 16: 2005
  LONG fillExtraEntry;  // 20: always 1
  LONG field348Kind;    // 24: 0, 1 or 2
  BYTE reserved28[4];
  void* queryBlock;  // 32: the wide string-query block, or null
  BYTE reserved40[192];
  DWORD featureFlags;  // 232
  LONG reserved236;
  BYTE reserved240[32];
};
static_assert(sizeof(TVQ_PRINTERTYPEW) == 272);
static_assert(offsetof(TVQ_PRINTERTYPEW, queryBlock) == 32);
static_assert(offsetof(TVQ_PRINTERTYPEW, featureFlags) == 232);

struct TVQ_PRINTERTYPE {
  LONG recordKind;
  LONG modelKind;
  LONG flag1Kind;
  LONG hasSource1024;
  LONG interfaceLevel;
  LONG fillExtraEntry;
  LONG field348Kind;
  BYTE reserved28[4];
  void* queryBlock;  // 32: the ANSI string-query block, or null
  BYTE reserved40[80];
  DWORD featureFlags;  // 120
  BYTE reserved124[20];
};
static_assert(sizeof(TVQ_PRINTERTYPE) == 144);
static_assert(offsetof(TVQ_PRINTERTYPE, featureFlags) == 120);

// (out result block, instance, kind, count) -> result code; called as
// block.function(&result, block.instance, 1, 1).
using TvqStringQueryFunc = LONG (*)(void** result, void* instance, LONG kind, LONG count);

struct TvqStringQueryBlock {
  void* instance;
  TvqStringQueryFunc function;
  BYTE reserved[1024];
};
static_assert(sizeof(TvqStringQueryBlock) == 1040);

struct TvqStringQueryResult {
  void* text;   // the instance's heap text (WCHAR or char by the block's width)
  LONG filled;  // 1 when filled
  BYTE reserved[1028];
};
static_assert(sizeof(TvqStringQueryResult) == 1040);

// Clears out, copies bytes 0 to 55 and the feature flags, and puts the
// ANSI query block in place of a non-null query pointer.
void PrinterTypeToAnsi(const TVQ_PRINTERTYPEW& wide, void* ansiQueryBlock, TVQ_PRINTERTYPE* out);
