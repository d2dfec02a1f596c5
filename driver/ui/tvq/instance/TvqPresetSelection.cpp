// The preset selection: reading the preset list and the preset sections,
// trying every preset, choosing the best, numbering, and handing out or
// applying one preset.

#include "driver/ui/tvq/instance/TvqPresetSelection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/instance/TvqInstance.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "driver/ui/tvq/definitions/UtilFile.h"
#include "platform/base/strings/CodePage.h"

namespace {

const std::string kPresetListSection = "TvqPresetList";
// Ids from 10000 up count as user presets in MatchesFilter, while ReadPreset looks up resource
// text only for ids below 10000: 9999 may get one, 10000 does not.
constexpr LONG kUserPresetIds = 10000;
constexpr LONG kBestPresetType = 10000;
constexpr LONG kResourceTextIds = 10000;

// A decimal number: leading blanks, an optional sign, the digits up to the
// first other byte; 0 when there are none.
LONG ReadNumber(const std::string& text) {
  // "12ab" gives 12 and "-5" gives -5. The loop stops once the value exceeds 32 bits, so the
  // 64-bit sum cannot overflow; the cast keeps the low 32 bits, which makes "4294967295" read as
  // -1.
  const char* p = SkipBlanks(text.c_str());
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > std::numeric_limits<DWORD>::max()) break;
  }
  return static_cast<LONG>(negative ? -value : value);
}

// An unsigned number in C notation (decimal, 0x hexadecimal, 0 octal) that
// must be read to its end and fit 32 bits.
bool ReadCodeNumber(const std::string& text, DWORD* out) {
  const char* p = SkipBlanks(text.c_str());
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // An empty text or a lone sign is refused here, where ReadNumber would give 0.
  if (*p == 0) return false;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
    if (*p == 0) return false;
  } else if (p[0] == '0' && p[1]) {
    base = 8;
    ++p;
  }
  unsigned long long value = 0;
  for (; *p; ++p) {
    int digit = -1;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    if (digit < 0 || digit >= base) return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Tested after each digit, so the sum cannot wrap before it is refused. The target is written
    // only on success, and a minus sign wraps around: "-1" gives 0xFFFFFFFF.
    if (value > std::numeric_limits<DWORD>::max()) return false;
  }
  *out = static_cast<DWORD>(negative ? 0u - value : value);
  return true;
}

// Cuts the text to leave room for the terminating zero: with a capacity of 4, "ABCDE" becomes
// "ABC". The capacity must be at least 1, as capacity - 1 would wrap otherwise.
void CopyCut(char* target, std::size_t capacity, const std::string& text) {
  std::string cut = text.substr(0, std::min(text.size(), capacity - 1));
  SafeStrCopyA(target, capacity, cut.c_str());
}

void WideOf(const char* ansi, WCHAR* target, std::size_t capacity) {
  const WString wide = AnsiToWide(ansi);
  SafeStrCopyNW(target, capacity, wide.c_str(), std::min(wide.size(), capacity - 1));
}

}  // namespace

CTvqPresetSelection::CTvqPresetSelection(CTvqInstance* instance) : m_instance(instance) {}

CTvqPresetSelection::~CTvqPresetSelection() { Clear(); }

// With m_loaded cleared, the next request by id reads the list again and requests by index are
// refused.
void CTvqPresetSelection::Clear() {
  m_rows.clear();
  m_loader.reset();
  m_entries.clear();
  m_loaded = false;
}

