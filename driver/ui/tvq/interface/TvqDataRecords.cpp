/*
 * Converts the data block between its two forms by assigning each entry's shared base part; the
 * wide form's additional 20 bytes stay zero.
 */
#include "driver/ui/tvq/interface/TvqDataRecords.h"

#include <cstring>

void DataInfToAnsi(const TVQ_DATAINFW& wide, TVQ_DATAINF* out) {
  std::memset(out, 0, sizeof *out);
  for (int i = 0; i < kTvqDataEntryCount; ++i) out->entries[i] = wide.entries[i];
}

void DataInfToWide(const TVQ_DATAINF& ansi, TVQ_DATAINFW* out) {
  std::memset(out, 0, sizeof *out);
  for (int i = 0; i < kTvqDataEntryCount; ++i) static_cast<TvqDataEntryA&>(out->entries[i]) = ansi.entries[i];
}
