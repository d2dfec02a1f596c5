// The data, range and string records: the instance's blocks as the read
// exports hand them out, the item values from the model, the positions of
// items 10 and 14, and the attribute tests of values.

#include <algorithm>
#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/tvq/instance/TvqInstance.h"

namespace {

// Serves the read side of the interface: copies of the data and range blocks, the model's message,
// and display texts for item values. GetData and GetRange copy the instance's block and then
// adjust the copy for the caller, while the value queries go to the item model. Items 10 and 14
// are translated between values and 1-based positions through the lists in the range block, so
// those lists must be filled before a position means anything. Attribute tests ask the model about
// one value and answer false when the query fails.
constexpr const char* kUnknownA = "Unknown";
constexpr const WCHAR* kUnknownW = u"Unknown";

}  // namespace

// Throws for an item without an entry instead of returning null, so callers need a handler such as
// Translate around them.
TvqDataEntry* CTvqInstance::Entry(TVQ_DATAINFW* data, LONG item) {
  const int entry = TvqEntryOfItem(item);
  if (entry < 0) throw CTvqException(tvq::kInvalidArgument);
  return &data->entries[entry];
}

// Exactly one of the two colour-management items is active, chosen by the item 12 feature bit; the
// flag loops below leave the inactive one untouched.
bool CTvqInstance::IsActiveItem(LONG item) const {
  if (item == TVQ_ITEM_COLOR_MANAGEMENT) return !UsesItem12();
  if (item == TVQ_ITEM_COLOR_MANAGEMENT_EX) return UsesItem12();
  return true;
}

void CTvqInstance::SetApplyFlags(TVQ_DATAINFW* data) {
  for (LONG item = 1; item <= 17; ++item)
    if (IsActiveItem(item)) Entry(data, item)->apply = 0;
  data->entries[kTvqExtraEntry].apply = 0;
}

void CTvqInstance::SetRangeChangedFlags(LONG value) {
  for (const TvqListPlace& place : kTvqListPlaces)
    if (IsActiveItem(place.item)) TvqListHeader(&m_range, place)->changed = value;
}

// The -1 has every bit set, so each test must check bits >= 0 first; without that, a failed query
// would seem to have all attributes.
LONG CTvqInstance::SourceAttributes(LONG source) {
  if (!m_model) return -1;
  LONG paired = -1, bits = 0;
  return m_model->GetSourceAttributes(source, &paired, &bits) == tvqitem::kOk ? bits : -1;
}

bool CTvqInstance::SourceAttrBit0(LONG source) {
  const LONG bits = SourceAttributes(source);
  return bits >= 0 && (bits & 1);
}
bool CTvqInstance::SourceAttrBit1(LONG source) {
  const LONG bits = SourceAttributes(source);
  return bits >= 0 && (bits & 2);
}
bool CTvqInstance::SourceAttrBit10(LONG source) {
  const LONG bits = SourceAttributes(source);
  return bits >= 0 && (bits & 0x400);
}
// Not the plain opposite of SourceAttrBit2Or3: when the query fails, both answer false.
bool CTvqInstance::SourceAttrNoBit2Or3(LONG source) {
  const LONG bits = SourceAttributes(source);
  return bits >= 0 && !(bits & (4 | 8));
}
bool CTvqInstance::SourceAttrBit2Or3(LONG source) {
  const LONG bits = SourceAttributes(source);
  return bits >= 0 && (bits & (4 | 8));
}
bool CTvqInstance::PaperAttrBit8(LONG paper) {
  LONG bits = 0;
  return m_model && m_model->GetPaperAttributes(paper, &bits) == tvqitem::kOk && (bits & 0x100);
}
bool CTvqInstance::MediaAttrBit8(LONG media) {
  LONG bits = 0;
  return m_model && m_model->GetMediaAttributes(media, &bits) == tvqitem::kOk && (bits & 0x100);
}

// ---- values from the model ---------------------------------------------------------------------

LONG CTvqInstance::GetModelValue(LONG item, LONG* value, LONG* extra) {
  *value = -1;
  *extra = 0;
  try {
    CTvqItemModel* model = GetItemModel();
    LONG code = tvqitem::kOk;
    if (item == TVQ_ITEM_USER_PAPER) {
      LONG paper = -1;
      code = model->GetValue(TVQ_ITEM_PAPER, &paper);
      if (code == tvqitem::kOk) {
        LONG pair[2] = {};
        // Only paper 256 has a user size; for other papers the pair stays zero and the value
        // becomes 0, not -1.
        if (paper == 256) code = model->GetUserPaperSize(TVQ_ITEM_USER_PAPER, pair);
        *value = pair[0];
      }
    } else if (item == TVQ_ITEM_PART_SELECTION) {
      code = model->GetValueEx(item, value, extra);
    } else {
      code = model->GetValue(item, value);
    }
    // An item that does not apply counts as success with value -1, so callers must check the value
    // as well as the code.
    if (code == tvqitem::kNotApplicable) {
      *value = -1;
      return tvq::kOk;
    }
    return MapModelCode(code);
  } catch (const CTvqException& e) {
    return e.GetCode();
  } catch (...) {
    return tvq::kUnexpected;
  }
}

