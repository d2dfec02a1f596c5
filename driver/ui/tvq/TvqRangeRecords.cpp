/*
 * Gives typed views into the range records, which are flat byte arrays holding one value list per
 * item. The place table supplies each list's offset in the wide and in the ANSI record, and a
 * list's slots follow directly after its header. The returned pointers refer into the caller's
 * record, so they last only as long as it does. RangeInfToAnsi uses these views to carry a whole
 * wide record over to the ANSI layout.
 */
#include "driver/ui/tvq/TvqRangeRecords.h"

#include <algorithm>
#include <cstring>

// Returns null for an item that has no list in the table.
const TvqListPlace* TvqListPlaceOf(LONG item) {
  for (const TvqListPlace& place : kTvqListPlaces)
    if (place.item == item) return &place;
  return nullptr;
}

TvqValueListHeader* TvqListHeader(TVQ_RANGEINFW* range, const TvqListPlace& place) {
  return reinterpret_cast<TvqValueListHeader*>(range->bytes + place.wideHeader);
}
TvqValueSlot* TvqListSlots(TVQ_RANGEINFW* range, const TvqListPlace& place) {
  return reinterpret_cast<TvqValueSlot*>(range->bytes + place.wideHeader + sizeof(TvqValueListHeader));
}
const TvqValueListHeader* TvqListHeader(const TVQ_RANGEINFW* range, const TvqListPlace& place) {
  return reinterpret_cast<const TvqValueListHeader*>(range->bytes + place.wideHeader);
}
const TvqValueSlot* TvqListSlots(const TVQ_RANGEINFW* range, const TvqListPlace& place) {
  return reinterpret_cast<const TvqValueSlot*>(range->bytes + place.wideHeader + sizeof(TvqValueListHeader));
}
TvqValueListHeaderA* TvqListHeader(TVQ_RANGEINF* range, const TvqListPlace& place) {
  return reinterpret_cast<TvqValueListHeaderA*>(range->bytes + place.ansiHeader);
}
TvqValueSlotA* TvqListSlots(TVQ_RANGEINF* range, const TvqListPlace& place) {
  return reinterpret_cast<TvqValueSlotA*>(range->bytes + place.ansiHeader + sizeof(TvqValueListHeaderA));
}
TvqUserLengthRange* TvqUserLength(TVQ_RANGEINFW* range) {
  return reinterpret_cast<TvqUserLengthRange*>(range->bytes + kTvqUserLengthW);
}
const TvqUserLengthRange* TvqUserLength(const TVQ_RANGEINFW* range) {
  return reinterpret_cast<const TvqUserLengthRange*>(range->bytes + kTvqUserLengthW);
}
TvqUserLengthRange* TvqUserLength(TVQ_RANGEINF* range) {
  return reinterpret_cast<TvqUserLengthRange*>(range->bytes + kTvqUserLengthA);
}

void RangeInfToAnsi(const TVQ_RANGEINFW& wide, TVQ_RANGEINF* out) {
  // Clearing first leaves zeros in the slots past each list's count and in bytes that belong to no
  // list.
  std::memset(out, 0, sizeof *out);
  for (const TvqListPlace& place : kTvqListPlaces) {
    const TvqValueListHeader* header = TvqListHeader(&wide, place);
    *TvqListHeader(out, place) = *header;
    // The count is limited to the list's capacity so that the loop stays inside both records: with
    // a capacity of 10, a count of 12 copies 10 slots and a count of -1 copies none.
    const int count = std::clamp(static_cast<int>(header->count), 0, place.capacity);
    const TvqValueSlot* slots = TvqListSlots(&wide, place);
    TvqValueSlotA* target = TvqListSlots(out, place);
    for (int i = 0; i < count; ++i) target[i] = slots[i];
  }
  *TvqUserLength(out) = *TvqUserLength(&wide);
}
