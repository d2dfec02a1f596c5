// Applying the entries of a loaded correction profile: matching against the
// six conditions, choosing the best entry per tag in the new layout, writing
// values into the parameter record and the version rules that clear groups an
// older profile version did not define.

#include "driver/jobctl/engine/PceFeatureLevels.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/profile/PceProfileReader.h"
#include "driver/jobctl/engine/PceTypes.h"

#include <cstddef>
#include <cstring>

namespace {

// A field of the parameter record reduced to address and width, so that one loop can write fields
// of different types.
struct FieldRef {
  void* address;
  uint8_t size;
  uint8_t isSigned;
};

// Width and signedness come from the field's type; T(-1) < T(0) holds only for signed types.
template <typename T>
FieldRef Ref(T& field) {
  return {&field, static_cast<uint8_t>(sizeof(T)), static_cast<uint8_t>(T(-1) < T(0))};
}

// Where the values of one tag go in the record, and its present fields.
struct TagFields {
  // The add helpers append without testing the capacity, so a tag with more fields than these
  // arrays hold needs them enlarged first.
  FieldRef present[4];
  int32_t presentCount = 0;
  FieldRef value[kPceMaxTagValues];
  int32_t valueCount = 0;

  template <typename T>
  void AddPresent(T& field) { present[presentCount++] = Ref(field); }
  template <typename T>
  void Add(T& field) { value[valueCount++] = Ref(field); }
  template <typename T, std::size_t N>
  void AddAll(T (&fields)[N]) {
    for (T& f : fields) Add(f);
  }
};

// The order of the Add calls is a contract: ApplyEntry stores the entry's value i into field i,
// and the dictionary describes value i at the same index. For 0x1218 that is hueLow, hueHigh, then
// the bytes, matching two hues followed by six plain values. Reordering one side alone puts values
// into the wrong fields.
TagFields FieldsOf(PceProfileParams& p, uint16_t tag) {
  TagFields f;
  if (tag >= 0x1201 && tag <= 0x1207) {
    f.AddPresent(p.t1201[tag - 0x1201].present);
    f.Add(p.t1201[tag - 0x1201].value);
  } else if (tag >= 0x1208 && tag <= 0x120B) {
    f.AddPresent(p.t1208[tag - 0x1208].present);
    f.AddAll(p.t1208[tag - 0x1208].values);
  } else if (tag >= 0x120C && tag <= 0x1213) {
    f.AddPresent(p.t120C[tag - 0x120C].present);
    f.Add(p.t120C[tag - 0x120C].value);
  } else if (tag >= 0x1214 && tag <= 0x1217) {
    f.AddPresent(p.t1214[tag - 0x1214].present);
    f.AddAll(p.t1214[tag - 0x1214].values);
  } else if (tag >= 0x1218 && tag <= 0x121F) {
    PceProfileHueGroup& g = p.t1218[tag - 0x1218];
    f.AddPresent(g.present);
    f.Add(g.hueLow);
    f.Add(g.hueHigh);
    f.AddAll(g.bytes);
  } else if (tag >= 0x1220 && tag <= 0x1247) {
    PceProfileRegionGroup& g = p.t1220[tag - 0x1220];
    f.AddPresent(g.present);
    f.Add(g.v0), f.Add(g.v1), f.Add(g.v2), f.Add(g.v3), f.Add(g.v4);
    f.Add(g.v5), f.Add(g.v6), f.Add(g.v7), f.Add(g.v8);
  } else if (tag == 0x1250 || tag == 0x1251) {
    f.AddPresent(p.t1250[tag - 0x1250].present);
    f.AddAll(p.t1250[tag - 0x1250].values);
  } else if (tag == 0x1260) {
    f.AddPresent(p.t1260.present);
    f.AddAll(p.t1260.values);
  } else if (tag >= 0x1261 && tag <= 0x1267) {
    PceProfileHueBytes& g = p.t1261[tag - 0x1261];
    f.AddPresent(g.present);
    f.Add(g.hue);
    f.AddAll(g.bytes);
  } else if (tag == 0x1301) {
    // The tags from 0x1301 to 0x1311 handled here have no present field, so in the record a stored
    // zero looks the same as an absent entry.
    f.AddAll(p.blackPoint);
  } else if (tag == 0x1302) {
    f.AddAll(p.whiteReduction);
  } else if (tag == 0x1303) {
    f.Add(p.contrast);
  } else if (tag == 0x1304) {
    f.Add(p.brightness);
  } else if (tag == 0x1305) {
    f.AddAll(p.highlightShift);
  } else if (tag == 0x1306) {
    f.AddAll(p.channelOffset);
  } else if (tag == 0x1307) {
    f.AddAll(p.saturation);
  } else if (tag == 0x1308) {
    f.Add(p.sharpnessAmount);
  } else if (tag == 0x1309) {
    f.Add(p.sharpnessRadius);
  } else if (tag == 0x130A) {
    f.AddAll(p.greenShift);
  } else if (tag == 0x130B) {
    f.AddAll(p.skyShift);
  } else if (tag == 0x130C) {
    f.AddAll(p.skinShift);
  } else if (tag == 0x130D) {
    f.AddAll(p.redShift);
  } else if (tag == 0x130E) {
    f.Add(p.gammaAdjustment);
  } else if (tag == 0x1311) {
    f.AddAll(p.cast);
  } else if (tag == 0x2201 || tag == 0x2202 || tag == 0x2206) {
    // One present field per value.
    auto addPairs = [&f](auto& pairs) {
      for (auto& pair : pairs) {
        f.AddPresent(pair.present);
        f.Add(pair.value);
      }
    };
    if (tag == 0x2201) addPairs(p.t2201);
    if (tag == 0x2202) addPairs(p.t2202);
    if (tag == 0x2206) addPairs(p.t2206);
  } else if (tag == 0x2203) {
    f.AddPresent(p.t2203.present);
    f.AddAll(p.t2203.values);
  } else {
    // Whatever no branch above took ends at t2209, so callers must pass only tags from the
    // dictionary, and handle colour ranges and curves before coming here.
    PceProfilePair16* pair = tag == 0x2204 ? &p.t2204
                             : tag == 0x2205 ? &p.t2205
                             : tag == 0x2207 ? &p.t2207
                             : tag == 0x2208 ? &p.t2208
                                             : &p.t2209;
    f.AddPresent(pair->present);
    f.Add(pair->value);
  }
  return f;
}

// Keeps the low bytes of the value. A negative number survives this in a signed field: -5 is
// stored in two bytes as 0xFFFB, which an int16_t reads back as -5.
void Store(const FieldRef& field, int32_t value) {
  switch (field.size) {
    case 1: {
      const uint8_t v = static_cast<uint8_t>(value);
      std::memcpy(field.address, &v, 1);
      break;
    }
    case 2: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(field.address, &v, 2);
      break;
    }
    default: std::memcpy(field.address, &value, 4); break;
  }
}

