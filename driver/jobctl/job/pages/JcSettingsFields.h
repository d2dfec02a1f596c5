#pragma once
// The fields of the job's JobSettingsBlock that job control reads, by byte
// offset (the block is a wire format carried in the job header record and
// the job file), and a reader over the job's copy.

#include <cstddef>

#include "driver/gfx/ByteFields.h"

constexpr std::size_t kJcSettingsBlockSize = 2396;
constexpr std::size_t kJcSettingsPrivateStart = 1224;

namespace jcs {
constexpr std::size_t kFirstWord = 0;       // u16, bit 14: the block is for printing
constexpr std::size_t kRotate = 2;          // u16, non-zero swaps width and height once more
constexpr std::size_t kPageWidth = 4;       // u32
constexpr std::size_t kPageHeight = 8;      // u32
constexpr std::size_t kSheetWidth = 12;     // u32
constexpr std::size_t kSheetHeight = 16;    // u32
constexpr std::size_t kResourceSlots = 28;  // u32
constexpr std::size_t kOrientation = 36;    // i16: 1 portrait, 2 landscape
constexpr std::size_t kColorMode = 44;      // i16: 1 monochrome, 2 colour
constexpr std::size_t kProfileValue1 = 48;  // i16
constexpr std::size_t kCacheRelease = 50;   // byte, bit 0x1
constexpr std::size_t kDataFilePath = 56;   // 260 UTF-16 characters
constexpr std::size_t kPrinterName = 704;   // 260 UTF-16 characters
constexpr std::size_t kPrivateLength = 1224;
constexpr std::size_t kLayoutKind = 1230;   // i16
constexpr std::size_t kResolutionX = 1236;  // u16
constexpr std::size_t kResolutionY = 1238;  // u16
constexpr std::size_t kLayoutFlags = 1242;  // u16
constexpr std::size_t kNupKind = 1266;      // u16
constexpr std::size_t kPageOrder = 1268;    // i16
constexpr std::size_t kGutterAxisTwoUp = 1270;
constexpr std::size_t kGutterAxis = 1272;
constexpr std::size_t kGutterWidth = 1274;  // i16, device pixels
constexpr std::size_t kRenderFlags = 1284;  // byte
constexpr std::size_t kNupDirection = 1286; // i16
constexpr std::size_t kProfileType = 1310;  // u16
constexpr std::size_t kCorrectionMode = 1360;  // i16, 2: photo correction on
constexpr std::size_t kModeTwoSelect = 1364;   // i16
constexpr std::size_t kEngineMode = 1372;   // u16
constexpr std::size_t kSceneSelector = 1366;
constexpr std::size_t kCorrectionFlags = 1368;
constexpr std::size_t kCorrectionType = 1376;   // i32
constexpr std::size_t kCorrectionLevel = 1380;  // i32
constexpr std::size_t kModeThreeSelect = 1386;  // i16
constexpr std::size_t kLayoutFlags2 = 1388;
constexpr std::size_t kWatermarkBlock = 1384;  // 548 bytes, copied into every page header
constexpr std::size_t kMonoTestBytes = 1916;  // three bytes
constexpr std::size_t kMonoTestWord = 1926;   // u16
constexpr std::size_t kSheetFlags = 2040;     // u32
constexpr std::size_t kPosterKind = 2044;     // i16: -1 2 x 2, -2 3 x 3, -3 4 x 4, -4 two tiles
constexpr std::size_t kDefaultTileMask = 2048;  // u32
constexpr std::size_t kPosterFlags = 2052;    // u32
constexpr std::size_t kAreaWidth = 2072;      // i32
constexpr std::size_t kAreaHeight = 2076;     // i32
constexpr std::size_t kMarginFlags = 2124;    // byte
constexpr std::size_t kProfileValue2 = 2144;  // u32
constexpr std::size_t kIcmSourceProfiles = 2148;  // 3 x 16 UTF-16 characters
constexpr std::size_t kIcmTargetProfiles = 2244;  // 3 x 16 UTF-16 characters
constexpr std::size_t kIcmIntents = 2340;         // 3 x i32
constexpr std::size_t kIcmFlags = 2352;       // byte
constexpr std::size_t kPrinterHandle = 2356;  // 8 bytes: the spooler's printer handle of the job
}  // namespace jcs

// layoutFlags bits read here.
constexpr WORD kLayoutFit = 0x0001;
constexpr WORD kLayoutBinding = 0x0004;
constexpr WORD kLayoutNup = 0x0008;
constexpr WORD kLayoutClipToCell = 0x0002;
constexpr WORD kLayoutFlip = 0x0010;
constexpr WORD kLayoutSwapOrientation = 0x0040;
constexpr WORD kLayoutFrames = 0x0080;
constexpr WORD kLayoutWatermarkFirstPage = 0x0200;
constexpr WORD kLayoutPrintableOffsets = 0x0400;
constexpr WORD kLayoutPosterReverse = 0x0800;
constexpr WORD kLayoutCentre = 0x1000;
constexpr WORD kLayoutMirrored = 0x2000;
// sheetFlags bits read by more than one step.
constexpr DWORD kSheetPoster = 0x1;
constexpr DWORD kSheetCorrection = 0x200;
constexpr DWORD kSheetArea = 0x1000;
constexpr DWORD kSheetRenumber = 0x800000;
constexpr DWORD kSheetLengthRules = 0x400000 | 0x2000000;
// posterFlags bits.
constexpr DWORD kPosterGuides = 0x1;
constexpr DWORD kPosterMargins = 0x2;
constexpr DWORD kPosterWideMargins = 0x4;
// icmFlags bits: the image, graphics and text transforms.
constexpr BYTE kIcmImage = 0x08;
constexpr BYTE kIcmGraphics = 0x10;
constexpr BYTE kIcmText = 0x20;
