#pragma once
// The item model of one printer-settings instance: it owns the driver's
// settings object for the bound printer and shows its settings as numbered
// items (1 to 19 and 50) with a 32-bit value each. For every item it
// answers the current value, the default, a change after checking that
// the value is offered, and the values offered now or by the model at all.
// It also exchanges the DEVMODE in both character sets, computes the paper
// geometry, and gives the display texts of values and the notice of the
// current settings from the driver's user-interface resource library.
//
// Every operation answers an item-model code (TvqResult.h, namespace
// tvqitem); before binding every item operation answers 8.
//
// The implementation is split by concern: TvqItemModel.cpp (binding and
// DEVMODE exchange), ...Items.cpp (item dispatch and converters),
// ...Lists.cpp (value lists), ...Geometry.cpp (paper geometry and the user
// paper size) and ...Texts.cpp (texts, notices, printer-type queries).

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/tvq/instance/TvqResourceModule.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/DevMode.h"

// Item codes.
enum TvqItem : LONG {
  TVQ_ITEM_SOURCE = 1,
  TVQ_ITEM_PAPER = 2,
  TVQ_ITEM_USER_PAPER = 3,
  TVQ_ITEM_SOURCE_VARIANT = 4,
  TVQ_ITEM_OPTION_884_2 = 5,
  TVQ_ITEM_COPIES = 6,
  TVQ_ITEM_ORIENTATION = 7,
  TVQ_ITEM_COLOR = 8,
  TVQ_ITEM_MEDIA = 9,
  TVQ_ITEM_QUALITY = 10,
  TVQ_ITEM_COLOR_MANAGEMENT = 11,
  TVQ_ITEM_COLOR_MANAGEMENT_EX = 12,
  TVQ_ITEM_AUTO_CUT = 13,
  TVQ_ITEM_VARIANT_NUMBER = 14,
  TVQ_ITEM_BIDIRECTIONAL = 15,
  TVQ_ITEM_LAYOUT = 16,
  TVQ_ITEM_PART_SELECTION = 17,
  TVQ_ITEM_OPTION_468_100 = 18,
  TVQ_ITEM_RESERVED = 19,
  TVQ_ITEM_COLOR_MANAGEMENT_CLASS = 50,
};

using TvqValueList = std::vector<LONG>;

// The nine outputs of the paper geometry; pairs are (vertical, horizontal).
struct TvqPaperGeometry {
  LONG physical[2] = {};     // O1 physical page size, pixels
  LONG printable[2] = {};    // O2 printable area size
  LONG logical[2] = {};      // O3 logical resolution
  LONG paperPixels[2] = {};  // O4 paper size in device pixels
  LONG device[2] = {};       // O5 device resolution
  LONG origin[2] = {};       // O6 printable-area origin
  LONG specialArea[2] = {};  // O7 special-area size
  LONG cut1 = 0;             // O8
  LONG cut2 = 0;             // O9
};

class CTvqItemModel {
 public:
  CTvqItemModel();
  virtual ~CTvqItemModel();
  CTvqItemModel(const CTvqItemModel&) = delete;
  CTvqItemModel& operator=(const CTvqItemModel&) = delete;

  // ---- binding ------------------------------------------------------------
  // At most one DEVMODE; without one (and with the printer handle) the
  // settings come from the printer and are applied once more.
  LONG Bind(const DEVMODEW* wide, const DEVMODEA* ansi, HANDLE printer);
  LONG Open(const DEVMODEW* wide, HANDLE printer) { return Bind(wide, nullptr, printer); }
  LONG Unbind();
  LONG LoadResourceModule();
  bool IsBound() const { return m_settings != nullptr; }
  // The settings object, for the engine's own checks and for tests; null
  // before binding.
  CDriverSettings* Settings() const { return m_settings; }

  // ---- DEVMODE exchange -----------------------------------------------------
  // The size is dmDriverExtra + 156 (ANSI) or + 220 (wide); with a buffer
  // the current DEVMODE is also written into it.
  LONG GetDevModeA(DEVMODEA* buffer, LONG* size);
  LONG GetDevModeW(DEVMODEW* buffer, LONG* size);
  // Rebinds to the printer's own settings and merges the DEVMODE into them.
  LONG SetDevModeA(const DEVMODEA* devMode, bool compareName);
  LONG SetDevModeW(const DEVMODEW* devMode, bool compareName);
  // Applies a copy of the current DEVMODE again through the settings
  // object. Only with persist does the merge reach the printer's stored
  // settings; binding and the DEVMODE exchange keep it in memory, so that
  // reading a printer's settings never changes them.
  LONG WriteToDriver(bool persist);