// Resets a tag to the state of a freshly zeroed record, present fields included. It serves the
// version rules, and also ApplyEntry, where a shorter list or curve must not keep the tail of a
// longer one written earlier.
void ClearTag(PceProfileParams& p, uint16_t tag) {
  if (tag == kPceTagColourRanges) {
    std::memset(p.colourRanges, 0, sizeof p.colourRanges);
    p.colourRangeCount = 0;
    return;
  }
  if (tag == kPceTagCurves) {
    // Index 0 is left alone because ApplyEntry fills only curves 1 to 3.
    for (int32_t c = 1; c < 4; ++c) {
      p.curvePointCount[c] = 0;
      std::memset(p.curveX[c], 0, sizeof p.curveX[c]);
      std::memset(p.curveY[c], 0, sizeof p.curveY[c]);
    }
    return;
  }
  const TagFields f = FieldsOf(p, tag);
  for (int32_t i = 0; i < f.presentCount; ++i) Store(f.present[i], 0);
  for (int32_t i = 0; i < f.valueCount; ++i) Store(f.value[i], 0);
}

bool OldValuesInRange(const PceProfileReader* reader, const PceProfileSlot& slot) {
  // PceTagSlot gives -1 for a tag it doesn't know, so an entry must carry a dictionary tag by the
  // time it is tested here.
  const PceTagInfo& info = PceTagAtSlot(PceTagSlot(slot.tag));
  if (slot.tag == kPceTagColourRanges) {
    const PceProfileRangeList& list = reader->rangeLists[slot.side];
    for (int32_t i = 0; i < list.count; ++i) {
      if (!PceRangeItemInRange(list.items[i])) return false;
    }
    return true;
  }
  // One value out of range drops the whole entry: 0x1303 allows -128 to 127, so 130 leaves the
  // contrast as it was. The curves tag has a value count of 0, so the loop does nothing for it.
  for (int32_t v = 0; v < info.valueCount; ++v) {
    if (slot.values[v] < info.values[v].minimum || slot.values[v] > info.values[v].maximum) return false;
  }
  return true;
}

