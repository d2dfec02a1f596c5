/*
 * Converts the wide printer-type record to the ANSI one, whose feature flags lie at another
 * offset.
 */
#include "driver/ui/tvq/instance/TvqPrinterType.h"

#include <cstring>

void PrinterTypeToAnsi(const TVQ_PRINTERTYPEW& wide, void* ansiQueryBlock, TVQ_PRINTERTYPE* out) {
  std::memset(out, 0, sizeof *out);
  std::memcpy(out, &wide, 56);
  if (out->queryBlock) out->queryBlock = ansiQueryBlock;
  out->featureFlags = wide.featureFlags;
}
