/*
 * Builds the property record either from the printer's stored bytes or afresh from the settings
 * object. Stored fields are decoded one by one as little-endian numbers rather than copied over
 * the struct.
 */
#include "driver/ui/sheetsupport/sheet/PrinterPropertyRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/print/WinSpool.h"

BOOL ReadPropertyRecord(HANDLE printer, PrinterPropertyRecord* record) {
  BYTE probe[4] = {};
  DWORD type = 0, needed = 0;
  // This call only learns the size, so its result is ignored: a value longer than the probe makes
  // it fail yet still sets needed.
  GetPrinterDataW(printer, const_cast<LPWSTR>(u"ODProperty"), &type, probe, sizeof probe, &needed);
  if (needed == 0) return FALSE;
  std::vector<BYTE> value(needed, 0);
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"ODProperty"), &type, value.data(), needed, &needed) != 0 ||
      value.size() < 2 || LoadLE16(value.data()) != kPropertyRecordVersion) {
    return FALSE;
  }
  // Padding keeps the fixed-offset loads below inside the buffer. A value of just the two version
  // bytes yields a source count of 0.
  value.resize(std::max<std::size_t>(value.size(), kPropertyRecordSize), 0);
  *record = PrinterPropertyRecord{};
  record->version = LoadLE16(value.data());
  record->reserved = LoadLE16(value.data() + 2);
  record->sourceCount = LoadLE32(value.data() + 4);
  std::memcpy(record->reserved8, value.data() + 8, sizeof record->reserved8);
  return TRUE;
}

void MakePropertyRecord(PrinterPropertyRecord* record, CDriverSettings* settings) {
  *record = PrinterPropertyRecord{};
  record->version = kPropertyRecordVersion;
  record->sourceCount = static_cast<DWORD>(settings->ListSourceCodes(nullptr));
}
