/*
 * Turns a printer's name into its print-position range and profile value names, and reads the
 * offsets stored under them. The name leads to the driver's name, which is looked up in a fixed
 * model table. A served printer outside the table gets value names made from its driver's name,
 * and one that is not served or cannot be opened shares the "Other" row. Reading and storing must
 * both go through this lookup, or they would use different values.
 */
#include "app/document/application/PrinterModels.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/printing/TvqSupport.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/ProfileStore.h"

namespace {

// The offsets stored when a model's own are missing (and a value that
// means "missing").
constexpr int kMissingOffset = 255;

struct ModelDefinition {
  const char* match;  // as printer driver names spell it
  const char* code;   // the short code of its profile values
  int flags;
  // It must stay below kMissingOffset, or a valid offset of 255 would be taken for a missing one.
  int range;          // offsets from -range to +range
};

// The maker's disc-printing models, in the order they are tried: this
// build's configuration of the model table (names and codes of the models
// of the maker whose driver this system ships; flags and ranges as the
// models need them).
constexpr ModelDefinition kModels[20] = {
    {"DiscJet D1", "DJD1", 0x01, 50},     {"DiscJet D2", "DJD2", 0x01, 50},     {"DiscJet D3", "DJD3", 0x00, 50},
    {"DiscJet D5", "DJD5", 0x01, 50},     {"DiscJet M10", "DJM10", 0x11, 50},   {"DiscJet M20", "DJM20", 0x11, 50},
    {"DiscJet M30", "DJM30", 0x11, 50},   {"DiscJet M40", "DJM40", 0x11, 50},   {"DiscJet M50", "DJM50", 0x11, 50},
    {"PhotoDisc P1", "PDP1", 0x11, 50},   {"PhotoDisc P2", "PDP2", 0x11, 50},   {"PhotoDisc P3", "PDP3", 0x11, 50},
    {"PhotoDisc P4", "PDP4", 0x11, 50},   {"PhotoDisc P5", "PDP5", 0x11, 20},   {"DiscStation S1", "DSS1", 0x31, 50},
    {"DiscStation S2", "DSS2", 0x31, 50}, {"DiscStation S3", "DSS3", 0x31, 50}, {"DiscStation S4", "DSS4", 0x31, 50},
    {"DiscStation S5", "DSS5", 0x31, 20}, {"DiscStation S6", "DSS6", 0x31, 20},
};

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A failure at any step gives an empty name, which the callers treat as no driver. The name is
// copied out while the buffer that holds it is alive, and the handle is closed whether or not the
// query worked.
std::string DriverNameOf(LPCSTR printer) {
  HANDLE handle = nullptr;
  if (!printer || !OpenPrinterA(const_cast<LPSTR>(printer), &handle, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterA(handle, 2, nullptr, 0, &needed);
  std::string driver;
  if (needed > 0) {
    std::vector<BYTE> buffer(needed);
    if (GetPrinterA(handle, 2, buffer.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
      if (info->pDriverName) driver = info->pDriverName;
    }
  }
  ClosePrinter(handle);
  return driver;
}

}  // namespace

PrinterModelRow PrinterModelRowOf(LPCSTR driverName, BOOL served) {
  PrinterModelRow row;
  if (!driverName || !*driverName || !served) return row;
  // These values stand for a served printer that no table entry matches. kUnknownModelFlags (0x60)
  // contains 0x20, so such a printer does not fall back to the general offsets.
  row.flags = kUnknownModelFlags;
  row.minimum = -20;
  row.maximum = 20;
  row.keyH = std::string("OffsetH_") + driverName;
  row.keyV = std::string("OffsetV_") + driverName;
  const std::string driver = Lower(driverName);
  for (const ModelDefinition& model : kModels) {
    // The match is a substring test without regard to case, and the first hit ends the search. An
    // entry whose name contains another's must therefore stand before it in the table.
    if (driver.find(Lower(model.match)) == std::string::npos) continue;
    row.flags = model.flags;
    row.minimum = -model.range;
    row.maximum = model.range;
    row.keyH = std::string("OffsetH_") + model.code;
    row.keyV = std::string("OffsetV_") + model.code;
    break;
  }
  return row;
}

int GetPrinterModelRow(LPCSTR printer, int* minimum, int* maximum, std::string* keyH, std::string* keyV) {
  const std::string driver = DriverNameOf(printer);
  const PrinterModelRow row = PrinterModelRowOf(driver.c_str(), !driver.empty() && IsServedPrinter(printer));
  if (minimum) *minimum = row.minimum;
  if (maximum) *maximum = row.maximum;
  if (keyH) *keyH = row.keyH;
  if (keyV) *keyV = row.keyV;
  return row.flags;
}

BOOL ReadPrintPositionOffset(const CProfileStore& profile, LPCSTR printer, int offsets[2], int* minimum, int* maximum) {
  if (!printer) return FALSE;
  int low = 0;
  int high = 0;
  std::string keyH;
  std::string keyV;
  const int flags = GetPrinterModelRow(printer, &low, &high, &keyH, &keyV);
  const auto value = [&](const std::string& key, int missing) {
    return static_cast<int>(profile.GetProfileInt("Printings", key.c_str(), missing));
  };
  int h = 0;
  int v = 0;
  // For example, flags 0x31 contain 0x20 and take 0 for a missing value, while 0x11 do not and go
  // on to the general offsets.
  if (flags == kOtherPrinterFlags || (flags & kNoFallbackFlag)) {
    h = value(keyH, 0);
    v = value(keyV, 0);
  } else {
    h = value(keyH, kMissingOffset);
    v = value(keyV, kMissingOffset);
    // The pair is replaced as a whole: with 12 stored horizontally and nothing vertically, the 12
    // is dropped and both general offsets are used.
    if (h == kMissingOffset || v == kMissingOffset) {
      h = value("HorOffset", 0);
      v = value("VerOffset", 0);
    }
  }
  // The general offsets know no model, so a HorOffset of 35 becomes 20 on a model whose range is
  // 20.
  offsets[0] = std::clamp(h, low, high);
  offsets[1] = std::clamp(v, low, high);
  if (minimum) *minimum = low;
  if (maximum) *maximum = high;
  return TRUE;
}