// Checks the filter, loads the files and tries the presets on the live settings, then restores
// them. The count stays 0 unless all of this succeeds.
LONG CTvqPresetSelection::Select(LONG* count, const WCHAR* path, const TVQ_PRESETINF& filter, LONG mode) {
  try {
    m_mode = mode;
    *count = 0;
    LONG code = CheckFilter(path, filter);
    if (code != tvq::kOk) return code;
    m_loader.reset();
    // Restricting to user presets takes effect only in filter mode; the implicit mode clears it,
    // whatever the filter says.
    m_userPresetsOnly = mode == kFilterMode && filter.UserPresetsOnly != 0 ? 1 : 0;
    m_loader = std::make_unique<CDefinitionFileLoader>(m_instance, path, true);
    code = m_loader->LoadWithBase();
    // Only a lack of memory keeps its own code; other load failures are reported as bad preset
    // files.
    if (code == tvq::kNoMemory) return code;
    if (code != tvq::kOk) return tvq::kPresetFiles;
    // The trials change the printer's settings; everything is put back.
    auto data = std::make_unique<TVQ_DATAINFW>(*m_instance->DataBlock());
    auto range = std::make_unique<TVQ_RANGEINFW>(*m_instance->RangeBlock());
    std::vector<BYTE> devMode;
    if (m_instance->CopyCurrentDevMode(&devMode) != tvq::kOk) return tvq::kNoMemory;
    // The inner try turns an exception from the reading or a trial into a code, so control still
    // reaches the restoring lines below.
    try {
      code = ReadPresetList();
    } catch (const CTvqException& e) {
      code = e.GetCode();
    } catch (const std::bad_alloc&) {
      code = tvq::kNoMemory;
    } catch (...) {
      code = tvq::kUnexpected;
    }
    m_instance->SetDataBlock(*data);
    m_instance->SetRangeBlock(*range);
    const LONG restored = m_instance->RestoreDevMode(devMode);
    // The first failure is the one reported; the code of the restore counts only when the reading
    // went well.
    if (code == tvq::kOk) code = restored;
    if (code == tvq::kOk) *count = m_selectedCount;
    return code;
  } catch (const CTvqException& e) {
    return e.GetCode();
  } catch (const std::bad_alloc&) {
    return tvq::kNoMemory;
  } catch (...) {
    return tvq::kUnexpected;
  }
}

LONG CTvqPresetSelection::CheckFilter(const WCHAR* path, const TVQ_PRESETINF& filter) {
  // The implicit mode looks at neither the path nor the filter, and leaves the stored filter as it
  // is.
  if (m_mode == kImplicitMode) return tvq::kOk;
  if (m_mode != kFilterMode) return tvq::kInvalidArgument;
  auto oneTwoOrAny = [](LONG v) { return v == 1 || v == 2 || v == -1; };
  if (!oneTwoOrAny(filter.Source) || !oneTwoOrAny(filter.SourceOption) ||
      !(oneTwoOrAny(filter.ColorSetting) || filter.ColorSetting == 3))
    return tvq::kInvalidArgument;
  if (std::any_of(std::begin(filter.Reserved), std::end(filter.Reserved), [](BYTE b) { return b != 0; }))
    return tvq::kInvalidArgument;
  // An empty path is accepted unless only user presets are wanted; any other path must name an
  // existing file.
  if (UtilIsEmptyPath(path) ? filter.UserPresetsOnly != 0 : !UtilFileExists(path)) return tvq::kInvalidArgument;
  m_filter = filter;
  m_selectedCount = 0;
  auto data = std::make_unique<TVQ_DATAINF>();
  char message[kTvqMessageChars] = {};
  const LONG code = m_instance->ApiGetDataA(message, data.get());
  if (code != tvq::kOk) return code;
  const LONG colour = data->entries[TvqEntryOfItem(TVQ_ITEM_COLOR)].value;
  // A colour of 0 leaves the value captured earlier in place.
  if (colour != 0) m_capturedColour = colour;
  return tvq::kOk;
}

