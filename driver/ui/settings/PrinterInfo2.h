#pragma once
// The spooler's level 2 information about a printer, as the settings read
// it.

#include <vector>

#include "platform/base/types/WinTypes.h"

// The printer's PRINTER_INFO_2W, with the strings and the DEVMODE it points
// to, in one buffer; empty when the spooler cannot give it.
std::vector<BYTE> ReadPrinterInfo2(HANDLE printer);
