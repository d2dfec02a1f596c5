#pragma once
// What the settings object takes from a printer status reply: the status
// object for its printer, the ink-warning decision, the paper state, and
// the status items the settings keep in their registry values.

#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/ui/settings/DriverSettings.h"

// A new status object for the settings' printer (the model's ink summary
// as its model record), or null; the caller deletes it.
CPrinterStatus* CreatePrinterStatus(CDriverSettings* settings);
// 1 when the printer's status asks for the ink warning: only for models
// with ink-word flag 0x1000; with the data file's "MKIWT" = 1 when the
// status has no record 36 or a non-zero one, else when it has record 14.
LONG QueryMkiwtSetting(const CPrinterStatus* status, CDriverSettings* settings);
// 0, 1 or 2: whether the paper path item says what the current source
// expects (models with flag 0x4000000 at 24 only).
LONG GetStatusPaperState(const CPrinterStatus* status, CDriverSettings* settings);
// Stores the items the settings keep: the high-precision head id, the
// serial number, the paper-remain warning, the paper check word and the
// "BRSInfo" word, each under its model flag. Answers 1.
LONG ApplyStatusToSettings(const CPrinterStatus* status, CDriverSettings* settings);