  // ---- items -------------------------------------------------------------------
  LONG GetValue(LONG item, LONG* value);
  LONG GetValueEx(LONG item, LONG* value, LONG* extra);
  LONG GetDefaultValue(LONG item, LONG* value);
  LONG GetDefaultValueEx(LONG item, LONG* value, LONG* extra);
  LONG ReadItem(LONG item, LONG* value, LONG* extra, bool defaultMode, bool extraFlag);
  LONG SetValue(LONG item, LONG value);
  LONG SetValueEx(LONG item, LONG value, LONG partMask);
  LONG StoreItem(LONG item, LONG value, LONG mask, bool maskFlag);

  // ---- value lists ----------------------------------------------------------------
  LONG GetValueList(LONG item, TvqValueList* list);
  LONG GetValueListEx(LONG item, TvqValueList* list, LONG* extra);
  LONG BuildValueList(LONG item, TvqValueList* list, LONG* extra, bool allValues);
  LONG GetModelValueList(LONG item, TvqValueList* list);
  LONG GetStandardQualityList(TvqValueList* list);

  // ---- item 3 and the paper geometry ------------------------------------------------
  // Pairs (length, width) in 0.1 mm.
  LONG GetUserPaperSize(LONG item, LONG pair[2]);
  LONG GetDefaultUserPaperSize(LONG item, LONG pair[2]);
  LONG GetUserPaperLimits(LONG item, LONG minimum[2], LONG maximum[2]);
  LONG SetUserPaperSize(LONG item, const LONG pair[2]);
  LONG GetPaperGeometry(TvqPaperGeometry* out);

  // ---- attributes of codes -----------------------------------------------------------
  LONG GetSourceAttributes(LONG sourceCode, LONG* pairedSource, LONG* bits);
  LONG GetPaperAttributes(LONG paperCode, LONG* bits);
  LONG GetMediaAttributes(LONG mediaCode, LONG* bits);

  // ---- texts ---------------------------------------------------------------------------
  LONG GetItemTextA(LONG kind, LONG value, std::string* text);
  LONG GetItemTextW(LONG kind, LONG value, WString* text);
  LONG GetItemTextId(LONG kind, LONG value, LONG* number);
  LONG GetMessageA(std::string* text);
  LONG GetMessageW(WString* text);
  LONG GetPresetTextA(LONG n, std::string* text);
  LONG GetPresetTextW(LONG n, WString* text);
  LONG GetModelNameA(std::string* text);
  LONG GetModelNameW(WString* text);
  LONG GetKvfVsgModulePathA(std::string* text);
  LONG GetKvfVsgModulePathW(WString* text);
  LONG GetPresetApiModulePath(WString* text);

  // ---- printer-type queries -------------------------------------------------------------
  LONG GetModelKind(LONG* value);
  LONG GetModelFlag1Kind(LONG* value);
  LONG GetInterfaceLevel(LONG* value);
  LONG GetField348Kind(LONG* value);
  LONG HasSourceFlag1024(LONG* value);
  LONG GetPrinterId(DWORD* value);

 private:
  CDriverSettings& S() { return *m_settings; }
  // Runs f and turns what it throws into its code: a plain code (a thrown
  // LONG) as it is, memory 4, anything else 100.
  template <class F>
  static LONG Guard(F&& f) {
    try {
      return f();
    } catch (LONG code) {
      return code;
    } catch (const std::bad_alloc&) {
      return 4;
    } catch (...) {
      return 100;
    }
  }

  LONG CheckDevMode(const DEVMODEW* wide, const DEVMODEA* ansi, bool compareName);
  LONG SetDevModeBoth(const DEVMODEW* wide, const DEVMODEA* ansi, bool compareName);
  // Merges a whole wide driver DEVMODE (1016 bytes) into the current settings.
  LONG MergeDevMode(const BYTE* devMode, bool persist);

  // ---- model rows (TvqItemModelItems.cpp) ----
  LONG SourceCount();
  LONG SourceRowOfCode(LONG code);  // -1 when none
  LONG SourceCodeOfRow(LONG row);
  bool SourceA(LONG row, DWORD mask);
  bool SourceB(LONG row, DWORD mask);
  LONG CurrentSourceRow();
  DWORD CurrentSourceMask();
  bool Feature1(DWORD mask);
  bool Feature2(DWORD mask);
  bool Feature3(DWORD mask);
  // Row searches: 5 when nothing matches, 10 when a read fails.
  LONG FindSourceRow(LONG code, LONG* row);
  LONG FindPaperRow(LONG code, bool lenient, LONG* row);
  LONG FindMediaRow(LONG code, LONG* row);
  LONG MediaRowOfModeCode();  // media row of DEVMODE byte 336, -1 when none
  bool MediaFlag(LONG row, DWORD mask);
  bool SourceHasFlagA(LONG code, DWORD mask);
  bool UsesVariantArea();
  LONG GetDuplexClass();
  bool SourceRowFitsDuplex(LONG row, LONG duplexClass);
  bool PaperRowFitsDuplex(LONG row, LONG duplexClass);
  bool MediaRowFitsDuplex(LONG row, LONG duplexClass);
  // The colour-specific media-mode row for the current colour mode, -1 when none.
  LONG CurrentColourRow();
  LONG ColourBlockOffset(LONG colourMode);