LONG CTvqPresetSelection::ReadPresetList() {
  bool found = false;
  LONG code = m_loader->FirstKey(kPresetListSection, &found);
  if (code != odutil::kOk) return MapUtilCodeToTvq(code);
  // A missing section is a valid empty list: the old presets are dropped and the call succeeds
  // with a count of 0.
  if (!found) {
    m_rows.clear();
    m_entries.clear();
    m_selectedCount = 0;
    m_loaded = true;
    return tvq::kOk;
  }
  std::string key;
  CDefinitionFile::ValueList values;
  std::size_t keys = 0;
  // The first walk only counts. NextKey sets last together with the final key, and the increment
  // still runs for it, so three keys give 3.
  for (bool last = false; !last; ++keys) {
    code = m_loader->NextKey(&key, &values, &last);
    if (code != odutil::kOk) return MapUtilCodeToTvq(code);
  }
  std::vector<TvqPresetListRow> rows(keys);
  code = m_loader->FirstKey(kPresetListSection, &found);
  if (code != odutil::kOk) return MapUtilCodeToTvq(code);
  std::size_t filled = 0;
  for (bool last = !found; !last; ++filled) {
    code = m_loader->NextKey(&key, &values, &last);
    if (code != odutil::kOk) return MapUtilCodeToTvq(code);
    // Keeps the second walk inside the rows sized by the first. Together with the check after the
    // loop, it requires both walks to find the same number of keys.
    if (filled == keys) return tvq::kPresetFiles;
    TvqPresetListRow& row = rows[filled];
    row.id = ReadNumber(key);
    CopyCut(row.key, sizeof row.key, key);
    CopyCut(row.section, sizeof row.section, values.empty() ? std::string() : values.front());
  }
  if (filled != keys) return tvq::kPresetFiles;
  // The new list replaces the old one only when every preset section reads.
  std::vector<TvqPresetEntry> entries(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TvqPresetEntry scratch;
    code = ReadPreset(rows[i], &scratch);
    if (code != tvq::kOk) return code;
    entries[i] = scratch;
  }
  m_rows = std::move(rows);
  m_entries = std::move(entries);
  m_loaded = true;
  // The trials need the new list in place. A preset that fails its trial stays in the list as
  // neither selected nor valid, and the others are still tried.
  for (TvqPresetEntry& entry : m_entries) {
    if (TryPreset(&entry, 1) != tvq::kOk) {
      entry.selected = 0;
      entry.valid = 0;
    } else {
      entry.valid = 1;
    }
  }
  const bool anySelected = std::any_of(m_entries.begin(), m_entries.end(), [](const auto& e) { return e.selected; });
  // A preset type of 10000 asks for the single best preset. ChooseBest also clears the selection
  // of presets without a ranking flag, so it can leave none.
  if (m_mode == kFilterMode && m_filter.PresetType == kBestPresetType && anySelected) ChooseBest();
  // Counted after ChooseBest, so a search for the best preset gives 0 or 1.
  m_selectedCount =
      static_cast<LONG>(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e.selected; }));
  for (TvqPresetEntry& entry : m_entries) {
    entry.index = -1;
    if (!entry.selected) continue;
    // The index is the number of selected presets with a smaller id: the ids 30, 10 and 20 get 2,
    // 0 and 1. Equal ids would share an index, and FindByIndex returns the first of them.
    entry.index = static_cast<LONG>(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto& other) {
      return other.selected && other.presetId < entry.presetId;
    }));
  }
  return tvq::kOk;
}

// Fills one entry from its section. The helpers report a bad key by throwing, and the catch at the
// end turns that into the return code. An allocation failure is not caught here and passes up to
// Select, which still restores the settings.
LONG CTvqPresetSelection::ReadPreset(const TvqPresetListRow& row, TvqPresetEntry* entry) {
  const std::string section = row.section;
  CDefinitionFile::ValueList values;
  // The first value of a key (an empty value for an empty list); false when
  // the key is missing.
  auto first = [&](const char* key, std::string* text) {
    bool found = false;
    if (m_loader->GetValues(section, key, &values, &found) != odutil::kOk) throw CTvqException(tvq::kPresetFiles);
    if (!found) return false;
    *text = values.empty() ? std::string() : values.front();
    return true;
  };
  // Only the presence of the key is required; a key without values gives an empty text, which
  // ReadNumber turns into 0.
  auto required = [&](const char* key) {
    std::string text;
    if (!first(key, &text)) throw CTvqException(tvq::kPresetFiles);
    return text;
  };
  auto numbers = [&](const char* key, auto* list) {
    bool found = false;
    // The number of values is checked before any is stored, so a list longer than the array is
    // refused, not cut.
    if (m_loader->GetValues(section, key, &values, &found) != odutil::kOk || !found ||
        values.size() > list->values.size())
      throw CTvqException(tvq::kPresetFiles);
    list->count = static_cast<SHORT>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) list->values[i] = ReadNumber(values[i]);
  };
  try {
    entry->presetId = ReadNumber(required("PresetID"));
    // The section must carry the same id as the list row that names it: a row with key 12 needs a
    // PresetID of 12. Negative ids are refused.
    if (row.id < 0 || entry->presetId != row.id) return tvq::kPresetFiles;
    CopyCut(entry->nameA, sizeof entry->nameA, required("PresetName"));
    WideOf(entry->nameA, entry->nameW, 256);
    std::string text;
    // PresetName is already stored and stays when the model has no narrow text for the number. If
    // only the wide text is missing, the wide name is converted from the new narrow one, so both
    // always show the same source.
    if (entry->presetId < kResourceTextIds && first("ResourceOffset", &text)) {
      CTvqItemModel* model = m_instance->GetItemModel();
      const LONG n = ReadNumber(text);
      std::string ansi;
      if (model->GetPresetTextA(n, &ansi) == tvqitem::kOk && !ansi.empty()) {
        CopyCut(entry->nameA, sizeof entry->nameA, ansi);
        WString wide;
        if (model->GetPresetTextW(n, &wide) == tvqitem::kOk && !wide.empty())
          SafeStrCopyNW(entry->nameW, 256, wide.c_str(), std::min<std::size_t>(wide.size(), 255));
        else
          WideOf(entry->nameA, entry->nameW, 256);
      }
    }
    entry->presetType = ReadNumber(required("PresetType"));
    entry->codeNo = 0;
    // CodeNo may be missing and then stays 0, but one that is present and cannot be read in full
    // makes the preset fail.
    if (first("CodeNo", &text) && !ReadCodeNumber(text, &entry->codeNo)) return tvq::kPresetFiles;
    entry->colorSettingPresent = 1;
    entry->colorSetting = ReadNumber(required("ColorSetting"));
    entry->paperIdPresent = 1;
    entry->paperId = ReadNumber(required("PaperID"));
    entry->rollPaperHeight = ReadNumber(required("RollPaperHeight"));
    // A height of 0 counts as not given.
    entry->rollPaperHeightPresent = entry->rollPaperHeight != 0 ? 1 : 0;
    entry->colorManagementPresent = 1;
    entry->colorManagementMode = ReadNumber(required("ColorManagementMode"));
    entry->sourcePresent = 1;
    entry->source = ReadNumber(required("Source"));
    entry->bidirectionalPresent = 1;
    // Bidirectional may also be missing, and 3 is then stored.
    entry->bidirectional = first("Bidirectional", &text) ? ReadNumber(text) : 3;
    numbers("MediaID", &entry->mediaIds);
    numbers("SourceOption", &entry->sourceOptions);
    numbers("AutoCutMode", &entry->autoCutModes);
    numbers("Priority", &entry->priorities);
    return tvq::kOk;
  } catch (const CTvqException& e) {
    return e.GetCode();
  }
}

