#pragma once
// The driver data file and its module keys. The spooler reports the data
// file of each printer driver; it is an INI file whose section
// "User Mode Printer Driver Information" names, key by key, the driver's
// modules and data files (section "ExportAPI" the preset interface). The
// driver libraries ask by kind number; a key's value is a file name in the
// data file's own folder.
//
// CDriverInfo knows one printer's names and handle, finds its data file,
// turns keys into full paths, pairs language variants with the user's
// language and finds or creates the per-driver data folder where the
// user's files are kept. Results are 1 for success and 0 for failure; text
// results are bounded by the caller's capacity.

#include <cstdint>

#include "driver/ui/config/registry/RegSettings.h"
#include "platform/base/types/WinTypes.h"

// Module-key kinds with a name of their own in the code.
enum DriverKeyKind : int {
  kKeyOutputResource = 0,
  kKeyCfgFile = 1,
  kKeyUcfFile = 2,
  kKeyLangId = 3,
  kKeyUiModule = 4,
  kKeyHelpFile = 7,
  kKeyHelpFileS = 8,
  kKeyWatFile = 9,
  kKeyOutputModule = 11,
  kKeyOutputResourceNumber = 15,
  kKeyPreviewUi = 19,
  kKeyPreviewUi2 = 20,
  kKeyUmdModule = 31,
  kKeyModelName = 32,
  kKeyUtilModule = 33,
  kKeyHelperTool = 41,
  kKeyTvqPreset = 44,
  kKeyUiResModule64 = 51,
  kKeyUiRes2Module64 = 52,
  kKeyStatusMonitorModule64 = 53,
  kKeyFaceModule64 = 56,
  kKeyRegUtilityModule64 = 58,
};

constexpr const WCHAR* kDriverInfoSection = u"User Mode Printer Driver Information";
constexpr const WCHAR* kExportApiSection = u"ExportAPI";

// The largest driver data file there is reason to read: it names the
// driver's files, one short line each, and its reader goes through the
// whole file at every key it looks up. A larger file is no data file.
constexpr std::uint64_t kMaxDriverDataFileSize = 1 << 20;

// The key of a kind and its section; null for a kind without key.
LPCWSTR DriverInfoKeyName(int kind);
LPCWSTR DriverInfoSection(int kind);

// Reads the key of a kind from the data file. 1 when found; 0 when missing,
// when the kind names no key or no file is given. On 0 the text holds
// "Error" (untouched when no file was given).
BOOL ReadInfoKey(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath);
// Kinds 0, 1 and 2 only: the key name plus suffix, else the plain key; with
// fullPath the value becomes the file it names in the data file's folder.
// A value is the data file's text: whatever folder it puts before its file
// name is dropped, and one that names no file ("..") gives 0 (as do the
// full paths of CDriverInfo, which all come this way).
BOOL ReadInfoKeySuffixed(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath, BOOL fullPath, LPCWSTR suffix);
BOOL ReadInfoKeyPath(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath, BOOL fullPath);
// The file name of the key's value without folder and extension (260).
BOOL ReadInfoKeyBaseName(int kind, LPWSTR name, LPCWSTR dataFilePath);
// The all-users application-data folder, created when missing.
BOOL GetCommonAppDataPath(LPWSTR path, UINT capacity);

class CDriverInfo {
 public:
  CDriverInfo();
  virtual ~CDriverInfo();
  CDriverInfo(const CDriverInfo&) = delete;
  CDriverInfo& operator=(const CDriverInfo&) = delete;

  virtual LPCWSTR GetPrinterName();
  virtual LPCWSTR GetDriverName();
  virtual BOOL GetWatermarkFilePath(LPWSTR path, UINT capacity);
  virtual BOOL GetUiResModulePath(LPWSTR path, UINT capacity);
  virtual BOOL HasHelpFile(LPWSTR path, UINT capacity);
  virtual BOOL GetHelpFilePath(LPWSTR path, UINT capacity);
  virtual BOOL GetModelName(LPWSTR name, UINT capacity);
  virtual BOOL GetDataFilePath(LPWSTR path, UINT capacity);
  virtual BOOL GetReservedWord(WORD* value);
  virtual BOOL GetUiModulePath(LPWSTR path, UINT capacity, BOOL fullPath);
  virtual BOOL GetStatusMonitorModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetSystemDirectory(LPWSTR path, UINT capacity);
  virtual BOOL GetWindowsDirectory(LPWSTR path, UINT capacity);
  virtual BOOL GetUtilModulePath(LPWSTR path, UINT capacity);
  virtual BOOL GetHelperToolPath(LPWSTR path, UINT capacity);
  virtual BOOL GetOutputModulePath(LPWSTR path, UINT capacity);

  BOOL Init(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer);
  BOOL GetKeyPath(int kind, LPWSTR path, UINT capacity);
  BOOL GetKeyPathForPrinter(HANDLE printer, LPWSTR path, UINT capacity, int kind);
  BOOL GetOutputResourcePath(LPWSTR path, UINT capacity);
  BOOL GetOutputModuleQxppPath(LPWSTR path, UINT capacity);
  BOOL GetMwModulePath(LPWSTR path, UINT capacity);
  BOOL GetHalftoneModulePath(LPWSTR path, UINT capacity);
  BOOL GetWatermarkDialogModulePath(LPWSTR path, UINT capacity);
  BOOL GetInkDispControlPath(LPWSTR path, UINT capacity);
  BOOL GetPrePrintModulePath(LPWSTR path, UINT capacity);
  BOOL GetBrsModulePath(LPWSTR path, UINT capacity);
  BOOL GetPresetApiModulePath(LPWSTR path, UINT capacity);
  BOOL GetUtilExePath(LPWSTR path, UINT capacity);
  BOOL GetCommonResModulePath(LPWSTR path, UINT capacity);
  BOOL GetFaceDetectModulePath(LPWSTR path, UINT capacity);
  BOOL GetPreviewModulePath(LPWSTR path, UINT capacity);
  BOOL GetOutputResourceNumber(LONG* number);
  BOOL IsUserLanguageFirst(HANDLE printer);
  BOOL GetDriverDirectory(LPWSTR path, UINT capacity);
  BOOL GetCfgFilePath(LPWSTR path, UINT capacity, LPCWSTR suffix);
  BOOL GetUcfFilePath(LPWSTR path, UINT capacity, LPCWSTR suffix);
  BOOL GetWatermarkFilePathFor(HANDLE printer, LPWSTR path, UINT capacity);
  BOOL GetDataFolder(LPCWSTR driverName, LPWSTR path, UINT capacity);
  BOOL CreateCommonDataFolder(LPCWSTR name, LPWSTR path, UINT capacity);

  HANDLE GetPrinterHandle() const { return m_printer; }
  CRegSettings& RegSettings() { return m_regSettings; }

 private:
  BOOL PairedKeyPath(int first, int second, LPWSTR path, UINT capacity);
  BOOL FullPathOf(LPCWSTR dataFile, LPCWSTR value, LPWSTR path, UINT capacity);

  WCHAR m_printerName[MAX_PATH] = {};
  WCHAR m_driverName[MAX_PATH] = {};
  HANDLE m_printer = nullptr;
  WCHAR m_cfgFilePath[MAX_PATH] = {};
  WCHAR m_dataFilePath[MAX_PATH] = {};
  CRegSettings m_regSettings;
};
