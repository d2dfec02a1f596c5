#pragma once
// The object behind every TvqHandle of the printer-settings interface. It
// binds to one printer queue of this driver, owns the item model that reads
// and writes that printer's settings, and keeps the records the exports
// hand out: the printer-type record, the data block (current item values)
// and the range block (allowed item values). It holds the back end of every
// export: each checks the version and the binding, runs its operation and
// turns every failure into a result code (TvqResult.h).
//
// The implementation is split by concern: TvqInstance.cpp (construction,
// binding, the printer-type record, the string queries and the export back
// ends), ...DevMode.cpp (DEVMODE exchange, write-back and the print
// dialog), ...PrintingInfo.cpp, ...Records.cpp (data, range and string
// records) and ...Write.cpp (writing, reconciliation and refresh).

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/ui/tvq/interface/TvqDataRecords.h"
#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/itemmodel/TvqItemModel.h"
#include "driver/ui/tvq/interface/TvqPresetRecords.h"
#include "driver/ui/tvq/instance/TvqPrinterType.h"
#include "driver/ui/tvq/interface/TvqPrintingInfo.h"
#include "driver/ui/tvq/interface/TvqRangeRecords.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/DevMode.h"

class CTvqPresetSelection;

constexpr std::size_t kTvqMessageChars = 1024;
constexpr std::size_t kTvqTextChars = 256;
constexpr std::size_t kTvqPrinterNameChars = 512;

class CTvqInstance {
 public:
  explicit CTvqInstance(DWORD version);
  ~CTvqInstance();
  CTvqInstance(const CTvqInstance&) = delete;
  CTvqInstance& operator=(const CTvqInstance&) = delete;

  // ---- export back ends (each answers a result code) ------------------------
  LONG ApiPrinterSpecifiesA(TVQ_PRINTERTYPE* record, const char* name);
  LONG ApiPrinterSpecifiesW(TVQ_PRINTERTYPEW* record, const WCHAR* name);
  LONG ApiPresetPrinterSpecifiesA(TVQ_PRINTERTYPE* record, const char* name);
  LONG ApiPresetPrinterSpecifiesW(TVQ_PRINTERTYPEW* record, const WCHAR* name);
  // A buffer needs the size a call without one answered: a smaller size
  // answers 7 with the size needed written.
  LONG ApiGetDevModeA(DEVMODEA* devMode, LONG* size);
  LONG ApiGetDevModeW(DEVMODEW* devMode, LONG* size);
  LONG ApiSetDevModeA(const DEVMODEA* devMode);
  LONG ApiSetDevModeW(const DEVMODEW* devMode);
  LONG ApiSetToDriver();
  LONG ApiPrintDialog(int* outcome);
  LONG ApiGetPrintingInfoA(TVQ_PRINTINGINF* record);
  LONG ApiGetPrintingInfoW(TVQ_PRINTINGINFW* record);
  LONG ApiGetDataA(char* message, TVQ_DATAINF* record);
  LONG ApiGetDataW(WCHAR* message, TVQ_DATAINFW* record);
  LONG ApiSetDataA(char* message, const TVQ_DATAINF* record);
  LONG ApiSetDataW(WCHAR* message, const TVQ_DATAINFW* record);
  LONG ApiGetRangeA(TVQ_RANGEINF* record);
  LONG ApiGetRangeW(TVQ_RANGEINFW* record);
  LONG ApiGetStringA(char* text, LONG kind, LONG value);
  LONG ApiGetStringW(WCHAR* text, LONG kind, LONG value);
  LONG ApiSelectPresetA(LONG* count, const ODUTIL_FILESPECA* file, const TVQ_PRESETINF* filter);
  LONG ApiSelectPresetW(LONG* count, const ODUTIL_FILESPECW* file, const TVQ_PRESETINF* filter);
  LONG ApiGetPresetOfIndexA(TVQ_PRESETDATA* record, LONG index);
  LONG ApiGetPresetOfIndexW(TVQ_PRESETDATAW* record, LONG index);
  LONG ApiGetPresetOfIdA(TVQ_PRESETDATA* record, LONG id);
  LONG ApiGetPresetOfIdW(TVQ_PRESETDATAW* record, LONG id);
  LONG ApiSetPresetOfIndex(LONG index, LONG item7);
  LONG ApiSetPresetOfId(LONG id, LONG item7);

