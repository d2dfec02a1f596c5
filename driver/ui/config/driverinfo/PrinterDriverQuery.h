#pragma once
// What the spooler says about a printer's driver (level 2 driver
// information): its data file, its main file and its name. Each answers
// false when the spooler call fails or memory runs out.

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

bool QueryDriverDataFile(HANDLE printer, WString* path);
bool QueryDriverMainFile(HANDLE printer, WString* path);
bool QueryDriverName(HANDLE printer, WString* name);
// The printer's own name (level 2 printer information).
bool QueryPrinterName(HANDLE printer, WString* name);

// OpenPrinterW asking for PRINTER_ALL_ACCESS, no data type and no DEVMODE.
BOOL OpenPrinterWithDefaults(LPCWSTR printerName, HANDLE* printer);