  // ---- converters (TvqItemModelItems.cpp) ----
  LONG ReadConverted(LONG item, LONG* value, LONG* extra, bool defaultMode);
  LONG WriteConverted(LONG item, LONG value, LONG mask, const LONG userPair[2]);
  LONG WriteSource(LONG value);
  LONG WritePaper(LONG value, const LONG userPair[2]);
  LONG ReadSourceVariant(LONG* value, bool defaultMode);
  LONG WriteSourceVariant(LONG value);
  LONG ReadOption884(LONG* value, bool defaultMode);
  LONG ReadColour(LONG* value, bool defaultMode);
  LONG WriteColour(LONG value);
  LONG WriteMedia(LONG value);
  LONG ReadQuality(LONG* value, bool defaultMode);
  LONG WriteQuality(LONG value);
  LONG ReadColourManagement(LONG item, LONG* value, bool defaultMode);
  LONG WriteColourManagement(LONG item, LONG value);
  LONG ApplyAdjustmentCode(LONG code);
  void ResetAdjustment();
  bool FindDefaultAdjustPair(LONG* kind, LONG* mode);
  LONG ReadAutoCut(LONG* value, bool defaultMode);
  LONG WriteAutoCut(LONG value);
  LONG ReadVariantNumber(LONG* value, bool defaultMode);
  bool VariantNumberApplies();
  LONG ReadBidirectional(LONG* value, bool defaultMode);
  bool BidirectionalAllowed();
  LONG WriteBidirectional(LONG value);
  LONG ReadPartSelection(LONG* value, LONG* extra, bool defaultMode);
  LONG WritePartSelection(LONG value, LONG mask);
  LONG ReadColourClass(LONG* value, bool defaultMode);
  LONG AllPartsMask();
  // Rule M: does the current media fit the source row?
  LONG MediaFitsSource(LONG sourceRow, bool* fits);
  // Rule O: bit 2 of the option word at 884 after a source or paper change.
  void ApplyOption884Rule();
  void ApplyMedia512Rule();
  void SetOption884Bit(LONG code);
  void RefreshAll();

  // ---- lists (TvqItemModelLists.cpp) ----
  using RowScan = LONG (CTvqItemModel::*)(LONG* buffer, bool allValues);
  LONG ScanRows(RowScan scan, bool allValues, TvqValueList* list);
  LONG ScanSources(LONG* buffer, bool allValues);
  LONG ScanPapers(LONG* buffer, bool allValues);
  LONG ScanMedia(LONG* buffer, bool allValues);
  LONG QualityScan(bool allValues, TvqValueList* list);
  LONG SourceVariantBits(LONG row);
  LONG Option884ForcedBits();
  LONG ColourBits(bool allValues);
  LONG ColourManagementList(LONG item, bool allValues, TvqValueList* list);
  LONG AutoCutBits(bool allValues);
  LONG LayoutBits(bool allValues);
  LONG Option468Bits(LONG row);

  // ---- geometry (TvqItemModelGeometry.cpp) ----
  LONG PrintableOrigin(const LONG device[2], LONG origin[2]);
  LONG VariantPaperSize(const LONG device[2], LONG out[2]);
  LONG ScaleByLayout(LONG size[2]);
  LONG SpecialArea(LONG out[2]);
  LONG CutOffsets(LONG* cut1, LONG* cut2);
  void VariantMargins(LONG margins[4]);
  void ExtraMargins(LONG* horizontal, LONG* vertical);
  LONG GeometryPaperRow();
  bool Landscape();

  // ---- texts (TvqItemModelTexts.cpp) ----
  LONG QualityTextId(LONG value, LONG* number);
  LONG NoticeNumber(LONG* number);

  CDriverSettings* m_settings = nullptr;
  std::unique_ptr<CTvqResourceModule> m_resources;
  HANDLE m_printer = nullptr;
  std::vector<BYTE> m_devModeCopy;
  // Scan state of the quality list and its texts.
  bool m_scanAllValues = false;
  LONG m_scanColourMode = 0;
  LONG m_scanMediaCode = 0;
  LONG m_scanRowMediaCode = 0;
  LONG m_scanRowColourMode = 0;
  DWORD m_scanSourceMask = 0;
  bool m_collectTexts = false;
  TvqValueList m_scratch;
  LONG m_targetValue = -1;
  LONG m_foundTextId = -1;
};

// Resource texts: an empty text with 0 when the string does not exist.
LONG LoadResTextA(HMODULE module, std::string* text, UINT number);
LONG LoadResTextW(HMODULE module, WString* text, UINT number);
// The same with every line feed replaced by a blank.
LONG LoadResNoticeA(HMODULE module, std::string* text, UINT number);
LONG LoadResNoticeW(HMODULE module, WString* text, UINT number);