LONG CTvqInstance::GetModelDefault(LONG item, LONG* value) {
  *value = -1;
  try {
    CTvqItemModel* model = GetItemModel();
    LONG code = tvqitem::kOk, extra = 0;
    // Unlike GetModelValue, this does not look at the current paper: the default user size is read
    // whatever paper is selected.
    if (item == TVQ_ITEM_USER_PAPER) {
      LONG pair[2] = {};
      code = model->GetDefaultUserPaperSize(item, pair);
      *value = pair[0];
    } else if (item == TVQ_ITEM_PART_SELECTION) {
      code = model->GetDefaultValueEx(item, value, &extra);
    } else {
      code = model->GetDefaultValue(item, value);
    }
    if (code == tvqitem::kNotApplicable) {
      *value = -1;
      return tvq::kOk;
    }
    return MapModelCode(code);
  } catch (const CTvqException& e) {
    return e.GetCode();
  } catch (...) {
    return tvq::kUnexpected;
  }
}

LONG CTvqInstance::GetItem50Value(LONG* value) {
  LONG extra = 0;
  const LONG code = GetModelValue(TVQ_ITEM_COLOR_MANAGEMENT_CLASS, value, &extra);
  // Callers get 0 in place of -1, also when the query failed; the code still tells the failure.
  if (*value == -1) *value = 0;
  return code;
}

// With slots 5, 9, 12, position 2 maps to value 9 and value 12 maps to position 3, while position
// 4 or value 7 is refused and leaves *out unchanged. -1 passes through in both directions. The
// item must have a list place, because the lookup result is dereferenced unchecked.
LONG CTvqInstance::MapPosition(LONG item, LONG in, LONG* out, bool toValue) {
  if (in == -1) {
    *out = -1;
    return tvq::kOk;
  }
  const TvqListPlace& place = *TvqListPlaceOf(item);
  const TvqValueListHeader* header = TvqListHeader(&m_range, place);
  const TvqValueSlot* slots = TvqListSlots(&m_range, place);
  // Keeps a count beyond the list's capacity from running past the slots.
  const LONG count = std::clamp<LONG>(header->count, 0, place.capacity);
  if (toValue) {
    if (in < 1 || in > count) return tvq::kInvalidArgument;
    *out = slots[in - 1].value;
    return tvq::kOk;
  }
  for (LONG i = 0; i < count; ++i)
    if (slots[i].value == in) {
      *out = i + 1;
      return tvq::kOk;
    }
  return tvq::kInvalidArgument;
}

LONG CTvqInstance::MapQualityPosition(LONG in, LONG* out, bool toValue) {
  return MapPosition(TVQ_ITEM_QUALITY, in, out, toValue);
}

LONG CTvqInstance::MapItem14Position(LONG in, LONG* out, bool toValue) {
  return MapPosition(TVQ_ITEM_VARIANT_NUMBER, in, out, toValue);
}

// ---- the data and range records ---------------------------------------------------------------------

LONG CTvqInstance::FillExtraEntry(TVQ_DATAINFW* out) {
  TvqDataEntry& extra = out->entries[kTvqExtraEntry];
  // Clears only the leading bytes, up to the offset of reserved22 in the ANSI entry; what follows
  // keeps the contents GetData copied in.
  std::memset(&extra, 0, offsetof(TvqDataEntryA, reserved22));
  if (m_printerType.flag1Kind != 2 || Entry(TVQ_ITEM_COLOR)->value != 1) return tvq::kOk;
  TvqValueList allowed;
  const LONG code =
      GetAllowedValues(UsesItem12() ? TVQ_ITEM_COLOR_MANAGEMENT_EX : TVQ_ITEM_COLOR_MANAGEMENT, &allowed, false);
  if (code != tvq::kOk) return code;
  // The entry becomes 1 only if the active colour-management item currently allows value 3;
  // otherwise it stays 0.
  if (std::find(allowed.begin(), allowed.end(), 3) != allowed.end()) extra.value = 1;
  return tvq::kOk;
}

LONG CTvqInstance::GetData(TVQ_DATAINFW* out) {
  return Translate([&]() -> LONG {
    *out = m_data;
    if (m_printerType.fillExtraEntry == 1) {
      const LONG code = FillExtraEntry(out);
      if (code != tvq::kOk) return code;
    }
    // The block was already copied, so the length is zeroed in both the block and the copy. A
    // failed attribute query also ends up here.
    if (!SourceAttrBit1(Entry(TVQ_ITEM_SOURCE)->value)) {
      Entry(TVQ_ITEM_USER_PAPER)->value = 0;
      Entry(out, TVQ_ITEM_USER_PAPER)->value = 0;
    }
    // Clears the flags in the caller's copy only; m_data keeps its own.
    SetApplyFlags(out);
    return tvq::kOk;
  });
}