  // ---- state ---------------------------------------------------------------------------
  bool CheckTvqVersion() const { return m_keptVersion != 0 && m_keptVersion % 100 == 0; }
  bool IsBound() const { return m_binding != nullptr && m_model != nullptr; }
  // The item model; a CTvqException 6 when there is none.
  CTvqItemModel* GetItemModel();
  CTvqPresetSelection* PresetSelection() const { return m_presets.get(); }
  const WString& ResolvedName() const { return m_resolvedName; }

  // ---- binding ------------------------------------------------------------------------
  LONG Bind(TVQ_PRINTERTYPEW* record, const WString& name);
  LONG BindToPrinter(const WString& name);
  void ReleaseBinding();
  static LONG GetDefaultPrinterName(WCHAR* buffer, DWORD* size);
  static LONG OpenPrinterRetry(const WString& name, HANDLE* printer);
  // The query functions a client reaches through the printer-type record.
  static LONG TvqQueryTextW(void** result, void* instance, LONG kind, LONG count);
  static LONG TvqQueryTextA(void** result, void* instance, LONG kind, LONG count);

  // ---- DEVMODE exchange -----------------------------------------------------------------
  LONG SetDevModeA(const DEVMODEA* devMode, bool refresh, bool check);
  LONG SetDevModeW(const DEVMODEW* devMode, bool refresh, bool check);
  LONG SetToDriver(bool refresh);
  LONG PrintDialog(int* outcome);
  LONG CopyCurrentDevMode(std::vector<BYTE>* copy);
  // Gives a saved copy back to the item model. When that fails, the model
  // may be left unbound or on the printer's own settings: the instance is
  // bound again, so that the model, the settings and the blocks agree, and
  // the failure is answered.
  LONG RestoreDevMode(const std::vector<BYTE>& saved);

  // ---- records -------------------------------------------------------------------------
  LONG GetData(TVQ_DATAINFW* out);
  LONG GetRange(TVQ_RANGEINFW* out);
  LONG GetMessageA(char* message);
  LONG GetMessageW(WCHAR* message);
  LONG GetPrintingInfoA(TVQ_PRINTINGINF* out);
  LONG GetPrintingInfoW(TVQ_PRINTINGINFW* out);
  LONG GetItemTextA(LONG kind, LONG value, std::string* text);
  LONG GetItemTextW(LONG kind, LONG value, WString* text);
  TVQ_DATAINFW* DataBlock() { return &m_data; }
  TVQ_RANGEINFW* RangeBlock() { return &m_range; }
  void SetDataBlock(const TVQ_DATAINFW& data) { m_data = data; }
  void SetRangeBlock(const TVQ_RANGEINFW& range) { m_range = range; }
  LONG GetModelValue(LONG item, LONG* value, LONG* extra);
  LONG GetModelDefault(LONG item, LONG* value);
  LONG GetItem50Value(LONG* value);
  // Items 10 and 14 travel as 1-based positions in their lists.
  LONG MapQualityPosition(LONG in, LONG* out, bool toValue);
  LONG MapItem14Position(LONG in, LONG* out, bool toValue);
  bool SourceAttrBit0(LONG source);
  bool SourceAttrBit1(LONG source);
  bool SourceAttrBit10(LONG source);
  bool SourceAttrNoBit2Or3(LONG source);
  bool SourceAttrBit2Or3(LONG source);
  static bool IsSource267Or268(LONG source) { return source == 267 || source == 268; }
  bool PaperAttrBit8(LONG paper);
  bool MediaAttrBit8(LONG media);
  bool UsesItem12() const { return (m_printerType.featureFlags & kTvqFeatureItem12) != 0; }

