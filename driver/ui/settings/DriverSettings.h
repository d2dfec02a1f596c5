#pragma once
// The driver's settings object: the one current DriverDevMode with its
// field accessors, the printer model's capability data (with the driver
// information and the registry values inside it) and the user's data
// files, and every rule that keeps a set of settings consistent with the
// printer model. Every export, page and dialog of the driver makes one for
// a printer with CreateDriverSettings, uses it and frees it with
// DeleteDriverSettings; nothing in it is shared between threads.
//
// Operations that share their name with a field accessor (SetColourMode,
// SetPaperSize, SetLayoutMode, ...) are the settings-level operations:
// they store the field and run the rules that follow from it. The plain
// store is reached as CDevModeFields::Name.
//
// The implementation is split by concern: DriverSettings.cpp (object,
// construction, factories), DriverSettingsDefaults.cpp, ...Names.cpp,
// ...Registry.cpp, ...OptionResolver.cpp, ...ModeLookups.cpp,
// ...BestMode.cpp, ...DriverInfo.cpp and ...ColourRules.cpp; the paper,
// source, duplex and layout rules in ...Availability.cpp,
// ...PaperSource.cpp, ...DuplexLayout.cpp and ...PageGeometry.cpp (each
// says which of its follow-up rules are not built yet).

#include "driver/ui/config/ModelCapData.h"
#include "driver/ui/config/UserDataFiles.h"
#include "driver/ui/settings/DevModeFields.h"
#include "platform/base/WinTypes.h"

// The mode parameter block of the current print mode: twelve words taken
// from the colour-mode block of its row (word 5 is not filled).
struct ModeParameterBlock {
  WORD words[12];
};

class CDriverSettings : public CDevModeFields, public CUserDataFiles {
 public:
  // Borrows devMode when given (and writes the driver name into it), else
  // allocates its own buffer and fills it from the printer's stored DEVMODE
  // or the model defaults. Without a printer handle, or when the spooler
  // cannot name the printer and driver, the object is not valid.
  CDriverSettings(void* devMode, HANDLE printer, LPCWSTR printerName, LPCWSTR driverName);
  ~CDriverSettings() override;

  using CDevModeFields::GetDriverVersion;
  using CDevModeFields::SetDefaultSource;
  using CDevModeFields::SetSourceIndex;
  using CUserDataFiles::EnsureLoaded;

  // ---- the object -------------------------------------------------------
  virtual BOOL IsValid();
  virtual BOOL SaveUserSettingsFile();

  // ---- model defaults and saved settings --------------------------------
  virtual BOOL ApplyModelDefaults(LPCWSTR driverName);
  virtual BOOL SetDefaults();
  virtual BOOL ResetToDefaultsKeepingFlags();
  virtual BOOL LoadPMFlagBits();
  // Loads the saved setting at that position of the user settings file,
  // keeping the current DialogFlags and device name.
  virtual BOOL LoadSavedSetting(LONG position);
  virtual BOOL SelectInkSetRow(LONG row);
  virtual BOOL IsInkSetChanged();
  void ResetWatermarkDefaults();
  // The model defaults built into out (1016 bytes) without changing the
  // current settings.
  BOOL BuildDefaultDevMode(void* out);
  BOOL IsNoBidComm();

  // ---- names for the page lists -----------------------------------------
  // Each fills fixed-width slots of buffer (24 characters for sources, 64
  // for papers and media) with names from the user-interface resource
  // library (the given one, else loaded for the call) and answers the
  // number of entries; a null buffer only counts.
  virtual LONG GetSourceNames(WCHAR* buffer, HMODULE library);
  virtual LONG GetPaperNames(WCHAR* buffer, HMODULE library);
  virtual LONG GetMediaNames(WCHAR* buffer, HMODULE library);
  // The name of the current paper into 260 characters; the result is the
  // model's paper count.
  virtual LONG GetCurrentPaperName(WCHAR* buffer, HMODULE library);

