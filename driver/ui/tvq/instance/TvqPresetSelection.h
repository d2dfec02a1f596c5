#pragma once
// The preset state of a preset instance: the preset definition files (the
// driver's base file and the application's own) merged by a loader, the
// rows of the "TvqPresetList" section, and one entry per preset with what
// its trial on the bound printer left. A selection reads both files, tries
// every preset on the printer's current settings (putting the settings back
// afterwards), keeps the presets that can be applied and match the
// caller's filter, can reduce them to the single best one, and numbers them
// by preset id. The get functions hand out a preset's id, name and notice;
// the set functions apply a preset to the instance's settings for good.
//
// TvqPresetSelection.cpp holds the selection, TvqPresetTrial.cpp the trial
// of one preset.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "driver/ui/tvq/definitions/DefinitionFileLoader.h"
#include "driver/ui/tvq/interface/TvqDataRecords.h"
#include "driver/ui/tvq/interface/TvqPresetRecords.h"
#include "driver/ui/tvq/interface/TvqRangeRecords.h"
#include "platform/base/types/WinTypes.h"

class CTvqInstance;

// One key of "TvqPresetList", in list order.
struct TvqPresetListRow {
  LONG id = 0;
  char key[256] = {};
  char section[256] = {};
};

// A bounded list of numbers read from a preset section.
template <std::size_t N>
struct TvqPresetNumbers {
  SHORT count = 0;
  std::array<LONG, N> values{};
  bool Contains(LONG v) const {
    for (SHORT i = 0; i < count; ++i)
      if (values[static_cast<std::size_t>(i)] == v) return true;
    return false;
  }
};

struct TvqPresetEntry {
  LONG selected = 0;  // passed its trial and matches the filter
  LONG valid = 0;     // passed its trial
  char noticeA[1024] = {};
  LONG presetId = 0;
  LONG index = -1;  // number among the selected presets, -1 when not selected
  char nameA[256] = {};
  LONG presetType = 0;
  DWORD codeNo = 0;
  LONG colorSettingPresent = 0, colorSetting = 0;
  LONG paperIdPresent = 0, paperId = 0;
  LONG rollPaperHeightPresent = 0, rollPaperHeight = 0;
  LONG colorManagementPresent = 0, colorManagementMode = 0;
  LONG sourcePresent = 0, source = 0;
  LONG bidirectionalPresent = 0, bidirectional = 0;
  TvqPresetNumbers<30> mediaIds;
  TvqPresetNumbers<4> sourceOptions;
  TvqPresetNumbers<6> autoCutModes;
  TvqPresetNumbers<4> priorities;
  LONG rankingFlag = 0, rankingValue = 0;
  LONG specialMedia = 0;
  WCHAR nameW[256] = {};
  WCHAR noticeW[1024] = {};
};

class CTvqPresetSelection {
 public:
  static constexpr LONG kFilterMode = 1;
  static constexpr LONG kImplicitMode = 2;

  explicit CTvqPresetSelection(CTvqInstance* instance);
  ~CTvqPresetSelection();
  CTvqPresetSelection(const CTvqPresetSelection&) = delete;
  CTvqPresetSelection& operator=(const CTvqPresetSelection&) = delete;

  void Clear();
  // The core of TVQPreset_SelectPreset (mode 1) and of the implicit load
  // of the driver's base file (mode 2).
  LONG Select(LONG* count, const WCHAR* path, const TVQ_PRESETINF& filter, LONG mode);
  LONG GetPresetOfIndexA(TVQ_PRESETDATA* out, LONG index);
  LONG GetPresetOfIndexW(TVQ_PRESETDATAW* out, LONG index);
  LONG SetPresetOfIndex(LONG index, LONG item7);
  LONG GetPresetOfIdA(TVQ_PRESETDATA* out, LONG id);
  LONG GetPresetOfIdW(TVQ_PRESETDATAW* out, LONG id);
  LONG SetPresetOfId(LONG id, LONG item7);

  // ---- the trial of one preset (TvqPresetTrial.cpp) ----
  LONG TryPreset(TvqPresetEntry* entry, LONG item7);
  LONG TryPresetCopy(std::size_t entryIndex, LONG item7);

  const std::vector<TvqPresetEntry>& Entries() const { return m_entries; }

 private:
  LONG CheckFilter(const WCHAR* path, const TVQ_PRESETINF& filter);
  LONG ReadPresetList();
  LONG ReadPreset(const TvqPresetListRow& row, TvqPresetEntry* entry);
  void ChooseBest();
  bool MatchesFilter(const TvqPresetEntry& entry) const;
  const TvqPresetEntry* FindByIndex(LONG index) const;
  LONG FindValidById(LONG id, std::size_t* position);
  static void FillData(const TvqPresetEntry& entry, TVQ_PRESETDATA* out);
  static void FillData(const TvqPresetEntry& entry, TVQ_PRESETDATAW* out);

  // ---- trial steps (TvqPresetTrial.cpp) ----
  struct Scratch;
  LONG WriteItem(Scratch& s, LONG item, LONG value, char* message);
  LONG ReadData(Scratch& s);
  LONG ReadRange(Scratch& s);
  LONG GetStepOrder(std::vector<LONG>* steps);
  LONG ApplySourceOption(Scratch& s, TvqPresetEntry* entry, bool* item5InUse);
  LONG ApplyMediaId(Scratch& s, TvqPresetEntry* entry);
  LONG ApplyQuality(Scratch& s, TvqPresetEntry* entry);
  LONG ApplyColorManagement(Scratch& s, TvqPresetEntry* entry);
  LONG ApplyAutoCut(Scratch& s, TvqPresetEntry* entry);
  LONG ApplyBidirectional(Scratch& s, TvqPresetEntry* entry);
  LONG ChooseSource(Scratch& s, const TvqPresetEntry& entry, LONG* source);
  bool CheckSource(const TvqPresetEntry& entry, LONG value);
  static bool MatchSourceOption(const TvqPresetEntry& entry, LONG item4, LONG item5);
  static bool MatchSourceOptionPair(const TvqPresetEntry& entry, LONG item4, LONG item5);
  static bool HasMediaId(const TvqPresetEntry& entry, LONG value) { return entry.mediaIds.Contains(value); }

  CTvqInstance* m_instance;
  std::unique_ptr<CDefinitionFileLoader> m_loader;
  TVQ_PRESETINF m_filter{};
  LONG m_capturedColour = 0;
  LONG m_userPresetsOnly = 0;
  LONG m_mode = kImplicitMode;
  std::vector<TvqPresetListRow> m_rows;
  LONG m_selectedCount = 0;
  std::vector<TvqPresetEntry> m_entries;
  bool m_loaded = false;
};