  // ---- writing ---------------------------------------------------------------------------
  static const std::vector<LONG>& GetRefreshOrder();
  static const std::vector<LONG>& GetApplyOrder();
  LONG SetData(const TVQ_DATAINFW& request);
  LONG RebuildRanges();
  LONG Refresh();
  LONG SetModelValue(LONG item, LONG value, LONG partMask, bool valueGiven);
  LONG ReapplyHeldEntries(int pass);
  bool IsValueAllowed(LONG item, LONG value, bool valueGiven);
  LONG GetAllowedValues(LONG item, TvqValueList* list, bool valueGiven);

 private:
  // The four catch clauses of every back end.
  template <class F>
  static LONG Translate(F&& f) {
    try {
      return f();
    } catch (const CTvqException& e) {
      return e.GetCode();
    } catch (const OdUtilException& e) {
      return MapUtilCodeToTvq(e.GetCode());
    } catch (const std::bad_alloc&) {
      return tvq::kNoMemory;
    } catch (...) {
      return tvq::kUnexpected;
    }
  }
  // The checks of the settings back ends (version 14, bound 8).
  LONG SettingsCheck() const;
  LONG PresetCheck() const;
  LONG PrinterSpecifies(TVQ_PRINTERTYPEW* wide, TVQ_PRINTERTYPE* ansi, const WString& name, bool preset);

  bool IsOtherPrinter(const WString& name);
  LONG CreateItemModel();
  LONG FillPrinterType();
  void InitStringQueryBlocks();
  void FreeQueryTexts();
  LONG QueryTextW();
  LONG QueryTextA();

  TvqDataEntry* Entry(TVQ_DATAINFW* data, LONG item);
  TvqDataEntry* Entry(LONG item) { return Entry(&m_data, item); }
  void SetApplyFlags(TVQ_DATAINFW* data);
  void SetRangeChangedFlags(LONG value);
  LONG FillExtraEntry(TVQ_DATAINFW* out);
  LONG MapPosition(LONG item, LONG in, LONG* out, bool toValue);
  LONG SourceAttributes(LONG source);  // -1 when the query fails
  LONG GetItem12Flags(LONG* flag3, LONG* flag7);
  bool IsActiveItem(LONG item) const;

  LONG ApplyEntry(LONG item, const TvqDataEntry& request);
  void UpdateEntryAttributes(LONG item);
  LONG SetPaperAndLength(LONG paper, LONG length);
  LONG EnsureItem18(LONG source);
  LONG ReconcileAll();
  LONG ReconcileEntry(LONG item);
  LONG CurrentAsPosition(LONG item, LONG* value, LONG* extra);
  int DiffersFromModel(LONG item, const TvqDataEntry& request);
  LONG FillValueList(LONG item, TVQ_RANGEINFW* record);
  static void FilterModelList(LONG item, TvqValueList* list);
  LONG UpdateAllEnabledFlags();
  LONG UpdateEnabledFlags(LONG item);
  LONG GetCurrentList(LONG item, TvqValueList* list, LONG* extra);
  LONG MarkEnabledValues(LONG item, TvqValueList list, LONG extra);
  LONG FillQualityList(const TvqValueList& list);
  LONG RefreshData();
  LONG RefreshEntry(LONG item);
  LONG NormalizeItem12();
  LONG RunPropertiesDialog(bool* pressedOk);

  DWORD m_keptVersion = 0;
  DWORD m_featureMask = 0;
  CTvqInstance* m_binding = nullptr;
  std::unique_ptr<CTvqPresetSelection> m_presets;
  std::unique_ptr<CTvqItemModel> m_model;
  HANDLE m_printer = nullptr;
  DWORD m_printerId = 0;
  WString m_requestedName;
  WString m_resolvedName;
  TVQ_PRINTERTYPEW m_printerType{};
  TVQ_DATAINFW m_data{};
  TVQ_RANGEINFW m_range{};
  int m_dialogRefresh = 0;
  int m_resetRefresh = 0;
  TvqStringQueryBlock m_wideQuery{};
  TvqStringQueryResult m_wideQueryResult{};
  TvqStringQueryBlock m_ansiQuery{};
  TvqStringQueryResult m_ansiQueryResult{};
  WString m_wideQueryText;
  std::string m_ansiQueryText;
};
