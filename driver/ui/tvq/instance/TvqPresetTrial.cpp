// The trial of one preset: its settings are written into the instance
// step by step through the ordinary data interface, read back, and checked
// against what the preset asks for.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/instance/TvqInstance.h"
#include "driver/ui/tvq/instance/TvqPresetSelection.h"
#include "driver/ui/tvq/interface/TvqResult.h"

namespace {

// Source-option codes 1 to 4 stand for these (item 4, item 5) pairs.
constexpr LONG kOptionPairs[5][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
// The set of steps, not their order: GetStepOrder takes the order from the instance. The colour
// management entry also stands for that step when ApplyColorManagement writes the other colour
// management item instead.
constexpr LONG kStepItems[] = {TVQ_ITEM_OPTION_884_2,        TVQ_ITEM_MEDIA,    TVQ_ITEM_QUALITY,
                               TVQ_ITEM_COLOR_MANAGEMENT_EX, TVQ_ITEM_AUTO_CUT, TVQ_ITEM_BIDIRECTIONAL};

// Turns a result code into an exception, so a failing step ends the whole trial. The steps that
// use it rely on the catch blocks of TryPreset to turn it back into a return code.
void Check(LONG code) {
  if (code != tvq::kOk) throw CTvqException(code);
}

}  // namespace

// Working records shared by all steps of one trial. Each read or write replaces a whole record, so
// a value from Entry or Offers is only as fresh as the last ReadData or ReadRange.
struct CTvqPresetSelection::Scratch {
  TVQ_DATAINF data{};
  TVQ_RANGEINF range{};
  char message[kTvqMessageChars] = {};

