/*
 * Builds the caption and value text of summary items, all driven by the table kRows, which fixes
 * the known types and their order. A value request is first checked against the table; types 0 to
 * 2 are then copied from the saved setting, and the others go through a Side, which gives the
 * current settings and a saved DEVMODE one interface. ValueId turns most items into a string id to
 * load, while paper names and the adjustment value are written directly. Model questions go to the
 * live settings object even when a saved setting is shown.
 */
#include "driver/ui/sheetsupport/settings/SummaryTexts.h"

#include <memory>
#include <vector>

#include "driver/ui/settings/DriverDevMode.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/strings/DateFormat.h"
#include "platform/base/strings/WideFormat.h"
#include "platform/base/strings/WideString.h"

namespace {

// One summary item: its type, the string id of its caption and the show value handed back to the
// caller.
struct Row {
  LONG type;
  UINT caption;
  LONG show;
};

// GetSummaryItemTypes reports this order, and its literal 19 must change together with this table.
// The types are not consecutive, so rows are found by searching, not by indexing.
constexpr Row kRows[19] = {{0, 17000, 0},  {1, 17001, 0},  {2, 17002, 0},  {21, 3937, 1}, {22, 3935, 1},
                           {23, 3936, 1},  {3, 3934, 1},   {4, 3943, 1},   {5, 3933, 1},  {7, 3957, 1},
                           {8, 3942, 1},   {9, 17003, 1},  {11, 3956, 1},  {12, 17004, 1}, {13, 3944, 1},
                           {14, 17005, 1}, {15, 3945, 1},  {16, 17006, 1}, {17, 17007, 1}};

constexpr UINT kNotAvailable = 17013;
constexpr UINT kSet = 3951, kClear = 3952;

const Row* FindRow(LONG type) {
  for (const Row& row : kRows) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// The settings one side of the summary reads: the current ones, or a
// saved setting's DEVMODE.
class Side {
 public:
  // Points m_fields at the live settings, or at a wrapper over a private copy of the saved
  // DEVMODE. If that copy fails m_fields stays null, so Ok must be asked before anything else is
  // read through the object.
  Side(CDriverSettings* settings, LONG source) : m_settings(settings), m_source(source) {
    if (source == kSummaryCurrent) {
      m_fields = settings;
      return;
    }
    // Sized once, before its address is handed to the wrapper; resizing it later could move the
    // storage.
    m_copy.assign(kDriverDevModeSize, 0);
    if (settings->CopySavedDevMode(source, m_copy.data(), kDriverDevModeSize)) {
      m_wrapper = std::make_unique<CDevModeFields>(m_copy.data());
      m_fields = m_wrapper.get();
    }
  }
  bool Ok() const { return m_fields != nullptr; }
  bool Saved() const { return m_source != kSummaryCurrent; }
  LONG Index() const { return m_source; }
  CDevModeFields* operator->() const { return m_fields; }
  BOOL PrintOption(DWORD mask) const { return m_fields->TestSizeRowDword428Flags(mask); }
  // A saved setting has no current index in the settings object, so its entry is searched by its
  // own media id and quality code.
  LONG MediaQualityEntry() const {
    return Saved() ? m_settings->FindModeIndex(m_fields->GetMediaId(), m_fields->GetQualityCode())
                   : GetCurrentMediaQualityIndex(m_settings);
  }

 private:
  CDriverSettings* m_settings;
  LONG m_source;
  CDevModeFields* m_fields = nullptr;
  std::vector<BYTE> m_copy;
  std::unique_ptr<CDevModeFields> m_wrapper;
};

bool Copy(LPCWSTR from, LPWSTR text, UINT size) {
  if (size == 0) return false;
  lstrcpynW(text, from, static_cast<int>(size));
  return true;
}

// Writes the terminator before loading, so size must be at least 1; the public functions turn away
// 0.
bool LoadText(const SummaryContext* c, UINT id, LPWSTR text, UINT size) {
  text[0] = 0;
  return c->resources->LoadString(id, text, static_cast<int>(size)) > 0;
}

// The word's offset in the 240-byte row depends on the colour mode: mode 1 reads offset 60. A mode
// outside 0 to 2 gives -1, which the caller takes as no kind.
LONG ButtonKind(CDriverSettings* s, LONG entry, LONG colourMode) {
  static constexpr UINT kAt[3] = {124, 60, 188};  // blocks B, A and C
  LONG kind = -1;
  if (colourMode >= 0 && colourMode <= 2) s->GetRow240WordAt(static_cast<UINT>(entry), kAt[colourMode], &kind);
  return kind;
}

// The string id of an item's value, or 0 when it has none.
UINT ValueId(const SummaryContext* c, LONG type, const Side& side) {
  CDriverSettings* s = c->settings;
  const LONG method = side->GetColourAdjustment();
  switch (type) {
    // Searches by source code rather than by position, and the first match wins. An entry of kind
    // 7 gives string 1537.
    case 21: {
      const LONG count = GetSourceEntryCount(s);
      for (LONG i = 0; i < count; ++i) {
        if (GetSourceEntrySource(s, i) == side->GetDefaultSource()) return 1530 + GetSourceEntryKind(s, i);
      }
      return 0;
    }
    case 23: return side->GetOrientation() == 1 ? 3949 : 3950;
    case 3:
      if (!s->HasMedia(side->GetMediaId())) return 0;
      return static_cast<UINT>(GetMediaEntryCode(s, s->FindMediaIndex(side->GetMediaId())) + 1100);
    case 4:
      if (TestModelFeature2(s, 0x800)) return 0;
      return side->GetColourMode() == 0 ? kSet : side->GetColourMode() == 1 ? kClear : 0;
    case 5: {
      LONG mediaQuality = 0;
      s->GetRow240Count(&mediaQuality);
      const LONG entry = side.MediaQualityEntry();
      // The entry may come from a search, so it is checked against the row count before it is used
      // as an index.
      if (entry < 0 || entry >= mediaQuality) return 0;
      return static_cast<UINT>(GetMediaQualityQualityCode(s, entry) + 1400);
    }
    case 7: {
      if (TestModelFeature(s, 0x4)) return 0;
      const LONG entry = side.MediaQualityEntry();
      if (TestMediaQualityEntryFlags(s, entry, 0x100)) return 0;
      if (s->IsModelEntryOption(entry, GetSourceEntrySource(s, side->GetSourceIndex()))) return 0;
      const LONG quality = GetMediaQualityQualityCode(s, entry);
      // The item has a value just for these three quality codes, and then only if the kind read
      // for the colour mode is neither missing nor 4 or 5.
      if (quality != 8 && quality != 13 && quality != 14) return 0;
      const LONG kind = ButtonKind(s, entry, side->GetColourMode());
      if (kind < 0 || kind == 4 || kind == 5) return 0;
      return side.PrintOption(0x2) ? kSet : kClear;
    }
    case 8:
      if (TestSourceEntryFlags2(s, side->GetSourceIndex(), 0x200)) return 0;
      return side.PrintOption(0x4) ? kSet : kClear;
    case 9: return side.PrintOption(0x8) ? kSet : kClear;
    case 11: return side->TestSizeRowWord370Flags(0x1) ? kSet : kClear;
    case 12:
      if (!TestModelFeature2(s, 0x400)) return 0;
      // The order of the tests is the priority: with 0x200 and 0x400 both set, the item reads
      // kSet.
      if (side.PrintOption(0x200)) return kSet;
      if (side.PrintOption(0x400)) return 17009;
      if (side.PrintOption(0x800)) return 17010;
      return kClear;
    case 13:
      switch (method) {
        case 0: return 3955;
        case 1: return 3953;
        case 2: return 3954;
        case 4: return 1503;
        case 7: return TestModelFeature2(s, 0x8000) ? 3962 : kNotAvailable;
        default: return 0;
      }
    case 15: {
      // On models with this feature, the item has a value only in colour mode 1 with adjustment
      // method 0.
      if (TestModelFeature(s, 0x8000000) && !(side->GetColourMode() == 1 && method == 0)) return 0;
      const LONG choice = side->GetSizeRowWord346();
      if ((choice >= 0 && choice <= 5) || choice == 7) return static_cast<UINT>(1500 + choice);
      // These choices have no string of their own here and show the default colour choice instead:
      // a default of 2 gives 1502.
      if (choice == 6 || choice == 8 || choice == 9) return static_cast<UINT>(1500 + GetDefaultColorChoice(s));
      return choice == 10 ? 1510 : 0;
    }
    case 16: {
      if (method != 0) return 0;
      bool passes;
      // A saved setting is judged against its own default source; the current settings are
      // validated as a whole, where a result of 0 means passed.
      if (side.Saved()) {
        passes = s->IsSavedSettingAvailableForSource(side.Index(), side->GetDefaultSource()) != 0;
      } else {
        SettingsCheckRecord record{};
        passes = s->ValidateSettingsRecord(&record) == 0;
      }
      return passes ? 17011 : 17012;
    }
    case 17: {
      if (TestModelFeature2(s, 0x8000) || method != 2) return 0;
      const LONG scene = side->GetSizeRowDword352();
      if (scene == 3) return 2063;
      if (scene == 5) return TestModelFeature2(s, 0x200) ? 2065 : 2099;
      // Scenes map to two runs of ids: 7 gives 2067 and 11 gives 2661. Values outside the known
      // ones fall back to 2099.
      if (scene >= 6 && scene <= 9) return static_cast<UINT>(2066 + scene - 6);
      if (scene >= 10 && scene <= 12) return static_cast<UINT>(2660 + scene - 10);
      return 2099;
    }
    default: return 0;
  }
}

}  // namespace

BOOL GetSummaryItemTypes(LONG* count, LONG* types) {
  if (!count) return 0;
  *count = 19;
  // The caller's array must hold 19 entries; passing null first is a way to learn the count.
  if (types) {
    for (int i = 0; i < 19; ++i) types[i] = kRows[i].type;
  }
  return 1;
}

BOOL GetSummaryItemCaption(const SummaryContext* c, LONG type, LPWSTR text, UINT size, LONG* show) {
  if (!c || !c->resources || !c->settings || !text || size == 0) return 0;
  const Row* row = FindRow(type);
  if (!row) return 0;
  UINT id = row->caption;
  // Item 4 is left out under the same feature flag that makes ValueId return 0 for it, so caption
  // and value vanish together.
  if (type == 4) {
    if (TestModelFeature2(c->settings, 0x800)) return 0;
    if (TestModelFeature2(c->settings, 0x1)) id = 3963;
  }
  // Written only once the item is known to apply; on the earlier returns the caller's variable
  // keeps its old value.
  if (show) *show = row->show;
  return LoadText(c, id, text, size) ? 1 : 0;
}

void FormatAdjustmentValue(LONG v, LPWSTR text, UINT size) {
  const LONG hundredths = v % 100;
  LONG f = hundredths;
  if (f % 10 == 0) f /= 10;
  // Decided from the undivided hundredths: for 210 they are 10 and f is 1, so the text is "2.1",
  // where testing f would pad it to "2.01". For 225 it is "2.25".
  const bool twoDigits = hundredths >= 1 && hundredths <= 9;
  WString formatted;
  FormatWide(formatted, twoDigits ? u"%d.%02d" : u"%d.%d", static_cast<int>(v / 100), static_cast<int>(f));
  Copy(formatted.c_str(), text, size);
}

BOOL GetSummaryItemValueText(const SummaryContext* c, LONG type, LONG source, LPWSTR text, UINT size) {
  if (!c || !c->resources || !c->settings || !text || size == 0) return 0;
  if (!FindRow(type)) return 0;
  CDriverSettings* s = c->settings;
  // Cleared up front, so an item without a value leaves an empty text.
  text[0] = 0;
  switch (type) {
    case 0:
      return source != kSummaryCurrent && s->CopySavedName(source, text, size);
    case 1:
      return source != kSummaryCurrent && s->CopySavedComment(source, text, size);
    case 2: {
      SYSTEMTIME time{};
      if (source == kSummaryCurrent || !s->CopySavedTime(source, &time, sizeof time)) return 0;
      return FormatDateTime(&time, text, size);
    }
    default: break;
  }
  const Side side(s, source);
  if (!side.Ok()) return 0;
  if (type == 22) {
    const LONG code = side->GetPaperSize();
    // Codes below 768 serve directly as string ids; higher ones are looked up by id among the used
    // papers to get their name.
    if (code < 768) return LoadText(c, static_cast<UINT>(code), text, size) ? 1 : 0;
    LONG count = 0;
    s->GetUsedPaperCount(&count);
    for (LONG k = 0; k < count; ++k) {
      LONG id = 0;
      if (s->GetPaperId(k, &id) && id == code) return s->CopyPaperName(k, text, size);
    }
    return 0;
  }
  if (type == 14) {
    if (side->GetColourAdjustment() != 0) return 0;
    FormatAdjustmentValue(side->GetSizeRowWord350(), text, size);
    return 1;
  }
  const UINT id = ValueId(c, type, side);
  if (id == 0) return 0;
  LoadText(c, id, text, size);
  return 1;
}

BOOL FormatDateTime(const SYSTEMTIME* time, LPWSTR text, UINT size) {
  if (!time || !text) return 0;
  constexpr DWORD kFlags = LOCALE_NOUSEROVERRIDE | DATE_LONGDATE;
  // Called without a buffer, both functions return the length needed including the terminator, and
  // one of the two terminators becomes the blank. A date of 10 characters and a time of 5 give 11
  // + 6 = 17, the smallest size accepted.
  const int dateLength = GetDateFormatW(LOCALE_USER_DEFAULT, kFlags, time, nullptr, nullptr, 0);
  const int timeLength = GetTimeFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, time, nullptr, nullptr, 0);
  if (dateLength <= 0 || timeLength <= 0 || static_cast<UINT>(dateLength + timeLength) > size) return 0;
  if (GetDateFormatW(LOCALE_USER_DEFAULT, kFlags, time, nullptr, text, dateLength) != dateLength) return 0;
  // Overwrites the date's terminator; the time starts right after it and brings the final one.
  text[dateLength - 1] = u' ';
  return GetTimeFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, time, nullptr, text + dateLength, timeLength) ==
         timeLength;
}
