#pragma once
// The records of the user settings file: a 16-byte header, the saved
// settings (2064 bytes each) and the user paper sizes (192 bytes each), all
// little-endian and back to back. The structs only pin the layout; the file
// class keeps the records as raw bytes and reads and writes each field by
// its offset through the byte-order helpers.

#include <cstddef>

#include "platform/base/runtime/Time.h"
#include "platform/base/types/WinTypes.h"

namespace ucf {

constexpr WORD kVersion = 0x1000;
constexpr WORD kStatusInUse = 2;
constexpr WORD kStatusFree = 3;
constexpr LONG kFirstId = 768;

struct FileHeader {
  WORD version;           // 4096; the only field a reader checks
  WORD reserved2;
  WORD savedRecordSize;   // 2064
  WORD savedCount;        // written, never read
  WORD paperRecordSize;   // 192
  WORD paperCount;        // written, never read
  DWORD reserved12;
};
static_assert(sizeof(FileHeader) == 16);
static_assert(offsetof(FileHeader, savedCount) == 6);
static_assert(offsetof(FileHeader, paperCount) == 10);

constexpr std::size_t kDevModeSize = 1016;
constexpr std::size_t kSavedNameChars = 256;
constexpr std::size_t kPaperNameChars = 64;

// A saved setting: the whole DriverDevMode, whose SettingsKind word at 452
// serves as the record's status and whose word at 956 repeats the id.
struct SavedRecord {
  BYTE devMode[kDevModeSize];        // 0
  WCHAR name[kSavedNameChars];       // 1016
  WCHAR comment[kSavedNameChars];    // 1528
  SYSTEMTIME savedTime;              // 2040
  LONG id;                           // 2056
  BYTE reserved[4];                  // 2060
};
static_assert(sizeof(SavedRecord) == 2064);
static_assert(offsetof(SavedRecord, name) == 1016);
static_assert(offsetof(SavedRecord, comment) == 1528);
static_assert(offsetof(SavedRecord, savedTime) == 2040);
static_assert(offsetof(SavedRecord, id) == 2056);
constexpr std::size_t kSavedStatus = 452;  // inside devMode
constexpr std::size_t kSavedIdCopy = 956;  // inside devMode

// A user paper size. Bytes 0-55 have the layout of the model's paper-size
// row (they start as a copy of the row of paper code 256); the fields named
// here are the ones the file itself gives a meaning.
struct PaperRecord {
  SHORT id;              // 0: 768 or above, in place of the model row's paper code
  SHORT word2;           // 2
  SHORT unit;            // 4: 1 = 0.1 mm, anything else 0.01 inch
  WORD landscape;        // 6: 1 when length < width
  LONG width;            // 8
  LONG length;           // 12
  DWORD sourceMask;      // 16: two bits per paper source that takes the size
  LONG dword20;          // 20
  LONG dword24;          // 24
  SHORT words28[8];      // 28 .. 42
  SHORT word44;          // 44
  BYTE byte46;           // 46
  BYTE rowTail[9];       // 47 .. 55
  SHORT slot;            // 56: index when stored, -1 when free
  SHORT status;          // 58: 2 in use, 3 free
  BYTE reserved60[4];    // 60
  WCHAR name[kPaperNameChars];  // 64
};
static_assert(sizeof(PaperRecord) == 192);
static_assert(offsetof(PaperRecord, width) == 8);
static_assert(offsetof(PaperRecord, sourceMask) == 16);
static_assert(offsetof(PaperRecord, word44) == 44);
static_assert(offsetof(PaperRecord, byte46) == 46);
static_assert(offsetof(PaperRecord, slot) == 56);
static_assert(offsetof(PaperRecord, status) == 58);
static_assert(offsetof(PaperRecord, name) == 64);
constexpr std::size_t kModelRowSize = 56;  // the part copied from the model's paper row

}  // namespace ucf
