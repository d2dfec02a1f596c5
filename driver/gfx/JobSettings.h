#pragma once
// The job settings: the 1392-byte record the driver derives from its
// DEVMODE when a device is enabled. The first 220 bytes copy the public
// DEVMODE; the private 1172 bytes travel in every job header (at block
// offset 1224) to the job module and job control.

#include <cstddef>

#include "driver/ui/settings/DriverDevMode.h"
#include "platform/base/types/WinTypes.h"

constexpr std::size_t kJobSettingsSize = 1392;
constexpr std::size_t kJobSettingsPrivateSize = 1172;
static_assert(kDriverPublicSize + kJobSettingsPrivateSize == kJobSettingsSize);

// Offsets in the record (the same field lies 1004 bytes further in the
// job header's settings block).
namespace js {
// The public DEVMODE copied whole at the start.
constexpr std::size_t kOrientation = offsetof(DEVMODEW, dmOrientation);
constexpr std::size_t kPaperSize = offsetof(DEVMODEW, dmPaperSize);
constexpr std::size_t kCopies = offsetof(DEVMODEW, dmCopies);
constexpr std::size_t kDefaultSource = offsetof(DEVMODEW, dmDefaultSource);
constexpr std::size_t kPublicColor = offsetof(DEVMODEW, dmColor);
constexpr std::size_t kCollate = offsetof(DEVMODEW, dmCollate);
constexpr std::size_t kMediaType = offsetof(DEVMODEW, dmMediaType);
constexpr std::size_t kLength = 220;
constexpr std::size_t kRendering = 226;
constexpr std::size_t kResolutionX = 232;
constexpr std::size_t kResolutionY = 234;
constexpr std::size_t kFlags = 238;             // F
constexpr std::size_t kDuplexValue = 240;
constexpr std::size_t kUserUnit = 242;
constexpr std::size_t kPageWidthPixels = 244;
constexpr std::size_t kPageHeightPixels = 246;
constexpr std::size_t kScaleX = 256;
constexpr std::size_t kScaleY = 258;
constexpr std::size_t kPaperCode = 260;
constexpr std::size_t kLayoutKind = 262;
constexpr std::size_t kLayoutVariant = 264;
constexpr std::size_t kBookletBinding = 266;
constexpr std::size_t kBindingEdge = 268;
constexpr std::size_t kBindingMargin = 270;
constexpr std::size_t kDetection = 280;
constexpr std::size_t kColor = 300;
constexpr std::size_t kClipOptions = 358;
constexpr std::size_t kDriverName = 972;
constexpr std::size_t kOptions = 1036;          // O
constexpr std::size_t kPosterCode = 1040;
constexpr std::size_t kPosterParts = 1044;
constexpr std::size_t kPosterFlags = 1048;
constexpr std::size_t kOffsetLeft = 1052;
constexpr std::size_t kOffsetTop = 1056;
constexpr std::size_t kOffsetRight = 1060;
constexpr std::size_t kOffsetBottom = 1064;
constexpr std::size_t kPageWidth = 1068;
constexpr std::size_t kPageLength = 1072;
constexpr std::size_t kPrintableWidth = 1076;
constexpr std::size_t kPrintableLength = 1080;
constexpr std::size_t kPaperWidth = 1084;
constexpr std::size_t kPaperLength = 1088;
constexpr std::size_t kPrivateFlags = 1120;     // P
constexpr std::size_t kNames = 1144;
constexpr std::size_t kLongPaperDivisor = 1360;
constexpr std::size_t kScaleFactorX = 1364;
constexpr std::size_t kScaleFactorY = 1372;
}  // namespace js

// Flag word bits used outside the conversion.
constexpr WORD kJsFitting = 0x0001;
constexpr WORD kJsFitExact = 0x0002;
constexpr WORD kJsDuplex = 0x0004;
constexpr WORD kJsPagesPerSheet = 0x0008;
constexpr WORD kJsDriverCopies = 0x4000;
constexpr DWORD kJsPrivateScaling = 0x80;
constexpr DWORD kJsPrivateDirectImages = 0x200;

// Fills `record` (kJobSettingsSize bytes) from the driver DEVMODE
// (kDriverDevModeSize bytes), correcting that copy where the job settings
// say so, and gives the booklet margins in pixels. 0 when a name does not
// fit its field.
int GfxBuildJobSettings(BYTE* record, BYTE* devMode, HANDLE printer, LONG* margin1, LONG* margin2);

// 1 when the DEVMODE copy can give a page: resolutions and sizes above 0.
bool GfxDevModeHasGeometry(const BYTE* devMode);