bool CTvqPresetSelection::MatchesFilter(const TvqPresetEntry& entry) const {
  const TVQ_PRESETINF& f = m_filter;
  const bool source = f.Source == -1 || f.Source == entry.source;
  bool option = f.SourceOption == -1;
  // Filter option 1 accepts presets listing 1 or 2, option 2 those listing 3 or 4. In filter mode
  // CheckFilter has let through only 1, 2 and -1.
  if (f.SourceOption == 1) option = entry.sourceOptions.Contains(1) || entry.sourceOptions.Contains(2);
  if (f.SourceOption == 2) option = entry.sourceOptions.Contains(3) || entry.sourceOptions.Contains(4);
  const bool paper = f.PaperID == -1 || f.PaperID == entry.paperId;
  const bool colour = f.ColorSetting == -1 || f.ColorSetting == entry.colorSetting;
  // 10000 matches any type at this point; the choice of one preset follows after the trials.
  const bool type = f.PresetType == -1 || f.PresetType == kBestPresetType || f.PresetType == entry.presetType;
  const bool user = !m_userPresetsOnly || entry.presetId >= kUserPresetIds;
  return source && option && paper && colour && type && user;
}

// One pass in list order over the selected, ranked presets: a preset never
// replaces a best of lower ranking value; colour setting 2 is never
// displaced by 1 or 3, nor 3 by 1; at the same colour setting the smaller
// preset id stays.
void CTvqPresetSelection::ChooseBest() {
  // Take A with ranking 5 and colour 1, B with 5 and colour 3, C with 3 and colour 1. B replaces A
  // because the rankings are equal and its colour goes first; C ranks lower but cannot displace
  // colour 3, so B stays.
  TvqPresetEntry* best = nullptr;
  for (TvqPresetEntry& entry : m_entries) {
    if (!entry.selected || !entry.rankingFlag) continue;
    if (!best) {
      best = &entry;
      continue;
    }
    if (entry.rankingValue > best->rankingValue) continue;
    if (entry.colorSetting == 3 && best->colorSetting == 2) continue;
    if (entry.colorSetting == 1 && (best->colorSetting == 2 || best->colorSetting == 3)) continue;
    // At equal colour the id decides even against a lower ranking value: id 10 with ranking 5
    // stays when id 20 with ranking 3 follows.
    if (entry.colorSetting == best->colorSetting && best->presetId < entry.presetId) continue;
    best = &entry;
  }
  // If no preset qualified, best is null and every selection is cleared.
  for (TvqPresetEntry& entry : m_entries) entry.selected = &entry == best ? 1 : 0;
}

// ---- get and set ----------------------------------------------------------------------------------

const TvqPresetEntry* CTvqPresetSelection::FindByIndex(LONG index) const {
  // The returned pointer leads into m_entries and holds only until the list is replaced or
  // cleared.
  for (const TvqPresetEntry& entry : m_entries)
    if (entry.selected && entry.index == index) return &entry;
  return nullptr;
}

