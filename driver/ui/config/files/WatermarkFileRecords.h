#pragma once
// The records of the watermark list file: an 18-byte header and the mark
// records (1496 bytes each), built-in marks first, then the user's marks,
// little-endian and back to back without padding. The structs only pin the
// layout; the list keeps its records as raw bytes and reads and writes each
// field by its offset through the byte-order helpers.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

namespace wat {

constexpr DWORD kTag = 0x10000;

#pragma pack(push, 1)
struct FileHeader {
  WORD language;        // 0: of the resource library the built-in marks come from
  DWORD tag;            // 2: kTag
  DWORD builtInCount;   // 6
  DWORD userCount;      // 10
  DWORD userCapacity;   // 14: user marks the model allows
};

struct MarkRecord {
  SHORT index;              // 0: the mark's position in the list
  LONG textId;              // 2: string of its text definition, 0 for none
  LONG kind;                // 6: 3 text mark, 2 resource bitmap, others a bitmap file
  WCHAR name[32];           // 10
  BYTE reserved74[48];      // 74
  SHORT word122;            // 122: copied into the settings
  WORD onValue;             // 124: the on value the settings apply
  BYTE bytes126[16];        // 126: copied into the settings
  BYTE reserved142[156];    // 142
  BYTE reserved298[128];    // 298
  SHORT size;               // 426: percent of the printable area
  LONG value428;            // 428
  LONG value432;            // 432
  BYTE color[4];            // 436: blue, green, red, 0
  SHORT density;            // 440: percent
  WCHAR bitmapPath[260];    // 442
  BYTE reserved962[8];      // 962
  WCHAR preparedPath[260];  // 970
  SHORT aspect;             // 1490: width x 100 / height of the bitmap
  LONG value1492;           // 1492
};
#pragma pack(pop)

static_assert(sizeof(FileHeader) == 18);
static_assert(offsetof(FileHeader, tag) == 2);
static_assert(offsetof(FileHeader, builtInCount) == 6);
static_assert(offsetof(FileHeader, userCount) == 10);
static_assert(offsetof(FileHeader, userCapacity) == 14);

static_assert(sizeof(MarkRecord) == 1496);
static_assert(offsetof(MarkRecord, textId) == 2);
static_assert(offsetof(MarkRecord, kind) == 6);
static_assert(offsetof(MarkRecord, name) == 10);
static_assert(offsetof(MarkRecord, word122) == 122);
static_assert(offsetof(MarkRecord, onValue) == 124);
static_assert(offsetof(MarkRecord, bytes126) == 126);
static_assert(offsetof(MarkRecord, size) == 426);
static_assert(offsetof(MarkRecord, color) == 436);
static_assert(offsetof(MarkRecord, density) == 440);
static_assert(offsetof(MarkRecord, bitmapPath) == 442);
static_assert(offsetof(MarkRecord, preparedPath) == 970);
static_assert(offsetof(MarkRecord, aspect) == 1490);

constexpr std::size_t kHeaderSize = sizeof(FileHeader);
constexpr std::size_t kRecordSize = sizeof(MarkRecord);
constexpr UINT kNameChars = 32;
constexpr UINT kPathChars = 260;

}  // namespace wat
