#pragma once
// The tag dictionary of the correction profile: 107 tags, each with its slot
// number, its values and, per value, the stored size and range.

#include <cstdint>

struct PceValueDescriptor {
  uint8_t size; // stored bytes: 1, 2 or 4
  uint8_t isSigned;
  int32_t minimum;
  int32_t maximum;
};

struct PceTagInfo {
  uint16_t tag;
  uint8_t valueCount;      // 0 for the side-data tags
  uint8_t inOldLayout;     // 0 for tags 0x2201-0x2209
  const PceValueDescriptor* values;
};

constexpr int32_t kPceTagSlots = 107;
constexpr int32_t kPceMaxTagValues = 9;
constexpr uint16_t kPceTagColourRanges = 0x130F;
constexpr uint16_t kPceTagCurves = 0x1310;

// Slot of a tag, or -1 when the dictionary does not hold it.
int32_t PceTagSlot(uint16_t tag);
const PceTagInfo& PceTagAtSlot(int32_t slot);
