#pragma once
// The printer models whose print position can be adjusted, each with the
// profile values of its offsets and their range. A printer's row is the
// first whose name occurs in its driver's name; a printer the
// printer-settings interface does not serve is an "Other Printer".

#include <string>

#include "platform/base/types/WinTypes.h"

class CProfileStore;

struct PrinterModelRow {
  // The flags of the row: bit 0x20 means no fallback to the general
  // offsets; 0xFF is the "Other Printer" row.
  int flags = 0xFF;
  int minimum = -20;
  int maximum = 20;
  std::string keyH = "OffsetH_Other";
  std::string keyV = "OffsetV_Other";
};

constexpr int kOtherPrinterFlags = 0xFF;
constexpr int kNoFallbackFlag = 0x20;
constexpr int kUnknownModelFlags = 0x60;

// The row of a printer by its driver's name (null or empty: none) and
// whether the printer-settings interface serves it.
PrinterModelRow PrinterModelRowOf(LPCSTR driverName, BOOL served);
// The row of an installed printer, by name.
int GetPrinterModelRow(LPCSTR printer, int* minimum, int* maximum, std::string* keyH, std::string* keyV);
// The offsets of a printer (0.1 mm) as the profile keeps them for its
// model ("Printings"), clamped to the model's range, which goes to minimum
// and maximum (each may be null); FALSE for no name. The designer and a
// tool that prints as it does read them alike, each from the profile it
// has of the designer's.
BOOL ReadPrintPositionOffset(const CProfileStore& profile, LPCSTR printer, int offsets[2], int* minimum, int* maximum);
