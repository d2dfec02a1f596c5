/*
 * Narrows the wide range block to the ANSI form, list by list, with both offsets taken from the
 * table of places.
 */
#include "driver/ui/tvq/interface/TvqRangeRecords.h"

#include <algorithm>
#include <cstring>

void RangeInfToAnsi(const TVQ_RANGEINFW& wide, TVQ_RANGEINF* out) {
  std::memset(out, 0, sizeof *out);
  for (const TvqListPlace& place : kTvqListPlaces) {
    const TvqValueListHeader* header = TvqListHeader(&wide, place);
    *TvqListHeader(out, place) = *header;
    // Keeps the slots inside their list: a count of 250 for item 2 copies 200.
    const int count = std::clamp(static_cast<int>(header->count), 0, place.capacity);
    const TvqValueSlot* slots = TvqListSlots(&wide, place);
    TvqValueSlotA* target = TvqListSlots(out, place);
    for (int i = 0; i < count; ++i) target[i] = slots[i];
  }
  *TvqUserLength(out) = *TvqUserLength(&wide);
}