  const TvqDataEntryA& Entry(LONG item) const { return data.entries[TvqEntryOfItem(item)]; }
  // The enabled flag of a value in an item's list of the range record.
  bool Offers(LONG item, LONG value) {
    const TvqListPlace& place = *TvqListPlaceOf(item);
    // The count is held between 0 and the list's capacity so that the loop stays inside the slots
    // of the record.
    const LONG count = std::clamp<LONG>(TvqListHeader(&range, place)->count, 0, place.capacity);
    const TvqValueSlotA* slots = TvqListSlots(&range, place);
    for (LONG i = 0; i < count; ++i)
      if (slots[i].value == value && slots[i].enabled) return true;
    return false;
  }
  bool AnyEnabled(LONG item) {
    const TvqListPlace& place = *TvqListPlaceOf(item);
    const LONG count = std::clamp<LONG>(TvqListHeader(&range, place)->count, 0, place.capacity);
    const TvqValueSlotA* slots = TvqListSlots(&range, place);
    return std::any_of(slots, slots + count, [](const TvqValueSlotA& slot) { return slot.enabled != 0; });
  }
};

// Writes a single item: the cleared record leaves the apply mark on this entry alone. It reuses
// the data record, so whatever ReadData left there is lost and must be read again.
LONG CTvqPresetSelection::WriteItem(Scratch& s, LONG item, LONG value, char* message) {
  std::memset(&s.data, 0, sizeof s.data);
  TvqDataEntryA& entry = s.data.entries[TvqEntryOfItem(item)];
  entry.value = value;
  entry.apply = 1;
  return m_instance->ApiSetDataA(message, &s.data);
}

LONG CTvqPresetSelection::ReadData(Scratch& s) {
  std::memset(&s.data, 0, sizeof s.data);
  return m_instance->ApiGetDataA(s.message, &s.data);
}

LONG CTvqPresetSelection::ReadRange(Scratch& s) {
  std::memset(&s.range, 0, sizeof s.range);
  return m_instance->ApiGetRangeA(&s.range);
}

// Runs the trial in three stages: one joint write of the basic items, the six steps in the
// instance's order, then a check of everything read back. The settings stay as written on success
// and on failure alike, so a caller that only wants to test must restore them itself.
LONG CTvqPresetSelection::TryPreset(TvqPresetEntry* entry, LONG item7) {
  std::unique_ptr<Scratch> scratch;
  try {
    scratch = std::make_unique<Scratch>();
  } catch (const std::bad_alloc&) {
    return tvq::kNoMemory;
  }
  Scratch& s = *scratch;
  try {
    // Only the filter mode decides selected here; the implicit mode leaves it as it was.
    if (m_mode == kFilterMode)
      entry->selected = MatchesFilter(*entry) ? 1 : 0;
    else if (m_mode != kImplicitMode)
      return tvq::kInvalidArgument;
    entry->specialMedia = 0;
    // One media id with the attribute is enough to mark the whole preset, which then narrows the
    // choice of source and paper below.
    for (SHORT i = 0; i < entry->mediaIds.count; ++i)
      if (m_instance->MediaAttrBit8(entry->mediaIds.values[static_cast<std::size_t>(i)])) entry->specialMedia = 1;

    // The first write: orientation, colour, source, paper and roll length.
    LONG colour = 0;
    switch (entry->colorSetting) {
      case 1: colour = 1; break;
      case 2: colour = 2; break;
      case 3:
        // Colour setting 3 keeps the captured colour, and the preset fails unless that is 1, 2 or
        // 4.
        colour = m_capturedColour;
        if (colour != 1 && colour != 2 && colour != 4) return tvq::kNoItemModel;
        break;
      default: return tvq::kNoItemModel;
    }
    LONG source = -1;
    Check(ChooseSource(s, *entry, &source));
    if (entry->specialMedia && !m_instance->PaperAttrBit8(entry->paperId)) return tvq::kNoItemModel;
    // The five items go in with one call, so the instance receives them together and not one after
    // another.
    auto first = std::make_unique<TVQ_DATAINF>();
    const std::pair<LONG, LONG> writes[] = {{TVQ_ITEM_ORIENTATION, item7},
                                            {TVQ_ITEM_COLOR, colour},
                                            {TVQ_ITEM_SOURCE, source},
                                            {TVQ_ITEM_PAPER, entry->paperId},
                                            {TVQ_ITEM_USER_PAPER, entry->rollPaperHeight}};
    for (const auto& [item, value] : writes) {
      TvqDataEntryA& e = first->entries[TvqEntryOfItem(item)];
      e.value = value;
      e.apply = 1;
    }
    // With a roll length, or a source that has bit 1, the paper read back need not equal the
    // preset's paper id, so both paper checks are left out.
    const bool skipPaperCheck = entry->rollPaperHeight != 0 || m_instance->SourceAttrBit1(source);
    Check(m_instance->ApiSetDataA(entry->noticeA, first.get()));
    // A successful write is not taken as proof: source and paper are compared with what the
    // instance now reports.
    Check(ReadData(s));
    if (!CheckSource(*entry, s.Entry(TVQ_ITEM_SOURCE).value)) return tvq::kNoItemModel;
    if (!skipPaperCheck && s.Entry(TVQ_ITEM_PAPER).value != entry->paperId) return tvq::kNoItemModel;

    std::vector<LONG> steps;
    Check(GetStepOrder(&steps));
    bool item5InUse = false;
    for (LONG step : steps) {
      switch (step) {
        case TVQ_ITEM_OPTION_884_2: Check(ApplySourceOption(s, entry, &item5InUse)); break;
        case TVQ_ITEM_MEDIA: Check(ApplyMediaId(s, entry)); break;
        case TVQ_ITEM_QUALITY: Check(ApplyQuality(s, entry)); break;
        case TVQ_ITEM_COLOR_MANAGEMENT_EX: Check(ApplyColorManagement(s, entry)); break;
        case TVQ_ITEM_AUTO_CUT: Check(ApplyAutoCut(s, entry)); break;
        // Only the bidirectional item can arrive here, because GetStepOrder passes on nothing
        // outside kStepItems.
        default: Check(ApplyBidirectional(s, entry)); break;
      }
    }
    m_instance->GetMessageW(entry->noticeW);

    // Read afresh because the record still holds an earlier state, and a later step may have
    // changed what an earlier one set.
    Check(ReadData(s));
    const LONG item4 = s.Entry(TVQ_ITEM_SOURCE_VARIANT).value, item5 = s.Entry(TVQ_ITEM_OPTION_884_2).value;
    if (!CheckSource(*entry, s.Entry(TVQ_ITEM_SOURCE).value)) return tvq::kNoItemModel;
    // When item 5 was written, both halves of the pair must match; otherwise item 5 must read -1
    // and item 4 alone decides.
    if (item5InUse ? !MatchSourceOptionPair(*entry, item4, item5) : !MatchSourceOption(*entry, item4, item5))
      return tvq::kNoItemModel;
    if (!skipPaperCheck && s.Entry(TVQ_ITEM_PAPER).value != entry->paperId) return tvq::kNoItemModel;
    if (!HasMediaId(*entry, s.Entry(TVQ_ITEM_MEDIA).value)) return tvq::kNoItemModel;
    if (m_mode == kFilterMode && entry->selected) {
      // Only a preset that ended on media 1 gets a ranking, with the quality position read back as
      // its value.
      if (s.Entry(TVQ_ITEM_MEDIA).value == 1) {
        entry->rankingFlag = 1;
        entry->rankingValue = s.Entry(TVQ_ITEM_QUALITY).value;
      }
      // A filter for source option 1 or 2 can be checked only now that item 4 is known. A mismatch
      // deselects the preset, but the trial still returns kOk.
      if ((m_filter.SourceOption == 1 || m_filter.SourceOption == 2) && m_filter.SourceOption != item4)
        entry->selected = 0;
    }
    return tvq::kOk;
  } catch (const CTvqException& e) {
    return e.GetCode();
  } catch (const std::bad_alloc&) {
    return tvq::kNoMemory;
  } catch (...) {
    return tvq::kUnexpected;
  }
}

// The first source of the list, in two passes, that has the kind the preset
// asks for (and the special-media attribute when its media need it): the
// first pass takes plain sources only, the second variant sources.
LONG CTvqPresetSelection::ChooseSource(Scratch& s, const TvqPresetEntry& entry, LONG* source) {
  Check(ReadRange(s));
  if (entry.source != 1 && entry.source != 2) return tvq::kNoItemModel;
  const TvqListPlace& place = *TvqListPlaceOf(TVQ_ITEM_SOURCE);
  const LONG count = std::clamp<LONG>(TvqListHeader(&s.range, place)->count, 0, place.capacity);
  if (count == 0) return tvq::kNoItemModel;
  TvqValueSlotA* slots = TvqListSlots(&s.range, place);
  for (int pass = 0; pass < 2; ++pass) {
    for (LONG i = 0; i < count; ++i) {
      TvqValueSlotA& slot = slots[i];
      if (!slot.enabled) continue;
      // These two sources are never chosen. Clearing the flag touches only the scratch range, and
      // makes the second pass skip them at once.
      if (CTvqInstance::IsSource267Or268(slot.value)) {
        slot.enabled = 0;
        continue;
      }
      const LONG v = slot.value;
      const bool kind = entry.source == 1 ? m_instance->SourceAttrBit0(v) : m_instance->SourceAttrBit1(v);
      const bool special = !entry.specialMedia || m_instance->SourceAttrBit10(v);
      // For example, if an enabled variant source stands before a plain one and both fit
      // otherwise, the first pass returns the plain one.
      const bool variant = pass == 0 ? m_instance->SourceAttrNoBit2Or3(v) : m_instance->SourceAttrBit2Or3(v);
      if (kind && special && variant) {
        *source = v;
        return tvq::kOk;
      }
    }
  }
  return tvq::kNoItemModel;
}

// Keeps those items of the instance's apply order that are trial steps. If one of the six is
// absent the sizes differ and the preset is refused, so no step is silently left out.
LONG CTvqPresetSelection::GetStepOrder(std::vector<LONG>* steps) {
  steps->clear();
  for (LONG item : CTvqInstance::GetApplyOrder())
    if (std::find(std::begin(kStepItems), std::end(kStepItems), item) != std::end(kStepItems)) steps->push_back(item);
  return steps->size() == std::size(kStepItems) ? tvq::kOk : tvq::kNoItemModel;
}

// Tries the preset's codes in their order until one can be set. Code 3, for example, is the pair
// (2, 1): item 4 is set to 2, then item 5 to 1 if the printer offers it.
LONG CTvqPresetSelection::ApplySourceOption(Scratch& s, TvqPresetEntry* entry, bool* item5InUse) {
  *item5InUse = false;
  Check(ReadRange(s));
  if (TvqListHeader(&s.range, *TvqListPlaceOf(TVQ_ITEM_SOURCE))->count == 0) return tvq::kNoItemModel;
  if (!s.Offers(TVQ_ITEM_SOURCE_VARIANT, 1) && !s.Offers(TVQ_ITEM_SOURCE_VARIANT, 2)) return tvq::kNoItemModel;
  // An empty list is reported as an error of the preset files, unlike a list whose values the
  // printer does not offer.
  if (entry->sourceOptions.count == 0) return tvq::kPresetFiles;
  for (SHORT i = 0; i < entry->sourceOptions.count; ++i) {
    const LONG code = entry->sourceOptions.values[static_cast<std::size_t>(i)];
    if (code < 1 || code > 4 || !s.Offers(TVQ_ITEM_SOURCE_VARIANT, kOptionPairs[code][0])) continue;
    Check(WriteItem(s, TVQ_ITEM_SOURCE_VARIANT, kOptionPairs[code][0], s.message));
    // The offers for item 5 are read again, as they may depend on the item 4 value just written.
    Check(ReadRange(s));
    // With no item 5 value to choose, item 4 is enough, and item5InUse stays false so that
    // TryPreset uses the matching check.
    if (!s.AnyEnabled(TVQ_ITEM_OPTION_884_2)) return tvq::kOk;
    if (!s.Offers(TVQ_ITEM_OPTION_884_2, kOptionPairs[code][1])) continue;
    Check(WriteItem(s, TVQ_ITEM_OPTION_884_2, kOptionPairs[code][1], entry->noticeA));
    if (!entry->specialMedia) {
      *item5InUse = true;
      return tvq::kOk;
    }
    // Special media also need bit 10 on the source now in force; without it the next code is tried
    // over the values already written.
    Check(ReadData(s));
    if (m_instance->SourceAttrBit10(s.Entry(TVQ_ITEM_SOURCE).value)) {
      *item5InUse = true;
      return tvq::kOk;
    }
  }
  return tvq::kNoItemModel;
}

// The preset's order is its preference: the first media id that the range offers is written, and
// the rest are not tried.
LONG CTvqPresetSelection::ApplyMediaId(Scratch& s, TvqPresetEntry* entry) {
  Check(ReadRange(s));
  if (entry->mediaIds.count == 0) return tvq::kPresetFiles;
  for (SHORT i = 0; i < entry->mediaIds.count; ++i) {
    const LONG media = entry->mediaIds.values[static_cast<std::size_t>(i)];
    if (s.Offers(TVQ_ITEM_MEDIA, media)) return WriteItem(s, TVQ_ITEM_MEDIA, media, entry->noticeA);
  }
  return tvq::kNoItemModel;
}

// Quality choice codes count enabled positions: 10 + k from the start and
// 20 + k from the end of the standard window (positions 1 to the
// quality-match count), 30 + k and 40 + k likewise of the whole list.
LONG CTvqPresetSelection::ApplyQuality(Scratch& s, TvqPresetEntry* entry) {
  Check(ReadRange(s));
  if (entry->priorities.count == 0) return tvq::kPresetFiles;
  const TvqListPlace& place = *TvqListPlaceOf(TVQ_ITEM_QUALITY);
  const LONG count = std::clamp<LONG>(TvqListHeader(&s.range, place)->count, 0, place.capacity);
  const TvqValueSlotA* slots = TvqListSlots(&s.range, place);
  const TvqUserLengthRange* match = TvqUserLength(&s.range);
  std::vector<LONG> whole, standard;
  for (LONG i = 0; i < count; ++i) {
    if (!slots[i].enabled) continue;
    const LONG position = slots[i].value;
    whole.push_back(position);
    // Without the flag the standard window stays empty, and the preset is refused below even if
    // its codes address the whole list.
    if (match->qualityMatchFlag == 1 && position >= match->qualityMatchFlag && position <= match->qualityMatchCount)
      standard.push_back(position);
  }
  if (whole.empty() || standard.empty()) return tvq::kNoItemModel;
  for (SHORT i = 0; i < entry->priorities.count; ++i) {
    const LONG code = entry->priorities.values[static_cast<std::size_t>(i)];
    if (code < 10 || code > 49) continue;
    const std::vector<LONG>& window = code < 30 ? standard : whole;
    // An even tens digit counts from the end. With standard positions 1, 2, 4, code 12 gives 4 and
    // code 21 gives 2; with a whole list 1, 2, 4, 7, code 40 gives 7.
    const bool fromEnd = (code / 10) % 2 == 0;
    const std::size_t k = static_cast<std::size_t>(code % 10);
    // An offset beyond the window is no error; the next priority gets its turn.
    if (k >= window.size()) continue;
    const LONG position = fromEnd ? window[window.size() - 1 - k] : window[k];
    return WriteItem(s, TVQ_ITEM_QUALITY, position, entry->noticeA);
  }
  return tvq::kNoItemModel;
}

LONG CTvqPresetSelection::ApplyColorManagement(Scratch& s, TvqPresetEntry* entry) {
  // Indexed by the preset's mode: 1 and 3 keep their number, while 2 becomes 4 and 4 becomes 2.
  // Slot 0 is kept out by the range check below.
  static constexpr LONG kModes[] = {0, 1, 4, 3, 2};
  const LONG mode = entry->colorManagementMode;
  if (mode < 1 || mode > 4) return tvq::kNoItemModel;
  const LONG item = m_instance->UsesItem12() ? TVQ_ITEM_COLOR_MANAGEMENT_EX : TVQ_ITEM_COLOR_MANAGEMENT;
  return WriteItem(s, item, kModes[mode], entry->noticeA);
}

LONG CTvqPresetSelection::ApplyAutoCut(Scratch& s, TvqPresetEntry* entry) {
  Check(ReadRange(s));
  // A printer state with no enabled cut mode satisfies any preset, so nothing is written.
  if (!s.AnyEnabled(TVQ_ITEM_AUTO_CUT)) return tvq::kOk;
  if (entry->autoCutModes.count == 0) return tvq::kPresetFiles;
  for (SHORT i = 0; i < entry->autoCutModes.count; ++i) {
    const LONG mode = entry->autoCutModes.values[static_cast<std::size_t>(i)];
    // Mode 0 accepts the current setting and ends the search. The list 3, 0 thus means mode 3 if
    // offered, otherwise no change.
    if (mode == 0) return tvq::kOk;
    if (mode >= 1 && mode <= 5 && s.Offers(TVQ_ITEM_AUTO_CUT, mode))
      return WriteItem(s, TVQ_ITEM_AUTO_CUT, mode, entry->noticeA);
  }
  return tvq::kNoItemModel;
}

// The preset's numbers run opposite to the item's: 1 writes 2 and 2 writes 1. A 3 leaves the
// setting alone, and other values refuse the preset.
LONG CTvqPresetSelection::ApplyBidirectional(Scratch& s, TvqPresetEntry* entry) {
  switch (entry->bidirectional) {
    case 1: return WriteItem(s, TVQ_ITEM_BIDIRECTIONAL, 2, entry->noticeA);
    case 2: return WriteItem(s, TVQ_ITEM_BIDIRECTIONAL, 1, entry->noticeA);
    case 3: return tvq::kOk;
    default: return tvq::kNoItemModel;
  }
}

// ---- checks on the data read back --------------------------------------------------------------------

bool CTvqPresetSelection::CheckSource(const TvqPresetEntry& entry, LONG value) {
  bool kind = false;
  // Bit 0 is tested first, so a source that has both bits counts as kind 1 only.
  if (m_instance->SourceAttrBit0(value))
    kind = entry.source == 1;
  else
    kind = m_instance->SourceAttrBit1(value) && entry.source == 2;
  return kind && (!entry.specialMedia || m_instance->SourceAttrBit10(value));
}

bool CTvqPresetSelection::MatchSourceOption(const TvqPresetEntry& entry, LONG item4, LONG item5) {
  if (item5 != -1) return false;
  for (SHORT i = 0; i < entry.sourceOptions.count; ++i) {
    const LONG code = entry.sourceOptions.values[static_cast<std::size_t>(i)];
    // Only the item 4 half of each pair counts here, so codes 1 and 2 are equal, as are 3 and 4.
    if (((code == 1 || code == 2) && item4 == 1) || ((code == 3 || code == 4) && item4 == 2)) return true;
  }
  return false;
}

bool CTvqPresetSelection::MatchSourceOptionPair(const TvqPresetEntry& entry, LONG item4, LONG item5) {
  for (SHORT i = 0; i < entry.sourceOptions.count; ++i) {
    const LONG code = entry.sourceOptions.values[static_cast<std::size_t>(i)];
    // The range test comes first because the code is used as an index into the pair table. Code 2,
    // for example, matches only item 4 at 1 with item 5 at 2.
    if (code >= 1 && code <= 4 && kOptionPairs[code][0] == item4 && kOptionPairs[code][1] == item5) return true;
  }
  return false;
}
