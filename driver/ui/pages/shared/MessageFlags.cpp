/*
 * Changes one bit by a separate read, modify and write of each copy, so other bits in which the
 * two differ stay different.
 */
#include "driver/ui/pages/shared/MessageFlags.h"

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"

DWORD ReadMessageFlagsValue(CDriverSettings* settings) {
  LONG value = 0;
  // A failed read counts as 0, so switching on 0x20 then stores exactly 0x20.
  if (!settings->ReadMessageDialogFlags(&value)) return 0;
  return static_cast<DWORD>(value);
}

void SetMessageFlagBit(CDriverSettings* settings, DWORD bit, BOOL on) {
  DWORD stored = ReadMessageFlagsValue(settings);
  DWORD flags = GetMessageFlags(settings);
  stored = on ? stored | bit : stored & ~bit;
  flags = on ? flags | bit : flags & ~bit;
  SetMessageFlags(settings, flags);
  settings->WriteMessageDialogFlags(static_cast<LONG>(stored));
}
