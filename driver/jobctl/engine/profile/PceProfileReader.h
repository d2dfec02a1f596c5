#pragma once
// Reader of the correction-profile file (magic "OndixTonalustrineRP"). A
// reader is created, given its six match conditions, loaded from a file,
// applied into a PceProfileParams record and freed. Every length and count in
// the file is checked against what is left before anything is read or kept.

#include "driver/jobctl/engine/profile/PceProfileDictionary.h"
#include "driver/jobctl/engine/profile/PceProfileParams.h"

#include <cstdint>

struct PceFeatureLevels;
struct PceProfileRequest;

enum PceProfileCode : int32_t {
  PCE_PROFILE_NULL = 256,
  PCE_PROFILE_NO_MEMORY = 272,
  PCE_PROFILE_CANNOT_OPEN = 288,
  PCE_PROFILE_SHORT_READ = 290,
  PCE_PROFILE_FORMAT = 512,
  PCE_PROFILE_BAD_STAMP = 513,
  PCE_PROFILE_BAD_MAGIC = 514,
  PCE_PROFILE_BAD_BYTE_ORDER = 515,
  PCE_PROFILE_NO_MATCH = 516,
  PCE_PROFILE_CONDITIONS_UNSET = 518,
};

constexpr int32_t kPceProfileHeaderSize = 98;
constexpr int32_t kPceProfileIndexSize = 10;
constexpr int32_t kPceLastOldLayoutVersion = 120;
constexpr uint16_t kPceAnyValue = 0xFFFF;
constexpr uint8_t kPceAnyByte = 0xFF;

// One colour range as stored in the file (20 bytes there).
struct PceProfileRangeItem {
  uint16_t hue[4];
  uint8_t saturationValue[8];
  int16_t hueShift;
  int8_t saturationShift;
  int8_t valueShift;
};

struct PceProfileRangeList {
  uint8_t count;
  PceProfileRangeItem items[kPceMaxColourRanges];
};

struct PceProfileCurveSet {
  uint8_t counts[3];
  uint8_t points[3][kPceMaxCurvePoints][2]; // (x, y)
};

struct PceProfileSlot {
  uint8_t valid;
  uint16_t tag;
  uint16_t entryLength;
  uint16_t headerLength;
  uint16_t qualifier1;
  uint16_t qualifier2;
  uint16_t qualifier3;
  uint8_t qualifier4;
  uint8_t qualifier5;
  uint16_t qualifier6;
  uint16_t qualifier7;
  int32_t values[kPceMaxTagValues];
  int32_t side; // index into the range lists or the curve sets; -1 when none
};

struct PceProfileReader {
  uint32_t stamp;
  int32_t conditions[6];
  uint8_t conditionSet[6];
  char magic[20];
  uint8_t versionDigits[4];
  char byteOrder[2];
  uint16_t value26;
  uint32_t areaOffset;
  uint8_t block1102[32];
  uint8_t block1103[20];
  uint16_t value1104;
  uint16_t headerEntryCount;
  int32_t version;
  PceProfileSlot* slots;
  int32_t slotCount;
  PceProfileRangeList* rangeLists;
  int32_t rangeListCount;
  PceProfileCurveSet* curveSets;
  int32_t curveSetCount;
};

int32_t PceCreateProfileReader(PceProfileReader** out);
// Conditions 1, 2, 3 are 32-bit, 4 a byte; 5 (32-bit) and 6 (a byte) are set together.
int32_t PceSetProfileCondition1(PceProfileReader* reader, int32_t value);
int32_t PceSetProfileCondition2(PceProfileReader* reader, int32_t value);
int32_t PceSetProfileCondition3(PceProfileReader* reader, int32_t value);
int32_t PceSetProfileCondition4(PceProfileReader* reader, uint8_t value);
int32_t PceSetProfileCondition56(PceProfileReader* reader, int32_t condition5, uint8_t condition6);
int32_t PceLoadProfile(PceProfileReader* reader, const char* path);
int32_t PceApplyProfile(PceProfileReader* reader, PceProfileParams* out);
int32_t PceFreeProfileReader(PceProfileReader* reader);

// The engine's one-call use: read the profile that the request names with the
// levels' tint, kind and flags as conditions. The record stays cleared when no
// profile is asked for or one cannot be read; the first failing code is returned.
int32_t PceReadProfileParams(const PceProfileRequest* request, const PceFeatureLevels* levels,
                             PceProfileParams* out);

// Whether a colour range's hues and shifts lie in their ranges.
bool PceRangeItemInRange(const PceProfileRangeItem& item);
