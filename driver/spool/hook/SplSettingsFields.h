#pragma once
// Offsets of the job settings block (the 2396 bytes that every job and
// settings record carries after its 4-byte head) as the spooler-side hook
// reads them, and the bits of its flag words.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

constexpr std::size_t kSettingsBlockSize = 2396;
constexpr std::size_t kRecordHeadSize = 4;
// A job or settings record: head, settings block, then the private part.
constexpr std::size_t kSettingsRecordFixed = kRecordHeadSize + kSettingsBlockSize;
constexpr std::size_t kWatermarkBlockSize = 548;

namespace sb {
constexpr std::size_t kSheetWidth = 12;      // u32
constexpr std::size_t kSheetHeight = 16;     // u32
constexpr std::size_t kOrientation = 36;     // u16
constexpr std::size_t kPaperWord = 38;       // u16
constexpr std::size_t kCopies = 40;          // i16
constexpr std::size_t kMeterWord1 = 42;      // u16
constexpr std::size_t kColorMode = 44;       // i16
constexpr std::size_t kCollate = 46;         // u16, 1 = collate
constexpr std::size_t kMeterWord2 = 48;      // i16
constexpr std::size_t kDataFile = 56;        // 260 UTF-16 characters
constexpr std::size_t kPrinterName = 704;    // 260 UTF-16 characters
constexpr std::size_t kResolutionX = 1236;   // u16
constexpr std::size_t kResolutionY = 1238;   // u16
constexpr std::size_t kLayoutFlags = 1242;   // u16
constexpr std::size_t kBackSideOrder = 1244; // u16, 300 reverses the back sides
constexpr std::size_t kNupKind = 1266;       // u16
constexpr std::size_t kBookletOrder = 1270;  // i16
constexpr std::size_t kBackSideMode = 1272;  // i16
constexpr std::size_t kBackSideValue = 1274; // i16
constexpr std::size_t kCorrection1 = 1360;   // u16
constexpr std::size_t kCorrection2 = 1366;   // u16
constexpr std::size_t kCorrection3 = 1368;   // u16
constexpr std::size_t kWatermarkBlock = 1384;
constexpr std::size_t kWatermarkIndex = 1384;  // u16
constexpr std::size_t kWatermarkFlags = 1388;  // u16
constexpr std::size_t kWatermarkName = 1392;   // 260 UTF-16 characters
constexpr std::size_t kSheetFlags = 2040;    // u32
constexpr std::size_t kPosterCode = 2044;    // i16
constexpr std::size_t kTileMask = 2048;      // u32
constexpr std::size_t kMarginFlags = 2124;   // u32
}  // namespace sb

// Layout flags (u16 at kLayoutFlags) as the hook reads them.
constexpr WORD kSplLayoutTwoSided = 0x4;
constexpr WORD kSplLayoutNup = 0x8;
constexpr WORD kSplLayoutWatermark = 0x100;
constexpr WORD kSplLayoutWatermarkFirstPage = 0x200;
constexpr WORD kSplLayoutJobPerCopy = 0x400;
constexpr WORD kSplLayoutReverse = 0x800;
constexpr WORD kSplLayoutBackParity = 0x2000;
constexpr WORD kSplLayoutCaptureCopies = 0x4000;

// Sheet flags (u32 at kSheetFlags).
constexpr DWORD kSplSheetPoster = 0x1;
constexpr DWORD kSplSheetNotice2 = 0x100;
constexpr DWORD kSplSheetNotice1 = 0x400;
constexpr DWORD kSplSheetNoEstimate = 0x1000;
constexpr DWORD kSplSheetNotice8 = 0x40000;
constexpr DWORD kSplSheetNotice10 = 0x100000;
constexpr DWORD kSplSheetPrinterTwoSided = 0x800000;
constexpr DWORD kSplSheetBackListOdd = 0x1000000;
constexpr DWORD kSplSheetModeNoticeOn = 0x4000000;
constexpr DWORD kSplSheetModeNoticeOff = 0x8000000;
constexpr DWORD kSplSheetNotice4000 = 0x20000000;
constexpr DWORD kSplSheetNotice8000 = 0x40000000;
constexpr DWORD kSplSheetNotice10000 = 0x80000000;

// Margin flags (u32 at kMarginFlags).
constexpr DWORD kSplMarginNotice20000 = 0x2;
constexpr DWORD kSplMarginNotice40000 = 0x8;
constexpr DWORD kSplMarginGreyPreview = 0x20;
constexpr DWORD kSplMarginDeviceBit = 0x100;
constexpr DWORD kSplMarginSkipPreparation = 0x400;
