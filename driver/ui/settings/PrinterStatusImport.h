#pragma once
// The printer status import: before a job, when a sheet opens and on some
// printer events, the driver asks the printer's status monitor for a
// fresh reply and copies what the model supports into the driver's
// registry values, where the job side, the pages and the status programs
// read them. Beside it the one-value accessors of those values, the
// "KeltSetting" synchronisation between printer data and registry, and
// three small helpers.

#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/WinTypes.h"

// Imports a reply: 1 when an accepted reply arrived, else 0 (a reply
// that is rejected brings nothing). `headIdRecord` (112 bytes) and the
// fifth field of `summary` (five 32-bit fields) are filled from it.
LONG ApplyPrinterStatusToSettings(CDriverSettings* settings, BYTE* headIdRecord, LONG* summary);

// One registry value each (getters answer the default when the read
// fails: 0, or -1 for the page position).
BOOL SetSilentFlag(CDriverSettings* settings, LONG value);
BOOL SetPlatenInfo(CDriverSettings* settings, LONG value);
LONG GetPlatenInfo(CDriverSettings* settings);
BOOL SetStackerInfo(CDriverSettings* settings, LONG value);
LONG GetStackerInfo(CDriverSettings* settings);
BOOL SetPagePosInfo(CDriverSettings* settings, LONG value);
LONG GetPagePosInfo(CDriverSettings* settings);
BOOL SetIwfInfo(CDriverSettings* settings, const BYTE* bytes8);
BOOL SetHtInfo(CDriverSettings* settings, const BYTE* bytes8);
BOOL SetOverTempInfo(CDriverSettings* settings, LONG value);
LONG GetOverTempInfo(CDriverSettings* settings);
BOOL SetPaperRemain(CDriverSettings* settings, LONG value);
LONG GetPaperRemain(CDriverSettings* settings);
// Answers 1 whatever the write did.
BOOL SetBinInfo(CDriverSettings* settings, LONG value);
LONG GetBinInfo(CDriverSettings* settings);
BOOL SetInkLevelInfo(CDriverSettings* settings, LONG value);
LONG GetInkLevelInfo(CDriverSettings* settings);
BOOL SetRtInfo(CDriverSettings* settings, LONG value);
// Zeroes the fifth 32-bit word of "QB_PRNSTATUS" when it can be read.
void ClearPrnStatusTail(CDriverSettings* settings);

// The printer data "KeltSetting" (1 switches the status monitor off).
BOOL ReadKeltSetting(HANDLE printer, CDriverSettings* settings, LONG* value);
BOOL WriteKeltSetting(HANDLE printer, CDriverSettings* settings, LONG value);
// Takes the printer data's value, else the registry copy, else 0, writes
// it back to the printer data and says in bit 0 of *flags whether that
// failed.
void SyncKeltSetting(HANDLE printer, CDriverSettings* settings, DWORD* flags, LONG* value);

void GlobalFreeIfSet(HGLOBAL block);
// Copies a whole DEVMODE (dmSize bytes and the dmDriverExtra bytes behind
// them; 8 bytes when dmSize is 0) when it fits the target's capacity;
// false, copying nothing, when it does not.
BOOL CopyWholeDevMode(const void* source, void* target, DWORD targetCapacity);
BOOL OpenPrinterNoDefaults(LPCWSTR name, HANDLE* printer);