LONG CTvqPresetSelection::FindValidById(LONG id, std::size_t* position) {
  // The first request by id loads the list itself with an empty path. That also puts the object in
  // implicit mode, so requests by index are refused until a filter selection is made. A list
  // already loaded is reused as it is.
  if (!m_loaded) {
    LONG count = 0;
    const TVQ_PRESETINF filter{};
    const LONG code = Select(&count, u"", filter, kImplicitMode);
    if (code != tvq::kOk) return code;
  }
  // Looks for a valid preset, not a selected one, so an id can be found even if the filter or the
  // choice of the best left it out.
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].valid && m_entries[i].presetId == id) {
      *position = i;
      return tvq::kOk;
    }
  return tvq::kNoSuchPreset;
}

// Clearing the whole record first keeps old content of the caller's buffer out of the fields and
// the unused ends of the strings.
void CTvqPresetSelection::FillData(const TvqPresetEntry& entry, TVQ_PRESETDATA* out) {
  std::memset(out, 0, sizeof *out);
  out->presetId = entry.presetId;
  SafeStrCopyA(out->name, sizeof out->name, entry.nameA);
  SafeStrCopyA(out->notice, sizeof out->notice, entry.noticeA);
}

void CTvqPresetSelection::FillData(const TvqPresetEntry& entry, TVQ_PRESETDATAW* out) {
  std::memset(out, 0, sizeof *out);
  out->presetId = entry.presetId;
  SafeStrCopyW(out->name, 256, entry.nameW);
  SafeStrCopyW(out->notice, 1024, entry.noticeW);
}

LONG CTvqPresetSelection::GetPresetOfIndexA(TVQ_PRESETDATA* out, LONG index) {
  // An index has meaning only for the list of a filter selection, since it numbers the presets
  // selected there.
  if (m_mode != kFilterMode || !m_loaded) return tvq::kNotBound;
  const TvqPresetEntry* entry = FindByIndex(index);
  if (!entry) return tvq::kNoSuchPreset;
  FillData(*entry, out);
  return tvq::kOk;
}

LONG CTvqPresetSelection::GetPresetOfIndexW(TVQ_PRESETDATAW* out, LONG index) {
  if (m_mode != kFilterMode || !m_loaded) return tvq::kNotBound;
  const TvqPresetEntry* entry = FindByIndex(index);
  if (!entry) return tvq::kNoSuchPreset;
  FillData(*entry, out);
  return tvq::kOk;
}

LONG CTvqPresetSelection::SetPresetOfIndex(LONG index, LONG item7) {
  if (m_mode != kFilterMode || !m_loaded) return tvq::kNotBound;
  const TvqPresetEntry* entry = FindByIndex(index);
  if (!entry) return tvq::kNoSuchPreset;
  // The entry is an element of m_entries, so the pointer difference is its position.
  return TryPresetCopy(static_cast<std::size_t>(entry - m_entries.data()), item7);
}

LONG CTvqPresetSelection::GetPresetOfIdA(TVQ_PRESETDATA* out, LONG id) {
  std::size_t position = 0;
  const LONG code = FindValidById(id, &position);
  if (code == tvq::kOk) FillData(m_entries[position], out);
  return code;
}

LONG CTvqPresetSelection::GetPresetOfIdW(TVQ_PRESETDATAW* out, LONG id) {
  std::size_t position = 0;
  const LONG code = FindValidById(id, &position);
  if (code == tvq::kOk) FillData(m_entries[position], out);
  return code;
}

// Works without a filter selection, since FindValidById loads the list when needed.
LONG CTvqPresetSelection::SetPresetOfId(LONG id, LONG item7) {
  std::size_t position = 0;
  const LONG code = FindValidById(id, &position);
  return code == tvq::kOk ? TryPresetCopy(position, item7) : code;
}

// Applies a preset by running the trial once more, this time without restoring the settings
// afterwards as Select does. The trial gets a copy, so what it writes to the entry does not alter
// the stored selection, validity or ranking.
LONG CTvqPresetSelection::TryPresetCopy(std::size_t entryIndex, LONG item7) {
  std::unique_ptr<TvqPresetEntry> copy;
  try {
    copy = std::make_unique<TvqPresetEntry>(m_entries.at(entryIndex));
  } catch (const std::bad_alloc&) {
    return tvq::kNoMemory;
  }
  return TryPreset(copy.get(), item7);
}
