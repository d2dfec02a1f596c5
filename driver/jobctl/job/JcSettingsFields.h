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
constexpr std::size_t kProfileType = 1310;  // u16
constexpr std::size_t kEngineMode = 1372;   // u16
constexpr std::size_t kSceneSelector = 1366;
constexpr std::size_t kCorrectionFlags = 1368;
constexpr std::size_t kCorrectionType = 1376;   // i32
constexpr std::size_t kCorrectionLevel = 1380;  // i32
constexpr std::size_t kModeThreeSelect = 1386;  // i16
constexpr std::size_t kLayoutFlags2 = 1388;
constexpr std::size_t kMonoTestBytes = 1916;  // three bytes
constexpr std::size_t kMonoTestWord = 1926;   // u16
constexpr std::size_t kSheetFlags = 2040;     // u32
constexpr std::size_t kMarginFlags = 2124;    // byte
constexpr std::size_t kProfileValue2 = 2144;  // u32
constexpr std::size_t kIcmFlags = 2352;       // byte
}  // namespace jcs

// layoutFlags bits read here.
constexpr WORD kLayoutFit = 0x0001;
constexpr WORD kLayoutBinding = 0x0004;
constexpr WORD kLayoutNup = 0x0008;
constexpr WORD kLayoutFlip = 0x0010;
constexpr WORD kLayoutPrintableOffsets = 0x0400;
// icmFlags bits: the image, graphics and text transforms.
constexpr BYTE kIcmImage = 0x08;
constexpr BYTE kIcmGraphics = 0x10;
constexpr BYTE kIcmText = 0x20;
