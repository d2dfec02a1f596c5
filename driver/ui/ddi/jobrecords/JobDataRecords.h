#pragma once
// The records of the job-data exports, filled in the caller's buffers. They
// cross library boundaries: offsets are fixed and the values are written
// little-endian, 32-bit signed unless stated.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

// DRVUIGetUIData2 (at least 42 bytes; 1/360 inch): the top and bottom
// offsets of a centred borderless page. Bytes 18 and 19 are not written.
namespace uidata {
constexpr std::size_t kLeft = 0;
constexpr std::size_t kTop = 4;
constexpr std::size_t kRight = 8;
constexpr std::size_t kBottom = 12;
constexpr std::size_t kOverrides = 16;  // u16, 0
constexpr std::size_t kZeroWords = 20;  // five u32, 0
constexpr std::size_t kTail = 40;       // u16, 0
constexpr std::size_t kSize = 42;
}  // namespace uidata

// DRVUIGetJobDataEx2 (at least 570 bytes). Bytes 20 to 539 are the
// caller's: neither read nor written.
namespace jobdata {
constexpr std::size_t kVersion = 0;        // set by the caller; only 1 is served
constexpr std::size_t kMarginLeft = 4;     // device pixels
constexpr std::size_t kMarginTop = 8;
constexpr std::size_t kMarginRight = 12;
constexpr std::size_t kMarginBottom = 16;
constexpr std::size_t kExtent = 540;       // printable extent or band base value
constexpr std::size_t kOffset1 = 544;      // offsets 1 to 4, added to the margins pairwise
constexpr std::size_t kOffset2 = 548;
constexpr std::size_t kOffset3 = 552;
constexpr std::size_t kOffset4 = 556;
constexpr std::size_t kPageKind = 560;     // 0 normal, 2 borderless, 3 borderless extended, | 2
constexpr std::size_t kDriverEdges = 564;  // 1: the driver handles the page edges itself
constexpr std::size_t kOutputPaper = 568;  // u16
constexpr std::size_t kSize = 570;
constexpr DWORD kServedVersion = 1;
}  // namespace jobdata

constexpr std::size_t kInkSetRecordSize = 64;

// The "QB_HEADID" registry record (112 bytes) as the pre-print checks and
// the job records read and write it.
namespace headid {
constexpr std::size_t kValid = 0;
constexpr std::size_t kCount = 4;
constexpr std::size_t kFirstValues = 8;    // u32[10]
constexpr std::size_t kFeatureOne = 48;
constexpr std::size_t kFeatureTwo = 56;
constexpr std::size_t kSecondValues = 72;  // u32[10]
constexpr std::size_t kValueCount = 10;
constexpr std::size_t kSize = 112;
}  // namespace headid
