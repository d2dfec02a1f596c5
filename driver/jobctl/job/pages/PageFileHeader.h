#pragma once
// The 748-byte header of every page file (and of each continuation file of
// a page), written by the spooler-side hook and read by job control. Fields
// are little-endian byte runs; read them with the byte-order helpers.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct PageFileHeader {
  BYTE magic[32];              // "OndixPrintDriver" in UTF-16, no terminator
  BYTE nextFile[64];           // continuation file name, UTF-16, NUL-terminated; empty ends the chain
  BYTE printMask[4];           // u32 tile/print mask
  BYTE watermark[4];           // u32 1 = the page carries the watermark
  BYTE watermarkBlock[548];    // copy of JobSettingsBlock +1384
  BYTE jobFile[64];            // name of the job file, UTF-16
  BYTE sheetNumber[4];         // u32
  BYTE correctionSelector[4];  // u32 non-zero: correction triple 2, else triple 1
  BYTE correction1[6];         // 3 x u16
  BYTE correction2[6];         // 3 x u16
  BYTE privateLength[4];       // u32
  BYTE backSideShift[4];       // i32
  BYTE reserved[4];
};
static_assert(sizeof(PageFileHeader) == 748);
static_assert(offsetof(PageFileHeader, nextFile) == 32);
static_assert(offsetof(PageFileHeader, printMask) == 96);
static_assert(offsetof(PageFileHeader, watermark) == 100);
static_assert(offsetof(PageFileHeader, watermarkBlock) == 104);
static_assert(offsetof(PageFileHeader, jobFile) == 652);
static_assert(offsetof(PageFileHeader, sheetNumber) == 716);
static_assert(offsetof(PageFileHeader, correctionSelector) == 720);
static_assert(offsetof(PageFileHeader, correction1) == 724);
static_assert(offsetof(PageFileHeader, correction2) == 730);
static_assert(offsetof(PageFileHeader, privateLength) == 736);
static_assert(offsetof(PageFileHeader, backSideShift) == 740);

constexpr std::size_t kPageFileHeaderSize = sizeof(PageFileHeader);
// Characters of the continuation name with its terminator.
constexpr std::size_t kPageFileNameChars = 32;