void ApplyEntry(const PceProfileReader* reader, const PceProfileSlot& slot, PceProfileParams& p) {
  if (slot.tag == kPceTagColourRanges) {
    // Colour ranges and curves don't fit the slot's value array; the slot only says, through side,
    // which of the reader's lists belongs to it.
    const PceProfileRangeList& list = reader->rangeLists[slot.side];
    ClearTag(p, kPceTagColourRanges);
    for (int32_t i = 0; i < list.count; ++i) {
      const PceProfileRangeItem& item = list.items[i];
      PceProfileColourRange& out = p.colourRanges[i];
      out.hueShift = item.hueShift;
      out.saturationShift = item.saturationShift;
      out.valueShift = item.valueShift;
      for (int32_t k = 0; k < 4; ++k) out.hue[k] = item.hue[k];
      for (int32_t k = 0; k < 8; ++k) out.saturationValue[k] = item.saturationValue[k];
    }
    p.colourRangeCount = list.count;
  } else if (slot.tag == kPceTagCurves) {
    const PceProfileCurveSet& set = reader->curveSets[slot.side];
    ClearTag(p, kPceTagCurves);
    for (int32_t c = 0; c < 3; ++c) {
      // The set's three curves are numbered from 0, the record's from 1.
      p.curvePointCount[c + 1] = set.counts[c];
      for (int32_t i = 0; i < set.counts[c]; ++i) {
        p.curveX[c + 1][i] = set.points[c][i][0];
        p.curveY[c + 1][i] = set.points[c][i][1];
      }
    }
  } else {
    const TagFields f = FieldsOf(p, slot.tag);
    for (int32_t i = 0; i < f.presentCount; ++i) Store(f.present[i], 1);
    for (int32_t i = 0; i < f.valueCount; ++i) Store(f.value[i], slot.values[i]);
  }
  // Set by any entry that gets this far; the version rules don't take it back, even when they
  // clear that entry's tag.
  p.applied = 1;
}

// All six conditions must agree, each by equality or by the qualifier's accept-anything value.
// Conditions are cut to the qualifier's width before comparing, so only their low 16 or 8 bits
// count.
bool Matches(const PceProfileReader* reader, const PceProfileSlot& s) {
  const int32_t* c = reader->conditions;
  auto word = [](uint16_t q, int32_t condition) { return q == kPceAnyValue || q == static_cast<uint16_t>(condition); };
  auto byte = [](uint8_t q, int32_t condition) { return q == kPceAnyByte || q == static_cast<uint8_t>(condition); };
  return word(s.qualifier1, c[0]) && word(s.qualifier3, c[1]) && byte(s.qualifier4, c[2]) &&
         byte(s.qualifier5, c[3]) && word(s.qualifier6, c[4]) && word(s.qualifier7, c[5]);
}

// Whether `candidate` is a closer match than `chosen`: at the first of the
// qualifiers 1, 3, 4, 5, 6, 7 where they differ, the chosen one accepts any value.
bool MoreSpecific(const PceProfileSlot& candidate, const PceProfileSlot& chosen) {
  // Byte qualifiers are widened to 16 bits to share one array, which is why isByte has to pick the
  // matching accept-anything value below.
  const uint16_t a[] = {candidate.qualifier1, candidate.qualifier3, candidate.qualifier4,
                        candidate.qualifier5, candidate.qualifier6, candidate.qualifier7};
  const uint16_t b[] = {chosen.qualifier1, chosen.qualifier3, chosen.qualifier4,
                        chosen.qualifier5, chosen.qualifier6, chosen.qualifier7};
  const bool isByte[] = {false, false, true, true, false, false};
  for (int32_t i = 0; i < 6; ++i) {
    // Both entries have already matched the same conditions, so where they differ one of them
    // accepts anything. The first difference decides alone: a candidate that names qualifier 1
    // beats a chosen entry that leaves it open, even if the latter names all the later ones.
    if (a[i] != b[i]) return b[i] == (isByte[i] ? kPceAnyByte : kPceAnyValue);
  }
  return false;
}