LONG CTvqInstance::GetRange(TVQ_RANGEINFW* out) {
  return Translate([&]() -> LONG {
    *out = m_range;
    // Comes after the copy, so the caller sees which lists changed and the next read reports only
    // changes flagged since then.
    SetRangeChangedFlags(0);
    for (LONG item : {TVQ_ITEM_QUALITY, TVQ_ITEM_VARIANT_NUMBER}) {
      const TvqListPlace& place = *TvqListPlaceOf(item);
      const LONG count = std::clamp<LONG>(TvqListHeader(out, place)->count, 0, place.capacity);
      TvqValueSlot* slots = TvqListSlots(out, place);
      for (LONG i = 0; i < count; ++i) {
        LONG position = -1;
        // Looks up in m_range, not in the copy, so overwriting the copy's slots does not disturb
        // later lookups. Values 5, 9, 12 go out as 1, 2, 3; a repeated value gets the position of
        // its first occurrence.
        const LONG code = MapPosition(item, slots[i].value, &position, false);
        if (code != tvq::kOk) throw CTvqException(code);
        slots[i].value = position;
      }
    }
    // Only the copy's limits are zeroed; the block keeps the real ones.
    if (!SourceAttrBit1(Entry(TVQ_ITEM_SOURCE)->value)) {
      TvqUserLength(out)->minimum = 0;
      TvqUserLength(out)->maximum = 0;
    }
    return tvq::kOk;
  });
}

// The caller's buffer must hold kTvqMessageChars characters; on failure it is not written.
LONG CTvqInstance::GetMessageA(char* message) {
  if (!m_model) return tvq::kNotBound;
  return Translate([&]() -> LONG {
    std::string text;
    const LONG code = MapModelCode(m_model->GetMessageA(&text));
    if (code == tvq::kOk) SafeStrCopyA(message, kTvqMessageChars, text.c_str());
    return code;
  });
}

LONG CTvqInstance::GetMessageW(WCHAR* message) {
  if (!m_model) return tvq::kNotBound;
  return Translate([&]() -> LONG {
    WString text;
    const LONG code = MapModelCode(m_model->GetMessageW(&text));
    if (code == tvq::kOk) SafeStrCopyW(message, kTvqMessageChars, text.c_str());
    return code;
  });
}

// ---- display texts ---------------------------------------------------------------------------------------

namespace {

// The item each text kind names.
constexpr LONG kTextKindItems[] = {0, TVQ_ITEM_SOURCE, TVQ_ITEM_PAPER, TVQ_ITEM_MEDIA, TVQ_ITEM_QUALITY};

}  // namespace

template <class Text, class Fetch>
static LONG ItemTextCommon(CTvqInstance* self, bool hasModel, LONG kind, LONG value, Text* text, Fetch fetch,
                           const typename Text::value_type* unknown) {
  if (!hasModel) return tvq::kNotBound;
  if (kind < 1 || kind > 4) return tvq::kInvalidArgument;
  // -1 asks for the text of the current value. For kind 4 that value is first turned into a
  // position, because the code below expects one; a current quality missing from the list is
  // therefore refused.
  if (value == -1) {
    LONG extra = 0;
    if (self->GetModelValue(kTextKindItems[kind], &value, &extra) != tvq::kOk) return tvq::kInvalidArgument;
    if (kind == 4) {
      LONG position = -1;
      value = self->MapQualityPosition(value, &position, false) == tvq::kOk ? position : -1;
    }
    if (value == -1) return tvq::kInvalidArgument;
  }
  if (kind == 4) {
    LONG quality = -1;
    if (self->MapQualityPosition(value, &quality, true) != tvq::kOk) return tvq::kInvalidArgument;
    value = quality;
  }
  fetch(kind, value, text);
  // The fetch result is not passed on, so an empty text is what marks an unknown value for kinds 1
  // to 3. Kind 4 may answer kOk with an empty text.
  if (kind != 4 && text->empty()) *text = unknown;
  return tvq::kOk;
}

LONG CTvqInstance::GetItemTextA(LONG kind, LONG value, std::string* text) {
  return Translate([&] {
    return ItemTextCommon(
        this, m_model != nullptr, kind, value, text,
        [&](LONG k, LONG v, std::string* t) { m_model->GetItemTextA(k, v, t); }, kUnknownA);
  });
}

LONG CTvqInstance::GetItemTextW(LONG kind, LONG value, WString* text) {
  return Translate([&] {
    return ItemTextCommon(
        this, m_model != nullptr, kind, value, text,
        [&](LONG k, LONG v, WString* t) { m_model->GetItemTextW(k, v, t); }, kUnknownW);
  });
}
