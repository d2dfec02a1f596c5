#pragma once
// The printer data "ODProperty" (REG_BINARY, 88 bytes): the property
// record a sheet session starts from. Nothing in the driver writes it; a
// session uses a stored one of the right version and makes a fresh record
// otherwise.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

class CDriverSettings;

constexpr WORD kPropertyRecordVersion = 1296;
constexpr DWORD kPropertyRecordSize = 88;

struct PrinterPropertyRecord {
  WORD version;        // 0: kPropertyRecordVersion
  WORD reserved;       // 2
  DWORD sourceCount;   // 4: paper sources of the model for the settings
  BYTE reserved8[80];  // 8
};
static_assert(sizeof(PrinterPropertyRecord) == kPropertyRecordSize);
static_assert(offsetof(PrinterPropertyRecord, sourceCount) == 4);

// 1 with the stored record (bytes the value lacks are 0); 0 when the value
// is missing, empty, unreadable or of another version.
BOOL ReadPropertyRecord(HANDLE printer, PrinterPropertyRecord* record);
// A fresh record: the version and the model's number of paper sources.
void MakePropertyRecord(PrinterPropertyRecord* record, CDriverSettings* settings);