void ApplyVersionRules(int32_t version, PceProfileParams& p) {
  auto clearRange = [&p](uint16_t first, uint16_t last) {
    // Walking the dictionary instead of counting through the numbers skips gaps such as 0x1252 to
    // 0x125F, which FieldsOf would otherwise take for t2209.
    for (int32_t slot = 0; slot < kPceTagSlots; ++slot) {
      const uint16_t tag = PceTagAtSlot(slot).tag;
      if (tag >= first && tag <= last) ClearTag(p, tag);
    }
  };
  // The tests add up: version 100 passes all three and loses every group named here, version 115
  // loses only 0x2201 to 0x2209.
  if (version <= 100) {
    clearRange(0x1213, 0x1247);
    clearRange(0x130F, 0x1311);
    p.reserved = 0;
  }
  if (version <= 110) clearRange(0x1250, 0x1267);
  if (version <= 120) clearRange(0x2201, 0x2209);
}

} // namespace

int32_t PceApplyProfile(PceProfileReader* reader, PceProfileParams* out) {
  if (reader == nullptr || out == nullptr) return PCE_PROFILE_NULL;
  // The stamp holds the low 32 bits of the reader's own address, so a reader copied to another
  // place in memory is normally refused.
  if (reader->stamp != static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reader))) return PCE_PROFILE_BAD_STAMP;
  for (uint8_t set : reader->conditionSet) {
    if (!set) return PCE_PROFILE_CONDITIONS_UNSET;
  }
  // Tags without an applied entry must read as zero. The error returns above leave the record
  // untouched.
  std::memset(out, 0, sizeof *out);
  if (reader->version <= kPceLastOldLayoutVersion) {
    // File order; later entries overwrite earlier ones.
    for (int32_t i = 0; i < reader->slotCount; ++i) {
      const PceProfileSlot& slot = reader->slots[i];
      if (slot.valid && Matches(reader, slot) && OldValuesInRange(reader, slot)) ApplyEntry(reader, slot, *out);
    }
  } else {
    // One candidate per dictionary slot, held as an index into the reader's slots; -1 means no
    // entry matched.
    int32_t chosen[kPceTagSlots];
    for (int32_t& c : chosen) c = -1;
    for (int32_t i = 0; i < reader->slotCount; ++i) {
      const PceProfileSlot& slot = reader->slots[i];
      if (!slot.valid || !Matches(reader, slot)) continue;
      int32_t& best = chosen[PceTagSlot(slot.tag)];
      // On a tie MoreSpecific is false, so the earlier entry in the file stays, the opposite of
      // the old layout.
      if (best < 0 || MoreSpecific(slot, reader->slots[best])) best = i;
    }
    for (int32_t best : chosen) {
      if (best >= 0) ApplyEntry(reader, reader->slots[best], *out);
    }
  }
  // This has to come last, because it removes what the entries above may have written.
  ApplyVersionRules(reader->version, *out);
  return 0;
}

int32_t PceReadProfileParams(const PceProfileRequest* request, const PceFeatureLevels* levels,
                             PceProfileParams* out) {
  if (out == nullptr) return PCE_PROFILE_NULL;
  std::memset(out, 0, sizeof *out);
  // No request, or a negative condition 1 or 2, counts as success with a zeroed record. It is
  // tested before levels, which may then be null.
  if (request == nullptr || request->condition1 < 0 || request->condition2 < 0) return 0;
  if (levels == nullptr) return PCE_PROFILE_NULL;
  PceProfileReader* reader = nullptr;
  int32_t r = PceCreateProfileReader(&reader);
  if (r != 0) return r;
  // The first failure skips the remaining steps, yet control still reaches the release of the
  // reader. All conditions are set before PceApplyProfile, which refuses a reader lacking one.
  r = PceSetProfileCondition1(reader, request->condition1);
  if (r == 0) r = PceSetProfileCondition2(reader, request->condition2);
  if (r == 0) r = PceSetProfileCondition3(reader, request->profileType);
  if (r == 0) r = PceSetProfileCondition4(reader, levels->tint != 0 ? 1 : 0);
  if (r == 0) r = PceSetProfileCondition56(reader, levels->sceneKind, levels->flags);
  if (r == 0) r = PceLoadProfile(reader, request->path);
  if (r == 0) r = PceApplyProfile(reader, out);
  PceFreeProfileReader(reader);
  // A caller that ignores the code still finds a record with applied at 0.
  if (r != 0) std::memset(out, 0, sizeof *out);
  return r;
}
