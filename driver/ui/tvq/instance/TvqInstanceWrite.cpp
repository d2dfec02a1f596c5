// Writing settings all or nothing, keeping every other item valid after a
// change, rebuilding the range block after a binding, refreshing both
// blocks after the DEVMODE changed, and re-applying held entries after the
// print dialog.

#include <algorithm>
#include <memory>

#include "driver/ui/tvq/instance/TvqInstance.h"

namespace {

bool Contains(const TvqValueList& list, LONG value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

// Lists the items 1 to 17 once each, with item 12 last. RebuildRanges, UpdateAllEnabledFlags and
// RefreshData all walk it, so the lists, the enabled flags and the entries are filled in one
// common sequence.
const std::vector<LONG>& CTvqInstance::GetRefreshOrder() {
  static const std::vector<LONG> kOrder = {1, 4, 5, 2, 6, 7, 8, 9, 10, 11, 3, 13, 14, 15, 16, 17, 12};
  return kOrder;
}

// Also holds the items 1 to 17 once each, but in the sequence for writing. SetData, ReconcileAll
// and ReapplyHeldEntries follow it, so a value early in the order is already in the model when the
// later ones are checked.
const std::vector<LONG>& CTvqInstance::GetApplyOrder() {
  static const std::vector<LONG> kOrder = {1, 4, 2, 14, 5, 7, 6, 8, 9, 10, 11, 12, 13, 3, 15, 16, 17};
  return kOrder;
}

// ---- allowed values -------------------------------------------------------------------------

bool CTvqInstance::IsValueAllowed(LONG item, LONG value, bool valueGiven) {
  // Must come first: the list place is dereferenced below without a null test.
  if (item < 1 || item > 17) return false;
  switch (item) {
    case TVQ_ITEM_USER_PAPER: {
      const LONG source = Entry(TVQ_ITEM_SOURCE)->value;
      const LONG bits = SourceAttributes(source);
      // The limits bind only when the source has bit 2. Otherwise any length passes here, and
      // SetPaperAndLength leaves it out of the model under the same condition.
      if (bits < 0 || !(bits & 2)) return true;
      const TvqUserLengthRange* range = TvqUserLength(&m_range);
      // Zero stands for no length and passes whatever the limits. With limits 100 to 500, the
      // values 0, 100 and 500 pass while 99 and 501 are refused.
      return value == 0 || (value >= range->minimum && value <= range->maximum);
    }
    case TVQ_ITEM_COPIES: return value >= kFewestCopies && value <= kMostCopies;
    case TVQ_ITEM_ORIENTATION:
    case TVQ_ITEM_BIDIRECTIONAL: return value == 1 || value == 2 || value == -1;
    default: break;
  }
  const TvqListPlace& place = *TvqListPlaceOf(item);
  // The count is clamped to the capacity so that the loops and the position test below stay inside
  // the slots.
  const LONG count = std::clamp<LONG>(TvqListHeader(&m_range, place)->count, 0, place.capacity);
  const TvqValueSlot* slots = TvqListSlots(&m_range, place);
  // Without valueGiven these two items are given as positions counted from 1. With the slots 40
  // enabled, 70 disabled and 90 enabled, 1 and 3 pass, 2 is refused as disabled, and 0 and 4 fall
  // outside the list.
  if ((item == TVQ_ITEM_QUALITY || item == TVQ_ITEM_VARIANT_NUMBER) && !valueGiven)
    return value >= 1 && value <= count && slots[value - 1].enabled;
  // The first slot with the value decides, which suits MarkEnabledValues: it enables the earliest
  // of several equal slots first.
  for (LONG i = 0; i < count; ++i)
    if (slots[i].value == value) return slots[i].enabled != 0;
  return false;
}

// Items without a slot list do not return their whole range, only values to fall back on.
// ReconcileEntry takes the front of the list as the replacement, so the order matters: an
// orientation that has to be replaced becomes 2, not 1.
LONG CTvqInstance::GetAllowedValues(LONG item, TvqValueList* list, bool valueGiven) {
  list->clear();
  switch (item) {
    case TVQ_ITEM_USER_PAPER: list->push_back(TvqUserLength(&m_range)->minimum); return tvq::kOk;
    case TVQ_ITEM_COPIES: list->push_back(1); return tvq::kOk;
    case TVQ_ITEM_ORIENTATION:
    case TVQ_ITEM_BIDIRECTIONAL: *list = {2, 1}; return tvq::kOk;
    default: break;
  }
  const TvqListPlace* place = TvqListPlaceOf(item);
  if (!place) return tvq::kInvalidArgument;
  const LONG count = std::clamp<LONG>(TvqListHeader(&m_range, *place)->count, 0, place->capacity);
  const TvqValueSlot* slots = TvqListSlots(&m_range, *place);
  // For the slots 5 enabled, 8 disabled and 9 enabled the result is {1, 3} as positions and {5, 9}
  // as values.
  const bool positions = (item == TVQ_ITEM_QUALITY || item == TVQ_ITEM_VARIANT_NUMBER) && !valueGiven;
  for (LONG i = 0; i < count; ++i)
    if (slots[i].enabled) list->push_back(positions ? i + 1 : slots[i].value);
  return tvq::kOk;
}

// ---- writing ------------------------------------------------------------------------------------

LONG CTvqInstance::SetData(const TVQ_DATAINFW& request) {
  return Translate([&]() -> LONG {
    // All copies are taken before the first change, so a failure up to this point can simply
    // return.
    const auto savedData = std::make_unique<TVQ_DATAINFW>(m_data);
    const auto savedRange = std::make_unique<TVQ_RANGEINFW>(m_range);
    std::vector<BYTE> savedDevMode;
    LONG result = CopyCurrentDevMode(&savedDevMode);
    if (result != tvq::kOk) return result;
    // Runs after the copies, so a later failure also takes back the option that this call may set.
    result = EnsureItem18(Entry(TVQ_ITEM_SOURCE)->value);
    if (result != tvq::kOk) return result;
    // ReconcileEntry leaves entries with apply set at their value. Flags left from an earlier
    // request would shield values that this request never named.
    for (TvqDataEntry& entry : m_data.entries) entry.apply = 0;
    // Any failure once the first entry may have been written, a refused
    // value or an exception (an allocation failure included), puts the
    // data, the ranges and the settings back as they were.
    result = Translate([&]() -> LONG {
      std::vector<LONG> applied;
      for (LONG item : GetApplyOrder()) {
        // A request for an inactive item is passed over without an error. If nothing else was
        // requested, the empty list below turns the whole call into an invalid argument.
        if (!IsActiveItem(item)) continue;
        const TvqDataEntry& wanted = request.entries[TvqEntryOfItem(item)];
        if (!wanted.apply) continue;
        const LONG code = ApplyEntry(item, wanted);
        if (code != tvq::kOk) return code;
        applied.push_back(item);
      }
      if (applied.empty()) return tvq::kInvalidArgument;
      // A second pass is needed because each accepted entry reconciles all the others and the
      // model may move a value written earlier. A value of -1 only changed the hold flag and has
      // nothing to compare.
      for (LONG item : applied) {
        const TvqDataEntry& wanted = request.entries[TvqEntryOfItem(item)];
        if (wanted.apply && wanted.value != -1 && DiffersFromModel(item, wanted) == 1) return tvq::kInvalidArgument;
      }
      return tvq::kOk;
    });
    if (result != tvq::kOk) {
      m_data = *savedData;
      m_range = *savedRange;
      RestoreDevMode(savedDevMode);
    }
    return result;
  });
}

// Takes one requested entry through check, record, model and reconciliation. It undoes nothing on
// failure and relies on SetData to restore the blocks and the DEVMODE.
LONG CTvqInstance::ApplyEntry(LONG item, const TvqDataEntry& request) {
  if (!request.apply) return tvq::kOk;
  TvqDataEntry* entry = Entry(item);
  // The hold flag is taken over before the early returns, so a request can hold or release an item
  // without naming a new value.
  entry->hold = request.hold;
  if (request.value == -1) return tvq::kOk;
  const bool isParts = item == TVQ_ITEM_PART_SELECTION;
  // An unchanged value returns before apply is set, so a later reconciliation may still move it.
  // SetData compares such items with the model as well at its end.
  if (request.value == entry->value && (!isParts || request.partMask == entry->partMask)) return tvq::kOk;
  if (!IsValueAllowed(item, request.value, false)) return tvq::kInvalidArgument;
  if (isParts) {
    const LONG wanted = request.partMask;
    // The requested parts must be a non-empty subset of the available ones. With 0x0B available,
    // 0x03 passes, 0x06 is refused because only 0x02 of it remains, and 0x04 because nothing
    // remains.
    const LONG allowed = wanted & (TvqListHeader(&m_range, *TvqListPlaceOf(item))->extra & 0xFFFF);
    if (wanted != allowed || allowed == 0) return tvq::kInvalidArgument;
  }
  entry->value = request.value;
  // Has to be set before ReconcileAll runs, which would otherwise be free to replace the value
  // just requested.
  entry->apply = request.apply;
  entry->hold = request.hold;
  if (isParts) entry->partMask = request.partMask;
  entry->status = 0;
  UpdateEntryAttributes(item);
  if (SetModelValue(item, request.value, request.partMask, false) != tvq::kOk) return tvq::kDriverFailure;
  return ReconcileAll();
}

// Only the source carries attributes, and only the low four bits are kept: 0x103 is stored as 3.
// Negative bits are stored as 0.
void CTvqInstance::UpdateEntryAttributes(LONG item) {
  TvqDataEntry* entry = Entry(item);
  if (item != TVQ_ITEM_SOURCE) {
    entry->attributes = 0;
    return;
  }
  const LONG bits = SourceAttributes(entry->value);
  entry->attributes = bits < 0 ? 0 : (bits & 0xF);
}

// Writes one value to the model, along with whatever depends on it. An open value (-1) counts as
// success and writes nothing, so callers can pass entries on without testing them. With valueGiven
// false, quality and variant number are taken as positions.
LONG CTvqInstance::SetModelValue(LONG item, LONG value, LONG partMask, bool valueGiven) {
  if (value == -1) return tvq::kOk;
  // Exceptions become result codes here, so ReapplyHeldEntries can go on to the next item after
  // one fails.
  try {
    CTvqItemModel* model = GetItemModel();
    LONG code = tvqitem::kOk;
    switch (item) {
      case TVQ_ITEM_SOURCE:
        code = model->SetValue(item, value);
        if (code == tvqitem::kOk) return EnsureItem18(value);
        break;
      // Paper and user length go to the model together. Whichever one changed, the other is taken
      // from the record, so callers store the new value in its entry first.
      case TVQ_ITEM_PAPER: return SetPaperAndLength(value, Entry(TVQ_ITEM_USER_PAPER)->value);
      case TVQ_ITEM_USER_PAPER: return SetPaperAndLength(Entry(TVQ_ITEM_PAPER)->value, value);
      case TVQ_ITEM_SOURCE_VARIANT: {
        code = model->SetValue(item, value);
        if (code != tvqitem::kOk) break;
        // The source is read back from the model instead of the record, so that the option is
        // checked against the source in force after the variant was written.
        LONG source = -1, extra = 0;
        const LONG read = GetModelValue(TVQ_ITEM_SOURCE, &source, &extra);
        return read != tvq::kOk ? read : EnsureItem18(source);
      }
      case TVQ_ITEM_QUALITY:
      case TVQ_ITEM_VARIANT_NUMBER:
        if (!valueGiven) {
          // Overwrites the position with the model's value at that place; the model itself does
          // not see positions.
          const LONG mapped = MapPosition(item, value, &value, true);
          if (mapped != tvq::kOk) return mapped;
        }
        code = model->SetValue(item, value);
        break;
      case TVQ_ITEM_PART_SELECTION: code = model->SetValueEx(item, value, partMask); break;
      default: code = model->SetValue(item, value); break;
    }
    return MapModelCode(code);
  } catch (const CTvqException& e) {
    return e.GetCode();
  } catch (...) {
    return tvq::kUnexpected;
  }
}

// Writes the paper first and then, if the source has bit 2 and the length is positive, the length.
// A paper of -1 leaves the model's paper alone.
LONG CTvqInstance::SetPaperAndLength(LONG paper, LONG length) {
  CTvqItemModel* model = GetItemModel();
  if (paper != -1) {
    const LONG code = MapModelCode(model->SetValue(TVQ_ITEM_PAPER, paper));
    if (code != tvq::kOk) return code;
  }
  const LONG bits = SourceAttributes(Entry(TVQ_ITEM_SOURCE)->value);
  if (bits < 0 || !(bits & 2) || length <= 0) return tvq::kOk;
  TvqValueList limits;
  LONG extra = 0;
  LONG code = GetCurrentList(TVQ_ITEM_USER_PAPER, &limits, &extra);
  if (code != tvq::kOk) return code;
  // GetCurrentList reports limits that do not apply as success with an empty list, so the size has
  // to be tested separately before the two elements are read.
  if (limits.size() != 2) return tvq::kNoItemModel;
  // A length outside the limits is not an error: the new paper stays written and the model keeps
  // its own length.
  if (length < limits[0] || length > limits[1]) return tvq::kOk;
  // The model takes both numbers at once, so the pair is read first and only its first number
  // replaced. A pair of {2970, 2100} and a length of 5000 give {5000, 2100}.
  LONG pair[2] = {};
  code = MapModelCode(model->GetUserPaperSize(TVQ_ITEM_USER_PAPER, pair));
  if (code != tvq::kOk) return code;
  pair[0] = length;
  return MapModelCode(model->SetUserPaperSize(TVQ_ITEM_USER_PAPER, pair));
}

// Turns the option on for a source that has bit 2 but neither 0x100 nor 0x200: 0x002 goes on,
// while 0x102 and 0x001 return at once. The write goes through SetModelValue's default branch and
// therefore does not lead back here.
LONG CTvqInstance::EnsureItem18(LONG source) {
  try {
    LONG paired = -1, bits = 0;
    const LONG code = MapModelCode(GetItemModel()->GetSourceAttributes(source, &paired, &bits));
    if (code != tvq::kOk) return code;
    if (!(bits & 2) || (bits & (0x100 | 0x200))) return tvq::kOk;
    LONG value = -1, extra = 0;
    const LONG read = GetModelValue(TVQ_ITEM_OPTION_468_100, &value, &extra);
    if (read != tvq::kOk) return read;
    if (value != 1) SetModelValue(TVQ_ITEM_OPTION_468_100, 1, 0, false);
    return tvq::kOk;
  } catch (const CTvqException& e) {
    return e.GetCode();
  } catch (...) {
    return tvq::kUnexpected;
  }
}

// ---- reconciliation ----------------------------------------------------------------------------

LONG CTvqInstance::ReconcileAll() {
  // Each step reads its item's list from the model again, so an item settled early can narrow what
  // the later ones may keep. The first failure ends the pass, and entries already adjusted stay so
  // until SetData restores them.
  for (LONG item : GetApplyOrder()) {
    if (!IsActiveItem(item)) continue;
    const LONG code = ReconcileEntry(item);
    if (code != tvq::kOk) return code;
  }
  return tvq::kOk;
}

// The model's current value of an item, as a position for items 10 and 14
// (-1 when it is not in the list).
LONG CTvqInstance::CurrentAsPosition(LONG item, LONG* value, LONG* extra) {
  const LONG code = GetModelValue(item, value, extra);
  if (code != tvq::kOk) return code;
  if (item == TVQ_ITEM_QUALITY || item == TVQ_ITEM_VARIANT_NUMBER) {
    LONG position = -1;
    *value = MapPosition(item, *value, &position, false) == tvq::kOk ? position : -1;
  }
  return tvq::kOk;
}

// Brings one entry and the model back into agreement: it refreshes the item's enabled flags,
// compares the entry with the model, picks a new value if the old one is no longer offered, and
// writes to the model only if the two still differ.
LONG CTvqInstance::ReconcileEntry(LONG item) {
  // What an entry the record leaves open offered before the change, by
  // value: a change that leaves the offer as it was has not touched it.
  TvqValueList offered;
  const bool open = Entry(item)->value == -1 && !Entry(item)->apply;
  // Must be read before UpdateEnabledFlags overwrites the flags. Values are compared, not
  // positions: an offer going from {5, 9} to {6, 9} would look the same as {1, 2} both times.
  LONG code = open ? GetAllowedValues(item, &offered, true) : tvq::kOk;
  if (code != tvq::kOk) return code;
  code = UpdateEnabledFlags(item);
  if (code != tvq::kOk) return code;
  const auto offersAsBefore = [&] {
    TvqValueList offers;
    return GetAllowedValues(item, &offers, true) == tvq::kOk && offers == offered;
  };
  TvqDataEntry* e = Entry(item);
  const LONG old = e->value;
  const LONG oldMask = e->partMask;
  bool changed = false;
  TvqValueList allowed;
  code = GetAllowedValues(item, &allowed, false);
  if (code != tvq::kOk) return code;
  LONG cur = -1, ext = 0;
  const bool isParts = item == TVQ_ITEM_PART_SELECTION;
  if (!allowed.empty()) {
    code = CurrentAsPosition(item, &cur, &ext);
    if (code != tvq::kOk) return code;
    // FilterModelList keeps 256 out of the paper list, so without this return the paper would
    // count as not allowed and be replaced although a user length is set.
    if (item == TVQ_ITEM_PAPER && cur == 256 && SourceAttrBit1(Entry(TVQ_ITEM_SOURCE)->value) &&
        Entry(TVQ_ITEM_USER_PAPER)->value != 0)
      return tvq::kOk;
    // An entry of 1 stands for the model's default here, whatever its number: with a default of 3
    // and a current value of 3, an entry of 1 already agrees.
    if ((item == TVQ_ITEM_COLOR_MANAGEMENT || item == TVQ_ITEM_COLOR_MANAGEMENT_EX) && old == 1) {
      LONG defaultValue = -1;
      code = GetModelDefault(item, &defaultValue);
      if (code != tvq::kOk) return code;
      if (defaultValue == cur) return tvq::kOk;
    }
    if (!IsValueAllowed(item, cur, false)) {
      cur = -1;
      ext = 0;
    }
    if (old != -1 && old == cur) {
      if (!isParts || oldMask == ext) return tvq::kOk;
      // The value agrees but the mask does not. The flag keeps the value through the choices
      // below, while the mask is still renewed.
      changed = true;
    }
  } else if (old == -1) {
    if (!isParts || oldMask == 0) return tvq::kOk;
    changed = true;
  }
  // A requested entry skips this choice and goes straight to the write at the end, which puts it
  // back if the model moved away from it.
  if (!e->apply) {
    if (changed) {
      // The value stays.
    } else if (allowed.empty()) {
      e->value = -1;
    } else if (item == TVQ_ITEM_SOURCE || item == TVQ_ITEM_SOURCE_VARIANT) {
      // These two follow the model instead of falling back to the front of the list; a current
      // value that is not allowed was turned into -1 above and leaves them open.
      e->value = cur;
    } else if (IsValueAllowed(item, old, false)) {
      // The value stays.
    } else if (open && offersAsBefore()) {
      // The entry leaves the item open: the record cannot show what the
      // driver's own pages chose (a photo enhancement, a print mode of
      // their own), or nobody chose it yet. A change of another item that
      // left this item's offer as it was has not touched it and has no
      // reason to replace the driver's value: the entry stays open and the
      // model as it is.
    } else if (item == TVQ_ITEM_QUALITY) {
      // The count serves as a position. With the list {3, 4, 6, 9} and the standard values {3, 4,
      // 6} it is 3, which selects the value 6.
      e->value = TvqUserLength(&m_range)->qualityMatchCount;
    } else {
      e->value = allowed.front();
      LONG defaultValue = -1;
      // The default arrives as a value and is checked as one, then turned into the position that
      // the entry stores. If it is not offered, the front of the list stays.
      if (item == TVQ_ITEM_VARIANT_NUMBER && GetModelDefault(item, &defaultValue) == tvq::kOk &&
          IsValueAllowed(item, defaultValue, true)) {
        code = MapItem14Position(defaultValue, &e->value, false);
        if (code != tvq::kOk) return code;
      }
    }
    // All parts available now are selected; the cast keeps the low 16 bits, which hold the mask.
    if (isParts) e->partMask = static_cast<WORD>(TvqListHeader(&m_range, *TvqListPlaceOf(item))->extra);
  }
  // Status 1 marks an entry that was adjusted rather than requested. Its hold is dropped so that
  // ReapplyHeldEntries does not bring the substitute back as a held choice.
  if (e->value != old || e->partMask != oldMask) {
    e->status = 1;
    e->hold = 0;
  }
  UpdateEntryAttributes(item);
  LONG now = -1, nowExtra = 0;
  // The model is read again because cur may have been set to -1 above. An entry left open differs
  // from it too, but SetModelValue writes nothing for -1.
  code = CurrentAsPosition(item, &now, &nowExtra);
  if (code != tvq::kOk) return code;
  if (e->value != now || (isParts && e->partMask != nowExtra)) {
    code = SetModelValue(item, e->value, e->partMask, false);
    if (code != tvq::kOk) return code;
  }
  return tvq::kOk;
}

// Returns 1 when the model does not hold the requested value, and also when it cannot be read.
// Quality and bidirectional are not compared and give 0.
int CTvqInstance::DiffersFromModel(LONG item, const TvqDataEntry& request) {
  if (item == TVQ_ITEM_QUALITY || item == TVQ_ITEM_BIDIRECTIONAL) return 0;
  LONG cur = -1, ext = 0;
  if (GetModelValue(item, &cur, &ext) != tvq::kOk) return 1;
  if (item == TVQ_ITEM_VARIANT_NUMBER) {
    LONG position = -1;
    cur = MapPosition(item, cur, &position, false) == tvq::kOk ? position : -1;
  }
  if ((item == TVQ_ITEM_COLOR_MANAGEMENT || item == TVQ_ITEM_COLOR_MANAGEMENT_EX) && request.value == 1) {
    LONG defaultValue = -1;
    if (GetModelDefault(item, &defaultValue) != tvq::kOk || defaultValue != cur) return 1;
    return 0;
  }
  // As in ReconcileEntry, a paper of 256 in the model is no difference while a user length is set.
  if (request.value != cur)
    return item == TVQ_ITEM_PAPER && cur == 256 && Entry(TVQ_ITEM_USER_PAPER)->value != 0 ? 0 : 1;
  return item == TVQ_ITEM_PART_SELECTION && request.partMask != (ext & 0xFFFF) ? 1 : 0;
}

// ---- the range block ----------------------------------------------------------------------------

void CTvqInstance::FilterModelList(LONG item, TvqValueList* list) {
  // Applied both to the full list in FillValueList and to the current list in MarkEnabledValues;
  // if only one were filtered, the slots and the flags would no longer match.
  if (item == TVQ_ITEM_PAPER) list->erase(std::remove(list->begin(), list->end(), 256), list->end());
  if (item == TVQ_ITEM_LAYOUT)
    list->erase(std::remove_if(list->begin(), list->end(), [](LONG v) { return v < 1 || v > 5; }), list->end());
}

LONG CTvqInstance::RebuildRanges() {
  return Translate([&]() -> LONG {
    // Built in a separate, zeroed record and copied over only when every active item succeeded, so
    // a failure leaves the present ranges untouched. All slots start out disabled and need
    // UpdateAllEnabledFlags afterwards, which Refresh runs first.
    auto record = std::make_unique<TVQ_RANGEINFW>();
    for (LONG item : GetRefreshOrder()) {
      if (!IsActiveItem(item)) continue;
      const LONG code = FillValueList(item, record.get());
      if (code != tvq::kOk) return code;
    }
    m_range = *record;
    SetRangeChangedFlags(1);
    return tvq::kOk;
  });
}

LONG CTvqInstance::FillValueList(LONG item, TVQ_RANGEINFW* record) {
  const TvqListPlace* place = TvqListPlaceOf(item);
  if (!place) return tvq::kOk;
  TvqValueList list;
  const LONG code = GetItemModel()->GetModelValueList(item, &list);
  if (code == tvqitem::kNotApplicable)
    list.clear();
  else if (code != tvqitem::kOk)
    return MapModelCode(code);
  FilterModelList(item, &list);
  LONG result = tvq::kOk;
  // The slots are filled as far as they go, but the code still reports the overflow, and
  // RebuildRanges then drops the whole record.
  if (list.size() > static_cast<std::size_t>(place->capacity)) {
    list.resize(static_cast<std::size_t>(place->capacity));
    result = tvq::kListTooLong;
  }
  TvqValueListHeader* header = TvqListHeader(record, *place);
  header->count = static_cast<LONG>(list.size());
  header->extra &= ~0xFFFF;
  TvqValueSlot* slots = TvqListSlots(record, *place);
  for (std::size_t i = 0; i < list.size(); ++i) {
    slots[i].value = list[i];
    slots[i].enabled = 0;
  }
  return result;
}

// Reads what the model offers at present, in contrast to the full list that FillValueList stores.
// An item that does not apply gives an empty list and success. For the user paper the list is the
// lowest and highest first number of the pair.
LONG CTvqInstance::GetCurrentList(LONG item, TvqValueList* list, LONG* extra) {
  list->clear();
  *extra = 0;
  CTvqItemModel* model = GetItemModel();
  LONG code = tvqitem::kOk;
  if (item == TVQ_ITEM_USER_PAPER) {
    LONG minimum[2] = {}, maximum[2] = {};
    code = model->GetUserPaperLimits(item, minimum, maximum);
    if (code == tvqitem::kOk) *list = {minimum[0], maximum[0]};
  } else if (item == TVQ_ITEM_PART_SELECTION) {
    code = model->GetValueListEx(item, list, extra);
  } else {
    code = model->GetValueList(item, list);
  }
  if (code == tvqitem::kNotApplicable) {
    list->clear();
    return tvq::kOk;
  }
  return MapModelCode(code);
}

LONG CTvqInstance::UpdateAllEnabledFlags() {
  for (LONG item : GetRefreshOrder()) {
    if (!IsActiveItem(item)) continue;
    const LONG code = UpdateEnabledFlags(item);
    if (code != tvq::kOk) return code;
  }
  return tvq::kOk;
}

LONG CTvqInstance::UpdateEnabledFlags(LONG item) {
  if (!TvqListPlaceOf(item) && item != TVQ_ITEM_USER_PAPER) return tvq::kOk;
  TvqValueList list;
  LONG extra = 0;
  const LONG code = GetCurrentList(item, &list, &extra);
  if (code != tvq::kOk) return code;
  return MarkEnabledValues(item, std::move(list), extra);
}

LONG CTvqInstance::MarkEnabledValues(LONG item, TvqValueList list, LONG extra) {
  if (item == TVQ_ITEM_USER_PAPER) {
    TvqUserLengthRange* range = TvqUserLength(&m_range);
    // Anything but exactly two limits gives 0 to 0, so for a source with bit 2 only a length of 0
    // is still allowed.
    const bool pair = list.size() == 2;
    range->minimum = pair ? list[0] : 0;
    range->maximum = pair ? list[1] : 0;
    return tvq::kOk;
  }
  if (item == TVQ_ITEM_QUALITY) return FillQualityList(list);
  const TvqListPlace& place = *TvqListPlaceOf(item);
  TvqValueListHeader* header = TvqListHeader(&m_range, place);
  header->extra = extra;
  FilterModelList(item, &list);
  TvqValueSlot* slots = TvqListSlots(&m_range, place);
  const LONG count = std::clamp<LONG>(header->count, 0, place.capacity);
  for (LONG i = 0; i < count; ++i) {
    // Each value of the list enables one slot.
    const auto found = std::find(list.begin(), list.end(), slots[i].value);
    const LONG enabled = found != list.end() ? 1 : 0;
    // With the slots 5, 5, 7 and the list {5, 7} the flags become 1, 0, 1. Without the erase both
    // fives would be enabled.
    if (found != list.end()) list.erase(found);
    if (slots[i].enabled != enabled) header->changed = 1;
    slots[i].enabled = enabled;
  }
  return tvq::kOk;
}

// The quality list is the list of the values available now, all enabled; a
// list longer than the ten slots keeps its first ten values.
LONG CTvqInstance::FillQualityList(const TvqValueList& list) {
  // Other lists keep their slots and only change flags; this one is rewritten, so position n is
  // slot n - 1 and holds an available value.
  const TvqListPlace& place = *TvqListPlaceOf(TVQ_ITEM_QUALITY);
  TvqValueListHeader* header = TvqListHeader(&m_range, place);
  TvqValueSlot* slots = TvqListSlots(&m_range, place);
  if (header->count != static_cast<LONG>(list.size())) header->changed = 1;
  std::fill(slots, slots + place.capacity, TvqValueSlot{});
  header->count = 0;
  for (LONG value : list) {
    if (header->count == place.capacity) break;
    slots[header->count].value = value;
    slots[header->count].enabled = 1;
    ++header->count;
  }
  TvqUserLengthRange* range = TvqUserLength(&m_range);
  // Reset before the standard list is asked for, so a model without one leaves no match from the
  // previous list.
  range->qualityMatchFlag = range->qualityMatchCount = 0;
  TvqValueList standard;
  const LONG code = GetItemModel()->GetStandardQualityList(&standard);
  if (code == tvqitem::kNotApplicable) return tvq::kOk;
  if (code != tvqitem::kOk) return MapModelCode(code);
  const LONG matches =
      static_cast<LONG>(std::count_if(list.begin(), list.end(), [&](LONG v) { return Contains(standard, v); }));
  if (matches > 0) {
    range->qualityMatchFlag = 1;
    range->qualityMatchCount = matches;
  }
  return tvq::kOk;
}

// ---- refresh ----------------------------------------------------------------------------------------

LONG CTvqInstance::Refresh() {
  return Translate([&]() -> LONG {
    // The flags come first because RefreshEntry asks GetAllowedValues whether an item still has
    // any choice.
    LONG code = UpdateAllEnabledFlags();
    if (code != tvq::kOk) return code;
    code = RefreshData();
    if (code != tvq::kOk) return code;
    // RefreshEntry only tests that the list is not empty. Here the value itself must be in an
    // enabled slot, or the entry is opened; held entries keep their value.
    for (LONG item : {TVQ_ITEM_PAPER, TVQ_ITEM_MEDIA, TVQ_ITEM_LAYOUT}) {
      TvqDataEntry* e = Entry(item);
      if (e->hold) continue;
      const TvqListPlace& place = *TvqListPlaceOf(item);
      const LONG count = std::clamp<LONG>(TvqListHeader(&m_range, place)->count, 0, place.capacity);
      const TvqValueSlot* slots = TvqListSlots(&m_range, place);
      const TvqValueSlot* end = slots + count;
      const TvqValueSlot* found =
          std::find_if(slots, end, [&](const TvqValueSlot& slot) { return slot.value == e->value; });
      if (found == end || !found->enabled) e->value = -1;
    }
    return tvq::kOk;
  });
}

LONG CTvqInstance::RefreshData() {
  for (LONG item : GetRefreshOrder()) {
    const LONG code = RefreshEntry(item);
    if (code != tvq::kOk) return code;
  }
  const LONG code = NormalizeItem12();
  // NormalizeItem12 needs the entry that RefreshEntry just filled. Even when it fails, the entry
  // of the pair not in use is cleared before the code is returned.
  if (code != tvq::kOk) {
    *Entry(UsesItem12() ? TVQ_ITEM_COLOR_MANAGEMENT : TVQ_ITEM_COLOR_MANAGEMENT_EX) = TvqDataEntry{};
    return code;
  }
  if (UsesItem12()) {
    *Entry(TVQ_ITEM_COLOR_MANAGEMENT) = TvqDataEntry{};
  } else {
    // The meaning of 1 as the default is carried over before the item 12 entry is wiped.
    if (Entry(TVQ_ITEM_COLOR_MANAGEMENT_EX)->value == 1) Entry(TVQ_ITEM_COLOR_MANAGEMENT)->value = 1;
    *Entry(TVQ_ITEM_COLOR_MANAGEMENT_EX) = TvqDataEntry{};
  }
  return tvq::kOk;
}

LONG CTvqInstance::NormalizeItem12() {
  LONG defaultValue = -1;
  const LONG code = GetModelDefault(TVQ_ITEM_COLOR_MANAGEMENT_EX, &defaultValue);
  if (code != tvq::kOk) return code;
  TvqDataEntry* e = Entry(TVQ_ITEM_COLOR_MANAGEMENT_EX);
  // A default of 3 with an entry of 3 becomes 1. Defaults of 4 and -1 are left out; RefreshEntry
  // has already turned a current value of 4 into -1.
  if (defaultValue != 4 && defaultValue != -1 && defaultValue == e->value) e->value = 1;
  return tvq::kOk;
}

LONG CTvqInstance::RefreshEntry(LONG item) {
  TvqDataEntry* e = Entry(item);
  e->status = 0;
  LONG cur = -1, ext = 0;
  // An unreadable item is marked with status 2 and loses its hold, but the refresh goes on with
  // the others.
  if (GetModelValue(item, &cur, &ext) != tvq::kOk) {
    e->status = 2;
    e->hold = 0;
    UpdateEntryAttributes(item);
    return tvq::kOk;
  }
  if (item == TVQ_ITEM_QUALITY) cur = -1;
  if ((item == TVQ_ITEM_COLOR_MANAGEMENT || item == TVQ_ITEM_COLOR_MANAGEMENT_EX) && cur == 4) cur = -1;
  if (item == TVQ_ITEM_PAPER && cur == 256) cur = -1;
  const bool inactive = !IsActiveItem(item);
  if (cur != -1 && !e->hold && !inactive) {
    TvqValueList allowed;
    const LONG code = GetAllowedValues(item, &allowed, false);
    if (code != tvq::kOk) return code;
    if (allowed.empty()) {
      cur = -1;
      ext = 0;
    }
  }
  if (cur != -1) {
    if (!e->hold) {
      if (item == TVQ_ITEM_VARIANT_NUMBER) {
        LONG position = -1;
        cur = MapItem14Position(cur, &position, false) == tvq::kOk ? position : -1;
      }
      e->value = cur;
      e->partMask = static_cast<WORD>(ext);
    }
  } else if ((m_dialogRefresh && !e->hold) || m_resetRefresh) {
    // Reached when the model gave nothing usable. Otherwise the old value stays; a reset refresh
    // clears even held entries, a dialog refresh only the others.
    e->value = -1;
    e->partMask = 0;
  }
  UpdateEntryAttributes(item);
  return tvq::kOk;
}

// ---- held entries after the print dialog ---------------------------------------------------------------

LONG CTvqInstance::ReapplyHeldEntries(int pass) {
  // Collects the items whose write succeeded, because a later write can still displace an earlier
  // one; they are compared with the model once the loop is done.
  std::vector<LONG> remembered;
  LONG lastFailure = tvq::kOk;
  bool lastHeldFailed = false;
  for (LONG item : GetApplyOrder()) {
    if (!IsActiveItem(item)) continue;
    TvqDataEntry* e = Entry(item);
    if (!e->hold) continue;
    // Pass 1 writes every held value without a check and ignores the codes, so a refusal does not
    // stop the values after it.
    if (pass == 1) {
      SetModelValue(item, e->value, e->partMask, false);
      continue;
    }
    // Reset for each held item, so it describes the last one only. A failure code is returned only
    // if nothing was applied and the last held item was a part selection whose write failed; other
    // failures show as status 2.
    lastHeldFailed = false;
    if (IsValueAllowed(item, e->value, false)) {
      const LONG code = SetModelValue(item, e->value, e->partMask, false);
      if (code == tvq::kOk) {
        remembered.push_back(item);
        continue;
      }
      lastFailure = code;
      lastHeldFailed = item == TVQ_ITEM_PART_SELECTION;
    }
    e->status = 2;
  }
  if (pass == 1) return tvq::kOk;
  for (LONG item : remembered) {
    TvqDataEntry* e = Entry(item);
    if (e->value != -1 && DiffersFromModel(item, *e) == 1) e->status = 2;
  }
  return remembered.empty() && lastHeldFailed ? lastFailure : tvq::kOk;
}