  // ---- registry, printer-data and support values ------------------------
  virtual BOOL IsHjfkOptionSet();
  virtual LONG SetHjfkOption(LONG value);
  virtual LONG SetValue119(LONG value);
  virtual LONG GetValue119(LONG* value);
  virtual LONG WriteInkInfo(const InkInfoRecord* record);
  virtual LONG GetRegion();
  virtual BOOL IsRegion2To4();
  virtual BOOL IsRegion1Or5();
  virtual BOOL QueryAuxValue(DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG ReadPlatenInfo(LONG* value);
  virtual LONG WritePlatenInfo(LONG value);
  virtual BOOL WriteIwfInfo(const BYTE* block);
  virtual BOOL ReadIwfInfo(BYTE* block);
  virtual BOOL WriteHtInfo(const BYTE* block);
  virtual BOOL ReadHtInfo(BYTE* block);
  virtual LONG ReadRtInfo();
  virtual BOOL WriteRtInfo(LONG value);
  virtual LONG WriteMessageDialogFlags(LONG value);
  virtual BOOL ReadMessageDialogFlags(LONG* value);
  virtual LONG WriteDialogPosition(const void* record);
  virtual LONG ReadDialogPosition(void* record);
  virtual BOOL GetSystemDirectory(LPWSTR path, UINT capacity);
  virtual BOOL GetWindowsDirectory(LPWSTR path, UINT capacity);
  virtual BOOL CreateDriverDataFolder(LPWSTR path, UINT capacity);
  virtual BOOL CreateSecuredPrinterKey(LPCWSTR key, DWORD view);
  virtual BOOL EnsurePrinterRegistryKey(DWORD view);
  virtual LONG GetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD* type, void* data, DWORD size,
                                     DWORD* needed);
  virtual LONG SetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD type, const void* data, DWORD size);
  virtual LONG GetMakerKeyValueA(LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count, DWORD view);
  virtual LONG GetMakerKeyValueB(LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count, DWORD view);
  virtual BOOL GetTempFolder(LPWSTR buffer, UINT size);
  BOOL GetBrsInfo(LONG* value);
  BOOL SetBrsInfo(LONG value);
  BOOL GetSerialNumber(LPWSTR text, UINT count);
  BOOL GetBrsResult(LONG* value);
  BOOL GetBrsFileName(void* buffer, DWORD size);
  BOOL GetBrsExtractFileName(void* buffer, DWORD size);
  BOOL SetBrsExtractFileName(LPCWSTR text, DWORD size);
  BOOL GetBrsModulePath(LPWSTR path, UINT capacity);
  BOOL GetKvfVsgModulePath(LPWSTR path, UINT capacity);
  HANDLE CallRegUtilityOrdinal20(DWORD access, HANDLE* first, void* second);
  LANGID GetFileLanguage(LPCWSTR fileName);
  LONG FindSupportSubKey(LPCWSTR key, LPCWSTR valueName, LPWSTR name, UINT count, DWORD view);
  LONG GetSupportValue(LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count, DWORD view);

  // ---- option resolver --------------------------------------------------
  // Applies one option change (types 1 to 21) and re-resolves the print
  // mode; any type ends with the check that the current print mode exists.
  virtual void SetOption(LONG type, LONG value);
  void SetSettingsMode(LONG mode) override;
  void SetColourMode(LONG mode) override;
  virtual void RestorePreviousColourMode();
  virtual void SelectPresetFor(LONG value, LONG type);
  virtual void SelectPresetLevel(LONG value);
  virtual void ChangeColourModeIndividually(LONG type, LONG mode);
  virtual void ApplyModeOptions();
  virtual void ApplyOptionRecordRules(const ModeParameterBlock& block);

  // ---- print-mode, media and mode-row lookups ---------------------------
  virtual LONG FindCurrentInModelList();
  virtual LONG GetMediaCode();
  virtual LONG FindMediaIndex(LONG mediaId);
  virtual BOOL HasMedia(LONG mediaId);
  virtual LONG ListMediaIds(LONG* ids);
  virtual LONG GetDefaultMediaId(LONG kind);
  virtual LONG FindModeIndex(LONG mediaId, LONG quality);
  virtual LONG GetModeIndex();
  virtual LONG GetModeMediaIndex(LONG row);
  virtual LONG GetModeMediaCode(LONG row);
  virtual LONG GetSiblingForColour(LONG row);
  virtual LONG GetSiblingForMonochrome(LONG row);
  virtual LONG GetSiblingForThirdColour(LONG row);
  virtual LONG FindModeQuality(LONG code);
  virtual void ApplyModeRow(LONG row);
  virtual void SelectModeRow(LONG row);
  virtual void LoadModeRowCopy(const BYTE* row);
  virtual LONG GetModeRowMediaIndex(LONG row);
  virtual LONG FindCurrentModeRow();
  virtual LONG FindModeRowByCode(LONG code);
  virtual BOOL FindModeRowBySizeRow(LONG kind, LONG* row);
  virtual LONG FindQualityInFirstGroup(LONG code);
  virtual LONG FindQualityInThirdGroup(LONG code);
  virtual LONG FindDefaultModeRow();
  virtual LONG GetModeRowLevelMask(LONG mediaId);
  virtual void RefreshModeRowParameters();
  virtual LONG GetModeRowParameter(LONG n);
  virtual LONG SetModeRowParameter(LONG n, LONG value);
  virtual void SetSettingsKind0();
  virtual void SetSettingsKind1();
  virtual BOOL MarkSavedSettingSelected();
  virtual void SetSettingsKind3();
  virtual void SetSettingsKind4();
  virtual void MarkSettingsChanged();
  virtual BOOL IsSettingsChanged();
  virtual BOOL IsSavedSettingSelected();
  virtual BOOL IsKindZeroOrSix();
  virtual BOOL IsKindOneOrFour();
  virtual BOOL GetSelectedSavedSettingName(LPWSTR text, UINT capacity);
  virtual void CheckSavedSettingUnchanged();
  virtual BOOL SelectEntryForCurrentValue();
  virtual BOOL SelectEntryForCurrentPair();
  virtual void RefreshModeDependents();
  virtual LONG GetColourProcessingCode();
  virtual LONG GetColourAdjustmentClass();
  virtual BOOL IsKind6Or8Or9();
  virtual BOOL IsAdjustmentFree();
  virtual LONG GetModeOptionChoices(DWORD mask, LONG* value, LONG* flags);
  virtual LONG GetModeQualityLevel();
  virtual LONG GetModeSelectorWord();
  virtual BOOL IsValueTwo(LONG value);
  virtual LONG MapOneTwoToTwo(LONG value);
  virtual void SetIcmIntentAndText736(LONG value);
  virtual void SetText740(LONG value);
  virtual void SetText744(LONG value);
  virtual LONG GetEntryClassBits(LONG sourceRow);
  virtual BOOL GetModelEntryRecord(LONG paperCode, void* record);
  void RefreshPrintFlag512();

  // ---- best print-mode search and mode options --------------------------
  // Scores the print-mode rows on the ladder of rungs 1 to 7 and makes the
  // best current; media, level and code2 of -1 match any row.
  virtual LONG FindBestMode(DWORD mask, DWORD wanted, LONG media, LONG level, LONG code2, LONG fallback);
  virtual void SelectModeForMedia(LONG kind, LONG value);
  virtual void SetModeOptionA(LONG on);
  virtual void SetModeOptionB(LONG on);
  virtual void SetModeOptionC(LONG on);
  virtual void SetModeOptionD(LONG on);

  // ---- driver information, registry values, printer information ---------
  virtual BOOL GetWatermarkFilePath(LPWSTR path, UINT capacity);
  virtual BOOL GetUiResModulePath(LPWSTR path, UINT capacity);
  virtual BOOL HasHelpFile(LPWSTR path, UINT capacity);
  virtual BOOL GetHelpFilePath(LPWSTR path, UINT capacity);
  virtual BOOL GetModelName(LPWSTR name, UINT capacity);
  virtual BOOL GetDataFilePath(LPWSTR path, UINT capacity);
  virtual BOOL GetUiModulePath(LPWSTR path, UINT capacity, BOOL fullPath);
  virtual BOOL GetStatusMonitorModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetUtilModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetUtilExePath(LPWSTR path, UINT capacity);
  virtual BOOL GetOutputModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetKeyPath(int kind, LPWSTR path, UINT capacity);
  virtual BOOL GetOutputModuleQxppPath(LPWSTR path, UINT capacity);
  virtual BOOL GetMwModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetHalftoneModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetOutputResourceNumber(LONG* number);
  virtual BOOL GetWatermarkDialogModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetInkDispControlPath(LPWSTR path, UINT capacity);
  virtual BOOL GetPrePrintModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetPreviewModulePath(LPWSTR path, UINT capacity);
  virtual BOOL ReadInfoKeyPath(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath, BOOL fullPath);
  virtual BOOL GetOutputResourcePathForInks(LPWSTR path, UINT capacity);
  virtual LONG QueryValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG QueryAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG SetAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                           DWORD view);
  virtual LONG SetValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                        DWORD view);
  virtual LONG QueryValueSimple(DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG SetValueSimple(DWORD id, const void* data, DWORD size, DWORD view);
  virtual LONG QueryValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG SetValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                                 DWORD view);
  virtual LONG CreateKeyById(LPCWSTR key, DWORD id, DWORD options, DWORD access, const SECURITY_ATTRIBUTES* security,
                             DWORD* disposition);
  virtual LONG DeleteKeyById(LPCWSTR key, DWORD id, DWORD view);
  virtual LONG DeleteKeyTree(LPCWSTR key, DWORD id, DWORD view);
  virtual LONG DeleteValueById(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view);
  virtual BOOL BuildTarnoKeyPath(LPWSTR out, UINT count, LPCWSTR name);
  virtual LONG QueryTarnoFlag(LPCWSTR name, void* buffer, DWORD* size, DWORD view);
  virtual BOOL GetDriverVersion(LPWSTR text, UINT size);
  virtual BOOL IsAvoidClipLanguage(LPCWSTR text, UINT capacity);
  virtual DWORD ReadDataFileString(LPCWSTR section, LPCWSTR key, LPWSTR out, DWORD size, LPCWSTR defaultValue,
                                   LPCWSTR file);
  virtual UINT ReadDataFileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
  virtual void RefreshResourceLanguage();
  virtual BOOL IsHeadRecordEnabling();
  virtual BOOL GetCutterInfo(LONG* value);
  virtual LONG GetSilentFlag();
  virtual BOOL IsDuplexInfoOne();
  virtual LONG ReadRegistryDword(DWORD id);
  virtual BOOL WriteRegistryDword(LONG value, DWORD id);
  virtual BOOL HasModelFeature(LONG kind);
  virtual BOOL HasFeature24Pair8();
  virtual BOOL HasFeature24Pair32();
  virtual BOOL HasFeature24Bit4000();
  virtual BOOL HasFeature32Bit1();
  virtual HANDLE GetPrinterHandle();
  virtual LPWSTR GetPrinterName();
  virtual void SetPrinterName(LPCWSTR name);
  virtual BOOL GetPrinterDevMode(void* buffer, DWORD length);
  virtual BOOL SetPrinterDevMode(const void* devMode, DWORD length);
  virtual BOOL GetPrinterAndDriverNames(LPWSTR printerName, UINT printerCount, LPWSTR driverName, UINT driverCount);
  virtual void SetUiStateWord(LONG value);
  virtual LONG GetUiStateWord();
  BOOL IsPmFlagBit2();
  BOOL ForceDriverIcmMethod(HANDLE printer);
  void CopyDevMode(void* buffer);

  // ---- colour, media and mode-row rules ---------------------------------
  virtual BOOL GetModeParameterBlock(ModeParameterBlock* block);
  void ApplyModeRowOptionFlags();
  void ApplyOptionPairToModeFlags(WORD p0, WORD p1);
  virtual void ApplyModeOptionSwitches(LONG type);
  void ApplyModeOptionBit4(LONG keep);
  void ApplyModeParameterFlag();
  virtual void ApplyParameterBlockFlag(const ModeParameterBlock& block);
  virtual void SelectModeChoice();
  void SetModeGroupBits(LONG group);
  virtual void ApplyIcmFields();
  void SelectSystemColourManagement();
  void ApplyColourAdjustmentMethod(LONG method);
  void ApplyModeAdjustmentMethod();
  virtual LONG GetAdjustmentOptionValue();
  virtual void ApplyAdjustmentOption();
  virtual BOOL IsAdjustmentKind457();
  BOOL IsModeOptionSwitchFree();
  void SetCorrectionValueByIndex(LONG index);
  void SetColourModeFromMedia(LONG mediaIndex);
  BOOL SelectModeForColourSupport(LONG type);
  void SelectModeRowByMedia(LONG colourMode, LONG mediaIndex);
  virtual void SelectModeRowInThirdGroup(LONG value, LONG type);
  virtual void SelectPresetModeRow(LONG value, LONG type);

  // ---- paper and source availability ------------------------------------
  virtual DWORD GetSourceMask();
  virtual DWORD GetSourceMaskForCode(LONG sourceCode);
  virtual DWORD GetSourceMaskForIndex(LONG index);
  virtual BOOL IsPaperAvailable(LONG paperRow, DWORD mask);
  virtual BOOL IsModeRowAvailableForSource(LONG modeRow, LONG sourceCode);
  virtual BOOL IsMediaAvailableForSource(LONG mediaRow, LONG sourceCode);
  virtual BOOL IsModeAvailableForSource(LONG modeIndex, LONG sourceCode);
  virtual BOOL IsMediaAvailableForSourceIndex(LONG mediaRow, LONG index);
  virtual BOOL IsModeAvailableForSourceIndex(LONG modeIndex, LONG index);
  BOOL IsUserPaperAvailable(LONG userPaper, DWORD mask);
  virtual BOOL IsPaperForMeasure(LONG paperRow, LONG wanted);
  virtual LONG FindSourceIndex(LONG sourceCode);
  virtual BOOL FindModelEntryByValue(LONG kind, LONG code, LONG* index, LONG sourceIndex);
  virtual BOOL FindUserEntryByValue(LONG kind, LONG code, LONG* index, LONG sourceIndex);
  virtual BOOL FindPaperEntry(LONG kind, LONG code, LONG* index);
  virtual BOOL FindUserPaperEntry(LONG kind, LONG code, LONG* index);
  virtual BOOL IsUserPaperIndex();
  virtual LONG GetUserPaperIndex();
  virtual BOOL IsMediaOptionEnabled();
  virtual BOOL IsSourceMediaOptionOn();
  virtual LONG GetPaperGroup();
  virtual void RefreshPaperGroup();
  virtual BOOL SourceAllowsUserSize(LONG sourceCode);
  virtual BOOL IsSpecialSource(LONG sourceCode);

  // ---- paper, source, duplex and layout rules ---------------------------
  void SetPaperSize(LONG code) override;
  void SetPaperIndex(LONG index) override;
  void SetOutputPaperSize(LONG code) override;
  virtual void SetDefaultSource(LONG code, LONG defaults);
  virtual void SetSourceIndex(LONG index, LONG defaults);
  void SetOptionFlagsD(LONG flags) override;
  void SetOptionFlagsB(LONG value) override;
  void SetLayoutMode(LONG mode) override;
  virtual void RefreshSourceOptionKind();
  virtual LONG GetDefaultPaperRowForSource();
  virtual LONG FindDefaultPaperRow(DWORD mask);
  virtual void SelectPaperIndexForPaperSize();
  virtual void SyncPaperDimensions();
  virtual LONG GetPaperClass();
  virtual LONG GetOutputPaperClass();
  virtual LONG GetPaperAvailabilityBits();
  virtual void ApplySourceFinishingRules();
  virtual void ApplyPaperClassRules();
  virtual void ApplyPaperSourceLayoutRules();
  virtual void ResetScaling();
  virtual void ClearValue368();
  virtual void SetPrintFlag256(LONG on);
  virtual void SetOptionFlagsCBit(LONG kind);
  virtual void SetDuplexKind(LONG kind);
  virtual LONG GetBindingMarginRange();
  virtual void SetBindingMarginClamped(LONG value);
  virtual BOOL IsMetricLocale();
  virtual BOOL IsDuplexOn();
  virtual BOOL IsPlainDuplex();
  virtual BOOL IsBookletDuplex();
  virtual BOOL IsAutoDuplexKind();
  virtual BOOL IsMarginInch();
  virtual BOOL IsWatermarkOn();
  virtual void SetWatermarkOn(LONG on);
  virtual BOOL IsMultiPageLayout();
  virtual BOOL IsPrintableShapeUpright();
  virtual BOOL IsAspectBelowDouble();
  void SetUserPaperUnit(LONG unit) override;
  virtual void ConvertUserPaperSize(LONG unit);
  virtual LONG GetDuplexMode();
  virtual LONG GetDuplexSubMode();
  virtual BOOL IsSourceOptionBlocked(LONG sourceRow, LONG kind);
  virtual void SetScalingMode(LONG mode);
  virtual void ReselectOutputPaperByLocale();
  virtual void ApplyPaperKindRules();
  virtual void SyncPaperSelection();
  virtual void SyncSourceSelection(LONG kind);
  virtual LONG CheckMediaAndModeForSource(LONG mediaRow, LONG sourceCode);
  virtual LONG FindSourceForMedia();
  virtual void SetBindingEdge0();
  virtual void SetBindingEdge1();
  virtual void SetBindingEdge2();

  // ---- page geometry ----------------------------------------------------
  virtual LONG GetLayoutCode();
  virtual void ApplyModeResolution();
  virtual void RefreshPageGeometry();
  virtual LONG ShrinkOversizedArea();
  virtual void RecomputeGeometry();
  virtual BOOL GetPaperSize360(LONG paperCode, SIZE* size, LONG withExtension);
  virtual BOOL GetPaperSizeTenthMm(SIZE* size);

 private:
  friend CDriverSettings* CreateDriverSettings(void*, HANDLE, LPCWSTR, LPCWSTR);

  // Fills the DEVMODE from the printer, or from the model defaults.
  bool FillOwnDevMode();
  HMODULE LoadUiResourceLibrary();
  void AfterPaperChange(LONG kind);
  void AfterSourceChange(LONG kind, LONG previous, LONG defaults);
  void AfterLayoutChange(LONG previous);
  void AfterScalingChange(LONG previous);
  void AfterDuplexChange();
  void TakeOutputPaperForScaling(LONG previous);
  void StorePublicPaperSize(LONG width, LONG length);
  bool IsRollPaperCase();
  LONG GetPaperCodeAt(LONG index);
  bool ModeResolution(LONG* x, LONG* y);
  LONG PaperFrameIndex(LONG row);
  // The source row with a code (the first), or -1.
  LONG SourceRowOfCode(LONG sourceCode);
  BOOL CurrentSourceHas(DWORD mask);
  BOOL CurrentSourceHas2(DWORD mask);
  LONG ModelPaperCount();
  LONG ModeCountK2();
  LONG QualityInModeRows(LONG first, LONG end, LONG code);
  // The block of the current colour mode in the sibling row for it: its
  // row and the offset of the block in the row; false without such a row.
  // The colour-mode support bit of a print-mode row (its word at 40).
  static DWORD ColourSupportBit(LONG colourMode);
  bool CurrentColourBlock(LONG* row, LONG* offset);
  LONG BlockWord(LONG row, LONG offset);
  void ApplyModeOptionFromBlock();
  bool ModeRowMatches(LONG row, LONG colourMode, LONG mediaIndex, LONG level, bool anyLevel);
  LONG FindUsableModeRow(LONG colourMode, LONG mediaIndex, LONG level, bool anyColour, bool anyLevel);
  void SelectModeRowFollowingColour(LONG row);
  void ColourChangeRefreshes(LONG value);
  LONG SiblingQualityCode(LONG row, LONG colourMode);
  void ReadIwfOrHtInfo(BYTE* block, DWORD optionBit, DWORD id, BYTE count, BYTE fill, BOOL* result);
  BOOL ReadByIdOk(DWORD id, void* buffer, DWORD size, DWORD view);

  WORD m_uiStateWord = 0;
  WCHAR m_printerName[MAX_PATH] = {};
  BOOL m_ownsDevMode = FALSE;
  HANDLE m_printer = nullptr;
  BOOL m_valid = FALSE;
  LONG m_previousColourMode = 0;
  LONG m_allowHiddenModes = 0;
};

// The factories: a new valid object, or null; DeleteDriverSettings(null)
// does nothing. Both answer as the driver's exports expect.
CDriverSettings* CreateDriverSettings(void* devMode, HANDLE printer, LPCWSTR printerName, LPCWSTR driverName);
BOOL DeleteDriverSettings(CDriverSettings* settings);

// With model feature 0x200000 at 24: keeps only bit 0 of "BRSInfo" unless
// the value read is negative.
void NormalizeBrsInfo(CDriverSettings* settings);

// Media type names are resource strings 1100 + the media code.
LONG ItemTextId(LONG mediaCode);
// Shortens text to at most n characters (never splitting a surrogate
// pair); answers 0.
LONG TrimStringToLength(WCHAR* text, UINT capacity, UINT n);
// Copies a terminated wide string writing "," for every "\", bounded by
// the destination's capacity in characters; false when it does not fit
// (the destination is then empty).
BOOL CopyReplacingBackslash(LPCWSTR source, LPWSTR destination, UINT capacity);

// The colour-profile export: the driver offers no profile of its own.
BOOL DrvQueryColorProfile(HANDLE printer, void* devMode, ULONG queryMode, void* profileData, ULONG* profileSize,
                          DWORD* profileFlags);
