/*
 * Builds one fixed table of the profile's tags and answers look-ups in both directions: from tag
 * to slot and from slot to description. A description gives the number of values and, for each,
 * its width, sign and permitted range. Slots follow the order in which BuildDictionary writes
 * them, so inserting a tag moves those behind it; code should get a slot from PceTagSlot and not
 * store the number. The table is filled at the first look-up and only read after that.
 */
#include "driver/jobctl/engine/profile/PceProfileDictionary.h"

#include <array>
#include <cstddef>

namespace {

// The members are width in bytes, signed flag, minimum and maximum. The range can be narrower than
// the width: U16 takes two bytes but allows only 0 to 255.
constexpr PceValueDescriptor U8{1, 0, 0, 255};
constexpr PceValueDescriptor U16{2, 0, 0, 255};
constexpr PceValueDescriptor U16Wide{2, 0, 0, 511};
constexpr PceValueDescriptor Hue{2, 0, 0, 360};
constexpr PceValueDescriptor S16{2, 1, -128, 127};
constexpr PceValueDescriptor Big{4, 1, 0, 2147483647};
constexpr PceValueDescriptor Thousand{2, 0, 0, 1000};
constexpr PceValueDescriptor Full16{2, 0, 0, 65535};

// Distinct compositions; tags point into these.
constexpr PceValueDescriptor kOneU16[] = {U16};
constexpr PceValueDescriptor kOneWide[] = {U16Wide};
constexpr PceValueDescriptor kFourU16[] = {U16, U16, U16, U16};
constexpr PceValueDescriptor kOneS16[] = {S16};
constexpr PceValueDescriptor kThreeS16[] = {S16, S16, S16};
constexpr PceValueDescriptor kFourS16[] = {S16, S16, S16, S16};
constexpr PceValueDescriptor kHueGroup[] = {Hue, Hue, U16, U16, U16, U16, U16, U16};
constexpr PceValueDescriptor kRegionGroup[] = {Hue, U16, U16, Hue, U16, U16, U16, U16, U16};
constexpr PceValueDescriptor kTwoU8[] = {U8, U8};
constexpr PceValueDescriptor kThreeU8[] = {U8, U8, U8};
constexpr PceValueDescriptor kHueBytes[] = {Hue, U8, U8, U8, U8, U8, U8, U8};
constexpr PceValueDescriptor kFourBig[] = {Big, Big, Big, Big};
constexpr PceValueDescriptor kOneThousand[] = {Thousand};
constexpr PceValueDescriptor kTwoS16[] = {S16, S16};
constexpr PceValueDescriptor kOneFull16[] = {Full16};

// The count comes from the array itself, but only a pointer to it is kept, so the compositions
// must live as long as the table, as the constants above do.
template <std::size_t N>
constexpr PceTagInfo Tag(uint16_t tag, const PceValueDescriptor (&values)[N], bool inOldLayout = true) {
  return {tag, static_cast<uint8_t>(N), static_cast<uint8_t>(inOldLayout), values};
}

using Dictionary = std::array<PceTagInfo, kPceTagSlots>;

Dictionary BuildDictionary() {
  Dictionary d{};
  // The statements below fill 107 slots, from 0x1201 in slot 0 to 0x2209 in slot 106; kPceTagSlots
  // must grow with each tag added.
  int32_t slot = 0;
  for (uint16_t t = 0x1201; t <= 0x1207; ++t) d[slot++] = (t == 0x1203 || t == 0x1204) ? Tag(t, kOneWide) : Tag(t, kOneU16);
  for (uint16_t t = 0x1208; t <= 0x120B; ++t) d[slot++] = Tag(t, kFourU16);
  for (uint16_t t = 0x120C; t <= 0x1213; ++t) d[slot++] = t == 0x1211 ? Tag(t, kOneWide) : Tag(t, kOneU16);
  for (uint16_t t = 0x1214; t <= 0x1217; ++t) d[slot++] = Tag(t, kFourS16);
  for (uint16_t t = 0x1218; t <= 0x121F; ++t) d[slot++] = Tag(t, kHueGroup);
  for (uint16_t t = 0x1220; t <= 0x1247; ++t) d[slot++] = Tag(t, kRegionGroup);
  d[slot++] = Tag(0x1250, kTwoU8);
  d[slot++] = Tag(0x1251, kTwoU8);
  d[slot++] = Tag(0x1260, kThreeU8);
  for (uint16_t t = 0x1261; t <= 0x1267; ++t) d[slot++] = Tag(t, kHueBytes);
  d[slot++] = Tag(0x1301, kFourS16);
  d[slot++] = Tag(0x1302, kFourS16);
  d[slot++] = Tag(0x1303, kOneS16);
  d[slot++] = Tag(0x1304, kOneS16);
  for (uint16_t t = 0x1305; t <= 0x1307; ++t) d[slot++] = Tag(t, kFourS16);
  d[slot++] = Tag(0x1308, kOneS16);
  d[slot++] = Tag(0x1309, kOneU16);
  for (uint16_t t = 0x130A; t <= 0x130D; ++t) d[slot++] = Tag(t, kFourS16);
  d[slot++] = Tag(0x130E, kOneS16);
  // Colour ranges and curves vary in length, so they have no descriptors; code that reads values
  // must check the count first or treat these tags apart.
  d[slot++] = {kPceTagColourRanges, 0, 1, nullptr};
  d[slot++] = {kPceTagCurves, 0, 1, nullptr};
  d[slot++] = Tag(0x1311, kThreeS16);
  // The tags from here on are marked as not belonging to the old layout.
  d[slot++] = Tag(0x2201, kFourBig, false);
  d[slot++] = Tag(0x2202, kThreeU8, false);
  d[slot++] = Tag(0x2203, kFourU16, false);
  d[slot++] = Tag(0x2204, kOneThousand, false);
  d[slot++] = Tag(0x2205, kOneThousand, false);
  d[slot++] = Tag(0x2206, kTwoS16, false);
  d[slot++] = Tag(0x2207, kOneU16, false);
  d[slot++] = Tag(0x2208, kOneFull16, false);
  d[slot++] = Tag(0x2209, kOneThousand, false);
  return d;
}

const Dictionary& TheDictionary() {
  static const Dictionary dictionary = BuildDictionary();
  return dictionary;
}

} // namespace

// Searches from the start and returns -1 for an unknown tag, which must not be passed on to
// PceTagAtSlot.
int32_t PceTagSlot(uint16_t tag) {
  const Dictionary& d = TheDictionary();
  for (int32_t slot = 0; slot < kPceTagSlots; ++slot) {
    if (d[slot].tag == tag) return slot;
  }
  return -1;
}

const PceTagInfo& PceTagAtSlot(int32_t slot) { return TheDictionary()[slot]; }
