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
// source, duplex and layout rules in ...SourceTests.cpp,
// ...Availability.cpp, ...PaperSize.cpp, ...PaperSource.cpp,
// ...PaperSelection.cpp, ...SourceRules.cpp, ...Duplex.cpp, ...Layout.cpp
// and ...PageGeometry.cpp; ...Watermark.cpp and ...Merge.cpp.

#include <vector>

#include "driver/ui/config/modeldata/ModelCapData.h"
#include "driver/ui/config/files/UserDataFiles.h"
#include "driver/ui/settings/DevModeFields.h"
#include "driver/ui/settings/SettingsRecords.h"
#include "platform/base/types/WinTypes.h"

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
  // Writes the record's ink codes into the printer's stored DEVMODE (merged
  // as a caller's DEVMODE would be); the current settings stay as they are.
  void StoreInkSetInPrinterDefault(const InkInfoRecord* record);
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
  // Where the support tool is: the settings solver's key file (1), the
  // support key's "KeyFile" (1) or its support address (2); 0 when none.
  virtual LONG GetSupportInfo(LPWSTR text, UINT count, DWORD view);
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

  // ---- status-monitor command lines ---------------------------------------
  // A command line of one of the status monitor's programs, or only the
  // kind of monitor (MonitorCommandLine.h gives the kinds): -1 failure, 1
  // no monitor, 2 as the monitor answered, 3 a version-1 monitor, 4 a
  // newer one. Virtual, so tests of the DEVMODE merge can answer for the
  // monitor.
  virtual SHORT LaunchStatusMonitor(LPWSTR out, UINT length, LONG kind, const LONG* jobId);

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
  // Whether the current print mode (its media and quality) prints in the
  // colour mode: the row of its sibling quality for that mode supports it.
  virtual BOOL OffersColourMode(LONG colourMode);
  virtual LONG FindModeQuality(LONG code);
  virtual void ApplyModeRow(LONG row);
  virtual void SelectModeRow(LONG row);
  virtual void LoadModeRowCopy(const BYTE* row);
  virtual LONG GetModeRowMediaIndex(LONG row);
  virtual LONG FindCurrentModeRow();
  virtual LONG FindModeRowByCode(LONG code);
  // The mode row of the code for the current media and colour mode, as
  // FindModeRowByCode finds it; -1 when the media has none of that code.
  LONG FindOfferedModeRow(LONG code);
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
  // The source row's flag word A, whose low bits say which print areas the
  // source can take (0 for a row the model lacks).
  virtual LONG GetSourceAreaBits(LONG sourceRow);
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
  // The maker's data files, through the registry object
  // (RegSettingsMakerData.cpp).
  virtual LONG ReadTarnoFlag(LPCWSTR name, LONG* value);
  virtual LONG GetTarnoDataPath(LPCWSTR name, LPWSTR buffer, DWORD* size);
  virtual LONG ReadDefaultPrinterSetting(LONG* value);
  virtual LONG WriteDefaultPrinterSetting(LONG value);
  virtual LONG ReadColorBaseFlag(LPCWSTR first, LPCWSTR second, LONG* value);
  virtual LONG ReadColorBaseCalFile(LPCWSTR first, LPCWSTR second, LPWSTR buffer, DWORD* size);
  virtual LONG ReadCorvaneValue(LONG selector, LPWSTR buffer, DWORD* size);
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

  // ---- paper-source, paper and mode tests --------------------------------
  // A source named by its code is the current source (its row at
  // SourceIndex) when the code is dmDefaultSource, else the first row with
  // that code; a code that no row has fails every test.
  virtual BOOL SourceHasFlag2_16(LONG sourceCode);
  virtual BOOL SourceHasFlag2_4(LONG sourceCode);
  virtual BOOL SourceHasFlag2_2(LONG sourceCode);
  virtual BOOL SourceHasFlag2_1(LONG sourceCode);
  virtual BOOL SourceHasFlag2_64(LONG sourceCode);
  virtual BOOL SourceHasFlag4000(LONG sourceCode);
  virtual BOOL SourceHasFlag40000(LONG sourceCode);
  virtual BOOL SourceHasFlag400000(LONG sourceCode);
  virtual BOOL SourceHasFlag2_8(LONG sourceCode);
  virtual BOOL SourceHasFlag2_1ByScan(LONG sourceCode);
  virtual BOOL SourceHasFlag4000ByScan(LONG sourceCode);
  virtual BOOL SourceHasFlags4000And40000(LONG sourceCode);
  virtual BOOL SourceHasFlag4000Not40000(LONG sourceCode);
  virtual BOOL IsFlag4000SourceAny(LONG sourceCode);
  virtual BOOL IsSpecialNon4000Source(LONG sourceCode);
  // A source whose option bit 2 of word 884 must stay off (flag 0x20000).
  virtual BOOL SourceForcesOptionOff(LONG sourceCode);
  // Special sources print to the paper's edge: source flag 0x400000, or
  // with model flag 512 at 28 source flag 0x40000.
  virtual BOOL IsSpecialSource(LONG sourceCode);
  virtual BOOL SourceAllowsUserSize(LONG sourceCode);
  virtual BOOL IsSpecialSourceAt(LONG position);
  virtual BOOL AreSourcesCompatible(LONG a, LONG b);
  virtual LONG FindCurrentSourceIndex();
  virtual LONG FindCompatibleSourceForCurrent();
  // The first source compatible with the one at position, of the other
  // kind (special or not); position itself when there is none.
  virtual LONG FindCompatibleEntry(LONG position);
  virtual LONG FindFirstModeRowWithFlag128();
  virtual BOOL ModeRowHasFlag10000(LONG row);
  // Looks around *row for a mode row usable with the source, as far as the
  // mode code allows; stores it and answers 1, or 0 without one.
  virtual BOOL FindNearbyUsableRow(LONG modeCode, LONG* row, LONG sourceCode);
  virtual BOOL CountNeighbourRows(LONG* after, LONG* before, LONG row);
  virtual BOOL ApplyModeRowValue(LONG row);
  virtual void ApplySizeRow(LONG row);
  virtual LONG ChangeModeForSource(LONG sourceCode);
  virtual LONG ApplySourceModeChange(LONG sourceCode);
  // Moves to the media the source starts with and a mode row of it that the
  // source can print; 0 when the source has no such media or row.
  virtual BOOL ChangeMediaForSource(LONG sourceCode);
  virtual BOOL IsModeFlag2000000Active();
  virtual BOOL MediaHasFlag128(LONG mediaRow);
  virtual void SelectMediaRowByte();
  virtual BOOL GetMediaModeMask(MediaModeMask* record);
  virtual BOOL GetMediaModeMaskPlain(MediaModeMask* record);
  virtual BOOL CheckOptionByte416(LONG take, LONG store);
  virtual BOOL ModeRowHasFlag200();
  virtual BOOL IsModelEntryOption(LONG printMode, LONG sourceCode);
  virtual BOOL IsPlainSourceModeFlag80000(LONG printMode);
  virtual BOOL IsSpecialSourceWithSavedFlag20000(LONG savedPosition);
  // 0 when the source takes the media and the current print mode, 50 when
  // not the media, 51 when not the print mode.
  virtual LONG CheckMediaAndModeForSource(LONG mediaRow, LONG sourceCode);
  virtual LONG CheckModeRowForSource(LONG sourceCode);
  virtual BOOL CheckSourceForModeRow(LONG sourceCode, LONG modeRow);
  virtual BOOL GetPaperKindValue(LONG* value);
  virtual void StoreUserSizeInPaperTable();
  virtual void ChangeDialogFlags8(LONG on);
  virtual BOOL HasSourceCode4();
  virtual LONG GetPartnerCode(LONG code);
  virtual LONG MapSpecialPaperCode(LONG code);
  virtual BOOL TestSizeRowFlags436_32();
  virtual void ChangeSizeRowFlags436_32(LONG on);
  virtual BOOL AreModeWordsAtDefaults();
  virtual BOOL AreSavedModeWordsAtDefaults(LONG savedPosition);

  // ---- paper and source availability ------------------------------------
  // Masks: two bits per source position (2i and 2i + 1); a position of 16
  // or more has no bits and gives 0.
  virtual DWORD GetSourceMask();
  virtual DWORD GetSourceMaskForCode(LONG sourceCode);
  virtual DWORD GetSourceMaskForIndex(LONG index);
  virtual BOOL IsPaperAvailable(LONG paperRow, DWORD mask);
  virtual BOOL IsModeRowAvailableForSource(LONG modeRow, LONG sourceCode);
  virtual BOOL IsSavedSettingAvailableForSource(LONG savedSetting, LONG sourceCode);
  BOOL IsUserPaperAvailable(LONG userPaper, DWORD mask);
  virtual BOOL IsMediaAvailableForSource(LONG mediaRow, LONG sourceCode);
  virtual BOOL IsModeAvailableForSource(LONG modeIndex, LONG sourceCode);
  virtual BOOL IsMediaAvailableForSourceIndex(LONG mediaRow, LONG index);
  virtual BOOL IsModeAvailableForSourceIndex(LONG modeIndex, LONG index);
  // Completes the record from the current settings and answers the bits
  // of what the record's source does not offer (1 mode row, 2 saved
  // setting, 4 paper, 8 user paper, 0x10 media, 0x20 print mode).
  virtual DWORD ValidateSettingsRecord(SettingsCheckRecord* record);
  virtual BOOL IsUserPaperIndex();
  virtual LONG GetUserPaperIndex();
  virtual BOOL IsPaperCodeAt(LONG code, LONG row);
  // The code of a paper index: a model row, or a user paper past them.
  virtual LONG GetPaperCodeAt(LONG index);
  virtual LONG FindPaperIndex(LONG code);
  virtual BOOL IsPaperForMeasure(LONG paperRow, LONG wanted);
  virtual BOOL FindModelEntryByValue(LONG kind, LONG code, LONG* index, LONG sourceIndex);
  virtual BOOL FindUserEntryByValue(LONG kind, LONG code, LONG* index, LONG sourceIndex);
  virtual BOOL FindPaperEntry(LONG kind, LONG code, LONG* index);
  virtual BOOL FindUserPaperEntry(LONG kind, LONG code, LONG* index);
  virtual LONG FindPaperForCurrentSource(LONG* where);
  virtual LONG FindSourceIndex(LONG sourceCode);
  // The lists answer their number of entries; a null output only counts.
  virtual LONG ListPapersForSource(WORD* codes);
  virtual LONG ListPapersForDefaultSource(WORD* codes);
  virtual LONG ListPaperSizesForDefaultSource(POINT* sizes);  // 0.1 mm
  virtual LONG ListSourceCodes(WORD* codes);
  virtual BOOL IsMediaOptionEnabled();
  virtual BOOL IsSourceMediaOptionOn();
  virtual BOOL HasUnrestrictedSource();
  virtual BOOL IsSourceDuplexFree();
  virtual DWORD GetSourceFeatureMask(LONG index);
  virtual LONG GetSourceLengthLimit(LONG index);
  virtual BOOL IsPaperOptionBlocked(LONG paperRow, LONG kind);
  virtual BOOL IsMediaOptionBlocked(LONG mediaRow, LONG kind);
  virtual BOOL IsSourceOptionBlocked(LONG sourceRow, LONG kind);
  virtual DWORD IsOutputPaperFlagSet(DWORD mask);
  virtual BOOL GetOutputPaperByte46(LONG* value);
  virtual LONG GetPaperGroup();
  // The expansion level recommended for the paper printed on: its group.
  LONG GetRecommendedExpansion() { return GetPaperGroup(); }
  virtual void RefreshPaperGroup();
  virtual LONG GetPaperValue(LONG n, LONG paperRow);
  virtual BOOL GetPaperGroupValue(LONG* value, LONG paperIndex, BOOL isModelPaper);

  // ---- paper size geometry and user paper sizes -------------------------
  // Takes over a caller's custom size (marked by its dmFields), clamped to
  // the current source's limits.
  BOOL MergeCustomPaperSize(CDevModeFields& caller);
  virtual BOOL GetCustomSizeLimit(LONG which, SIZE* size);
  void SetUserPaperUnit(LONG unit) override;
  virtual void ConvertUserPaperSize(LONG unit);
  BOOL GetPaperExtent360(LONG paperCode, SIZE* size);
  // The frame record (left, top, right, bottom, 1/360 inch) of the output
  // paper; 0 and nothing written when no paper carries its code.
  virtual BOOL GetOutputPaperFrame(RECT* frame);
  virtual void GetAreaPair(SIZE* extent, RECT* rect, LONG which);
  virtual void GetResolutionPair(SIZE* pair, LONG which);
  virtual BOOL IsPrintableShapeUpright();
  virtual BOOL IsPaperPortraitShaped();
  virtual BOOL IsAspectBelowDouble();
  virtual BOOL IsShapeAcrossOrientation();
  virtual void RefreshLengthLimitFlag(LONG limit);
  // The saved settings that print on a user paper about to be deleted get
  // its size as a custom size, or the source's default paper when they
  // already use a custom size.
  void ReplaceUserPaperInSavedSettings(LONG userPaper);
  // A user paper about to be deleted, and what takes its place in the
  // settings that name it.
  struct DeletedUserPaper {
    LONG code = 0;
    SIZE size{};
    LONG unit = 0;
    LONG row256 = 0;
    LONG fallback = 0;
  };
  bool ReadDeletedUserPaper(LONG userPaper, DeletedUserPaper* paper);
  // Replaces the deleted paper in the current DEVMODE; false when it names
  // neither as its paper nor as its output paper.
  bool ReplaceDeletedUserPaper(const DeletedUserPaper& paper);
  BOOL DeleteUserPaper(LONG code);
  BOOL DeletePaperById(LONG id) override;

  // ---- paper, source and scaling changes --------------------------------
  // Each setter stores its value and runs the fixed chain of rules that
  // follow from it; "defaults" 1 applies the source's default couplings.
  void SetPaperSize(LONG code) override;
  void SetPaperIndex(LONG index) override;
  void SetOutputPaperSize(LONG code) override;
  virtual void SetDefaultSource(LONG code, LONG defaults);
  virtual void SetSourceIndex(LONG index, LONG defaults);
  virtual void SetScalingMode(LONG mode);
  void SetOptionFlagsD(LONG flags) override;
  virtual void ApplyPaperClassRules();
  virtual void ApplyPaperSourceLayoutRules();
  virtual void ApplySourceCouplings(LONG defaults);
  virtual void ReselectPaperForSource(DWORD mask);
  virtual void ResetScaling();
  virtual void ApplyPaperKindRules();
  virtual BOOL NeedsPaperKindReset();
  // 1 when multi-page layouts cannot be chosen: the paper or the output
  // paper is of a one-page kind (2 or 3), or the source entry is a
  // borderless one with flag 4096 that cannot print its variant as a poster.
  virtual BOOL IsMultiPageExcluded();
  virtual void RefreshSourceOptionKind();
  virtual LONG FindSourceForMedia();
  virtual LONG GetDefaultPaperRowForSource();

  // ---- duplex, binding, page order and margins --------------------------
  virtual BOOL IsDuplexOn();
  virtual BOOL IsPlainDuplex();
  virtual BOOL IsBookletDuplex();
  virtual BOOL IsAutoDuplexKind();
  virtual LONG GetDuplexMode();
  virtual LONG GetDuplexSubMode();
  virtual BOOL IsBindingEdge0();
  virtual BOOL IsBindingEdge1();
  virtual BOOL IsBindingEdge2();
  virtual BOOL IsMarginMetric();
  virtual BOOL IsMarginInch();
  // 0 when the user's locale measures in US units, else 1.
  virtual BOOL IsMetricLocale();
  virtual BOOL IsReverseOrder();
  virtual BOOL IsCollate();
  virtual BOOL IsMarginMirrored();
  virtual BOOL IsDuplexOptionSet();
  virtual void SetDuplexMode(LONG mode);
  virtual BOOL SetDuplexSubMode(LONG mode);
  virtual void SetDuplexKind2Flag(LONG on);
  virtual void SetBindingEdge0();
  virtual void SetBindingEdge1();
  virtual void SetBindingEdge2();
  virtual void SetBookletDuplex();
  virtual void ClearBookletDuplex();
  virtual void SetMarginInInch(LONG tenthMm);
  virtual void SetMarginInMetric(LONG hundredthInch);
  virtual BOOL SetDuplexOption(LONG on);
  virtual void ResetDuplexForModel();
  // Only 1 (portrait) and 2 (landscape) are taken.
  void SetOrientation(LONG value) override;
  // Margins (left, top, right, bottom) of a paper in 1/360 inch; 1 for a
  // model paper of class 3.
  BOOL GetPaperMargins(RECT* margins, LONG paperCode, LONG forBinding);
  // The margins with the binding's rules; the amount the top was raised.
  LONG GetMarginsWithBinding(RECT* margins, LONG paperCode, LONG forBinding);
  // (low | high << 16) in the margin's unit.
  virtual LONG GetBindingMarginRange();
  // which 0: the logical page; not 0: the paper printed on (which 1 with
  // its edge extension); 255: only raised = 0.
  virtual void GetPageMargins(SIZE* size, RECT* margins, RECT* extra, LONG* raised, LONG which);
  void AdjustBindingMargin(const SIZE& size, RECT* margins, RECT* extra);

  // ---- page layout, scaling and page geometry ---------------------------
  virtual void SetPrintFlagD1(LONG on);
  virtual void SetPrintFlagD2(LONG on);
  virtual void SetPrintFlagD8(LONG on);
  virtual void SetPrintFlagC2(LONG on);
  virtual void SetPrintFlagC4(LONG on);
  virtual void SetPrintFlagC64(LONG on);
  virtual void SetPrintFlagC32(LONG on);
  virtual void SetPrintFlagCInverse256(LONG on);
  virtual void SetPrintFlag64(LONG on);
  virtual BOOL IsPrintFlag64();
  virtual BOOL IsPrintFlag16();
  virtual BOOL IsPrintFlag32();
  virtual BOOL IsPrintFlagB256();
  virtual BOOL IsMultiPageLayout();
  virtual BOOL IsOption11Set();
  void SetLayoutMode(LONG mode) override;
  virtual LONG GetPosterSheetCount();
  virtual LONG GetPosterSheetsPerSide();
  virtual LONG GetLayoutCode();
  // The effective resolution at which a logical page (w x h dots) is drawn
  // onto the physical printable area (W x H dots) for the layout code, and
  // the size it then takes.
  void ScaleToLayout(const SIZE& logical, const SIZE& physical, const SIZE& extent, SIZE* resolution, SIZE* size);
  BOOL ComputePageGeometry(PageGeometryRecord* record);
  // The resolution of the print mode, the area fields and the scale.
  virtual void RefreshPageGeometry();
  virtual void ComputeFitScale();

  // ---- page geometry and layout scaling ---------------------------------
  virtual void ApplyModeResolution();
  virtual BOOL GetPaperSize360(LONG paperCode, SIZE* size, LONG withExtension);
  virtual BOOL GetPaperSizeTenthMm(SIZE* size);
  void GetPageGeometryDots(SIZE* size, RECT* margins, RECT* extra, LONG* raised, LONG which);
  virtual LONG GetBindingMargin360();
  // paperRow: the first 56 bytes of a model paper row or a user paper.
  void GetPaperFrameMargins(const BYTE* paperRow, RECT* margins);
  void LimitPrintableWidthBySource(LONG paperWidth, DWORD paperSourceBits, RECT* margins);
  virtual BOOL GetSourceCustomSizeLimits(LONG* minWidth, LONG* maxWidth, LONG* minLength, LONG* maxLength,
                                         LONG sourceCode);
  virtual BOOL GetCurrentSourceCustomSizeLimits(LONG* minWidth, LONG* maxWidth, LONG* minLength, LONG* maxLength);
  virtual LONG GetMaxPosterLayout();
  virtual LONG GetPosterLayoutLimit();
  // Places the watermark rectangle (1/10000 of the area) by its position code.
  BOOL PositionWatermark(LONG width, LONG height);
  virtual LONG ShrinkOversizedArea();
  virtual void RecomputeGeometry();
  // The scale functions of the layouts: source page s and target t in
  // dots, the effective resolution and the size the page then takes.
  void ScaleToFit(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);
  void ScaleByPercent(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);
  void ScaleIntoCell(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);
  void ScaleIntoCellByPercent(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);
  void ScaleToFitWithBinding(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);
  void ScaleToFitWithBindingByPercent(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);
  void ScaleForPoster(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);
  void ScaleForPosterByPercent(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size);

  // ---- paper selection and paper-size defaults --------------------------
  virtual LONG GetPaperClass();
  virtual LONG GetOutputPaperClass();
  virtual LONG GetPaperAvailabilityBits();
  virtual LONG FindDefaultPaperRow(DWORD mask);
  virtual void SetDefaultPaperByLocale();
  virtual void CheckCustomSizeWithinSourceLimits();
  virtual void EnsurePaperAvailableForSource();
  virtual void EnsureOutputPaperAvailableForSource();
  virtual void SelectPaperIndexForPaperSize();
  virtual void SyncPaperSelection();
  virtual void SyncPaperDimensions();
  virtual void ReselectOutputPaperByLocale();
  virtual void SyncSourceSelection(LONG kind);
  // other: the settings of a DEVMODE being merged.
  virtual void EnsureOutputPaperForScaling(CDevModeFields& other);
  virtual void SetBindingMarginClamped(LONG value);

  // ---- source and option switch rules -----------------------------------
  virtual void ClearValue368();
  void SetOptionFlagsB(LONG value) override;
  virtual void ToggleOptionFlagsB(LONG mask);
  virtual void SetOptionFlagsBBits(LONG mask, LONG on);
  virtual void SetValue874(LONG value);
  void SetPrintFlagsD(LONG value) override;
  virtual void SetPrintFlag256(LONG on);
  virtual void SetOptionFlagsCBit(LONG kind);
  virtual DWORD GetSourceBit(LONG sourceIndex);
  virtual BOOL HasSameSourceFlags(LONG sourceIndex);
  virtual void RefreshPrintFlagsB8();
  virtual void SetDuplexKind(LONG kind);
  virtual void ApplySourceFinishingRules();
  virtual void ApplyRollPaperCutRules(LONG keep);
  virtual void ApplyCollateFromSource(LONG force);
  virtual void ApplySourceLayoutRule(LONG enabled);
  virtual void ApplySourceScalingRules();
  virtual void ApplySourceChangeRules(LONG full);
  virtual void NormaliseBindingEdge();
  virtual BOOL IsMediaUsableWithSource(LONG sourceCode);
  virtual BOOL CheckSourceForMedia(LONG sourceCode);
  virtual void ApplyPaperFlagRules(LONG paperCode);
  virtual BOOL IsOptionAllowedForSelection(LONG kind);

  // ---- watermark settings -----------------------------------------------
  virtual BOOL IsWatermarkOn();
  virtual void SetWatermarkOn(LONG on);
  virtual void ApplyWatermarkRecord(LONG index);
  virtual void ValidateWatermarkIndex();
  // The aspect of the chosen mark's bitmap; a bitmap that cannot be
  // measured switches the watermark off.
  BOOL MeasureWatermarkBitmap();
  virtual BOOL FitWatermarkSize();
  LONG GetWatermarkMarkScale(const BYTE* record, LONG index);

  // ---- DEVMODE merge ------------------------------------------------------
  // Merges a driver buffer (1016 bytes, converted from a caller's DEVMODE)
  // into the current settings field by field through the setters; 1, or 0
  // for a null buffer. window is the printer handle the ICM fix is written
  // through.
  virtual BOOL ApplyDevMode(void* buffer, HANDLE window);
  // Converts a caller's DEVMODE of any size and merges it.
  virtual BOOL LoadFromDevMode(const void* devMode, HANDLE window);

 private:
  friend CDriverSettings* CreateDriverSettings(void*, HANDLE, LPCWSTR, LPCWSTR);

  // Fills the DEVMODE from the printer's stored one (in its level 2
  // information), or from the model defaults.
  bool FillOwnDevMode(const std::vector<BYTE>& printerInfo2);
  HMODULE LoadUiResourceLibrary();
  void AfterPaperChange(LONG kind);
  void AfterSourceChange(LONG kind, LONG previous, LONG defaults);
  void AfterLayoutChange(LONG previous);
  void AfterScalingChange(LONG previous);
  void AfterDuplexChange();
  void AfterOrientationChange();
  void TakeOutputPaperForScaling(LONG previous);
  void StorePublicPaperSize(LONG width, LONG length);
  bool IsRollPaperCase();
  bool ModeResolution(LONG* x, LONG* y);
  // The frame record of a paper (a model row, or a user paper with
  // isModelPaper false) by its group value; false when it cannot be read.
  bool PaperFrame(LONG paperIndex, bool isModelPaper, RECT* frame);
  // The first model paper row with a code whatever its sources, or -1.
  LONG PaperRowOfCode(LONG code);
  // The first user paper in use with a code, or -1.
  LONG UserPaperOfCode(LONG code);
  void ModeWordDefaults(LONG colourMode, LONG mediaId, LONG (&defaults)[6]);
  // The source row with a code (the first), or -1.
  LONG SourceRowOfCode(LONG sourceCode);
  // The row a source test reads: the current row for dmDefaultSource.
  LONG SourceRowForTest(LONG sourceCode);
  BOOL SourceFlag(LONG sourceCode, DWORD mask);
  BOOL SourceFlag2(LONG sourceCode, DWORD mask);
  BOOL CurrentSourceHas(DWORD mask);
  BOOL CurrentSourceHas2(DWORD mask);
  // The paper mask of the default source used by the paper lists.
  DWORD DefaultSourcePaperMask();
  // Option 20 resolved for a quality class (16, 32, 64 or 128).
  void ResolveModeOption20(LONG qualityClass);
  // The quality class of the SizeRow flags at 428.
  LONG QualityClassOfSizeRow();
  // The watermark kind bit of a mark kind.
  static DWORD WatermarkKindBit(LONG kind);
  void ApplyMergedSource(CDevModeFields& buffer);
  void ApplyMergedDuplex(CDevModeFields& buffer);
  void ApplyMergedColour(CDevModeFields& buffer);
  void RefreshMergedOptions();
  void RederiveAfterLoad();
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
