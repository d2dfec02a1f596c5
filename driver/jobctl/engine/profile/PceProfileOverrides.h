#pragma once
// How a correction profile comes into play: its 0x12xx and 0x22xx items
// replace tuning fields before the decision, its 0x13xx adjustments are added
// to the decided parameters after it.

#include <cstdint>

struct PceDecidedParams;
struct PceProfileParams;
struct PceTuning;

// 0, or 1103 without a tuning record. A missing or empty profile record
// clears the tuning's profile-record pointer.
int32_t PceApplyProfileOverrides(PceTuning* tuning, const PceProfileParams* profile);
// 0, or 1106 without a decided record.
int32_t PceAddProfileAdjustments(PceDecidedParams* decided, const PceProfileParams* profile);
