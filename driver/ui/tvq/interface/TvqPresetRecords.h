#pragma once
// The records of the preset interface: the caller's filter
// (TVQ_PRESETINF), the application's file path (ODUTIL_FILESPEC, 261
// characters) and the preset description handed out (TVQ_PRESETDATA in
// both widths).

#include <cstddef>

#include "platform/base/types/WinTypes.h"

constexpr std::size_t kOdUtilPathChars = 261;

struct ODUTIL_FILESPECA {
  char path[kOdUtilPathChars];
};
struct ODUTIL_FILESPECW {
  WCHAR path[kOdUtilPathChars];
};

struct TVQ_PRESETINF {
  LONG Source;           // 1, 2 or -1
  LONG SourceOption;     // 1, 2 or -1
  LONG PaperID;          // any; -1 any paper
  LONG PresetType;       // any; -1 any, 10000 any and keep the single best
  LONG ColorSetting;     // 1, 2, 3 or -1
  LONG UserPresetsOnly;  // non-zero: only ids 10000 and above
  BYTE Reserved[128];    // must be zero
};
static_assert(sizeof(TVQ_PRESETINF) == 152);

struct TVQ_PRESETDATA {
  LONG presetId;
  char name[256];
  char notice[1024];
  BYTE reserved[20];
};
static_assert(sizeof(TVQ_PRESETDATA) == 1304);
static_assert(offsetof(TVQ_PRESETDATA, notice) == 260);

struct TVQ_PRESETDATAW {
  LONG presetId;
  WCHAR name[256];
  WCHAR notice[1024];
  BYTE reserved[40];
};
static_assert(sizeof(TVQ_PRESETDATAW) == 2604);
static_assert(offsetof(TVQ_PRESETDATAW, notice) == 516);
