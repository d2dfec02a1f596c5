#pragma once
// The range block of the printer-settings interface: for each item with a
// list, a counted list of every value the model supports with a flag for
// the values available now. The wide form (TVQ_RANGEINFW) is the block the
// instance keeps; the ANSI form (TVQ_RANGEINF) has the same lists in the
// same order with 28-byte headers and slots (the first seven int32 of each
// wide header and slot). Both forms are laid out by the table of list
// places below; the records live in the caller's memory.

#include <cstddef>
#include <type_traits>

#include "platform/base/types/WinTypes.h"

struct TvqValueListHeaderA {
  LONG changed;  // 1 when the list or an enabled flag changed since the last read
  LONG count;
  LONG extra;  // item 17: the part mask that may be requested (low 16 bits)
  BYTE reserved12[16];
};
static_assert(sizeof(TvqValueListHeaderA) == 28);

struct TvqValueListHeader : TvqValueListHeaderA {
  BYTE reserved28[20];
};
static_assert(sizeof(TvqValueListHeader) == 48);

struct TvqValueSlotA {
  LONG value;
  LONG enabled;  // 1 = available under the current settings
  BYTE reserved8[20];
};
static_assert(sizeof(TvqValueSlotA) == 28);

struct TvqValueSlot : TvqValueSlotA {
  BYTE reserved28[20];
};
static_assert(sizeof(TvqValueSlot) == 48);

// Between the lists of items 14 and 16, in both forms.
struct TvqUserLengthRange {
  LONG qualityMatchFlag;
  LONG qualityMatchCount;
  LONG minimum;  // user paper length, 0.1 mm
  LONG maximum;
};
static_assert(sizeof(TvqUserLengthRange) == 16);

constexpr std::size_t kTvqRangeSizeW = 18000;
constexpr std::size_t kTvqRangeSizeA = 10336;

struct TVQ_RANGEINFW {
  BYTE bytes[kTvqRangeSizeW];
};
struct TVQ_RANGEINF {
  BYTE bytes[kTvqRangeSizeA];
};

// Where the list of an item lies in each form.
struct TvqListPlace {
  LONG item;
  std::size_t wideHeader;
  std::size_t ansiHeader;
  int capacity;
};
inline constexpr TvqListPlace kTvqListPlaces[] = {
    {1, 0, 0, 60},        {4, 2928, 1708, 2},    {5, 3072, 1792, 2},   {2, 3216, 1876, 200}, {8, 12864, 7504, 3},
    {9, 13056, 7616, 30}, {10, 14544, 8484, 10}, {11, 15072, 8792, 5}, {13, 15360, 8960, 5}, {14, 15648, 9128, 5},
    {16, 15952, 9312, 6}, {17, 16288, 9508, 3},  {12, 16480, 9620, 16}};
constexpr std::size_t kTvqUserLengthW = 15936;
constexpr std::size_t kTvqUserLengthA = 9296;

// Every list of both forms ends before the reserved tail, and each list
// ends where the next begins.
constexpr bool TvqListPlacesFit() {
  for (std::size_t i = 0; i + 1 < sizeof kTvqListPlaces / sizeof kTvqListPlaces[0]; ++i) {
    const TvqListPlace& p = kTvqListPlaces[i];
    const std::size_t wideEnd = p.wideHeader + 48 * (p.capacity + 1), ansiEnd = p.ansiHeader + 28 * (p.capacity + 1);
    const TvqListPlace& n = kTvqListPlaces[i + 1];
    const std::size_t wideNext = p.item == 14 ? kTvqUserLengthW : n.wideHeader;
    const std::size_t ansiNext = p.item == 14 ? kTvqUserLengthA : n.ansiHeader;
    if (wideEnd != wideNext || ansiEnd != ansiNext) return false;
  }
  return kTvqUserLengthW + 16 == 15952 && kTvqUserLengthA + 16 == 9312 && 16480 + 48 * 17 == 17296 &&
         9620 + 28 * 17 == 10096;
}
static_assert(TvqListPlacesFit());

// The place of an item's list, or null for an item without one.
inline const TvqListPlace* TvqListPlaceOf(LONG item) {
  for (const TvqListPlace& place : kTvqListPlaces)
    if (place.item == item) return &place;
  return nullptr;
}

// The header and slot types and the offsets of each form.
template <class Range>
struct TvqRangeForm;
template <>
struct TvqRangeForm<TVQ_RANGEINFW> {
  using Header = TvqValueListHeader;
  using Slot = TvqValueSlot;
  static std::size_t HeaderOffset(const TvqListPlace& place) { return place.wideHeader; }
  static constexpr std::size_t kUserLength = kTvqUserLengthW;
};
template <>
struct TvqRangeForm<TVQ_RANGEINF> {
  using Header = TvqValueListHeaderA;
  using Slot = TvqValueSlotA;
  static std::size_t HeaderOffset(const TvqListPlace& place) { return place.ansiHeader; }
  static constexpr std::size_t kUserLength = kTvqUserLengthA;
};
// T, const when Like is.
template <class T, class Like>
using TvqConstLike = std::conditional_t<std::is_const_v<Like>, const T, T>;

// Typed views of one list, and of the user-length range, inside a record.
template <class Range, class Form = TvqRangeForm<std::remove_const_t<Range>>>
auto* TvqListHeader(Range* range, const TvqListPlace& place) {
  return reinterpret_cast<TvqConstLike<typename Form::Header, Range>*>(range->bytes + Form::HeaderOffset(place));
}
template <class Range, class Form = TvqRangeForm<std::remove_const_t<Range>>>
auto* TvqListSlots(Range* range, const TvqListPlace& place) {
  return reinterpret_cast<TvqConstLike<typename Form::Slot, Range>*>(range->bytes + Form::HeaderOffset(place) +
                                                                     sizeof(typename Form::Header));
}
template <class Range, class Form = TvqRangeForm<std::remove_const_t<Range>>>
auto* TvqUserLength(Range* range) {
  return reinterpret_cast<TvqConstLike<TvqUserLengthRange, Range>*>(range->bytes + Form::kUserLength);
}

// Clears out; for every list copies the header's first seven int32 and
// those of its first count slots (count bounded by the list's capacity);
// the user-length range is copied whole.
void RangeInfToAnsi(const TVQ_RANGEINFW& wide, TVQ_RANGEINF* out);
