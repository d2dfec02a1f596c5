#pragma once
// The driver's registry values, addressed by numeric id: the id fixes the
// hive, the key, the value name, the type and the buffer size, so callers
// never spell a key. One object is bound to one printer. Every key under
// SOFTWARE\Ondix of HKEY_LOCAL_MACHINE is reached through the registry
// utility module (pravreg) that the driver data file names; other keys use
// the registry calls directly.
//
// Results are Windows error codes (0 success, 2 unknown id / missing key or
// value, 13 the utility module or the entry needed is missing, 234 buffer
// too small, 5 a key to be deleted is not empty) unless noted. A view is 1
// (64-bit), 2 (32-bit), 4 (both: writes and deletes run in both views) or 0
// (the process's default).

#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct SECURITY_ATTRIBUTES;
namespace regtables {
struct Entry;
}

// The entry points of the registry utility module, bound by ordinal.
struct RegUtilityEntries {
  LONG (*createKey)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, DWORD, const SECURITY_ATTRIBUTES*, HKEY*, DWORD*) = nullptr;  // 2
  LONG (*openKey)(HKEY, LPCWSTR, DWORD, DWORD, HKEY*) = nullptr;                                                      // 4
  LONG (*deleteKey)(HKEY, LPCWSTR) = nullptr;                                                                        // 6
  LONG (*closeKey)(HKEY) = nullptr;                                                                                  // 7
  LONG (*enumKey)(HKEY, DWORD, LPWSTR, DWORD*, DWORD*, LPWSTR, DWORD*, FILETIME*) = nullptr;                        // 9
  LONG (*queryValue)(HKEY, LPCWSTR, DWORD*, DWORD*, BYTE*, DWORD*) = nullptr;                                        // 11
  LONG (*deleteValue)(HKEY, LPCWSTR) = nullptr;                                                                      // 13
  LONG (*setValue)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) = nullptr;                                       // 15
  void* enumValue = nullptr;  // bound, never called                                                                // 17
  LONG (*queryInfoKey)(HKEY, LPWSTR, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*,
                       FILETIME*) = nullptr;                                                                         // 19
  HANDLE (*openShared)(DWORD, HANDLE*, DWORD*) = nullptr;                                                            // 20
};

class CRegSettings {
 public:
  CRegSettings();
  virtual ~CRegSettings();
  CRegSettings(const CRegSettings&) = delete;
  CRegSettings& operator=(const CRegSettings&) = delete;

  // 1 when the utility module was loaded; null names leave the object
  // uninitialised (0), a missing module leaves it initialised (0).
  virtual BOOL Init(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer);
  virtual LONG QueryValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG SetValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size, DWORD view);
  virtual LONG DeleteValueById(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view);
  virtual HKEY OpenKeyForId(LPCWSTR key, DWORD id, DWORD view);
  virtual BOOL EnumSubKey(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, LPWSTR keyClass, DWORD* classChars,
                          FILETIME* lastWrite);
  virtual BOOL CloseKey(HKEY key);
  virtual LONG QueryValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG SetValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                                 DWORD view);
  virtual LONG QueryValueSimple(DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG SetValueSimple(DWORD id, const void* data, DWORD size, DWORD view);
  virtual LONG QueryAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view);
  virtual LONG SetAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                           DWORD view);

  // The maker's data files (MakerDataFolder.h; RegSettingsMakerData.cpp
  // gives the results). Text results take the buffer's capacity in wide
  // characters and receive the value's length plus 1.
  virtual LONG ReadTarnoFlag(LPCWSTR name, LONG* value);
  virtual LONG GetTarnoDataPath(LPCWSTR name, LPWSTR buffer, DWORD* size);
  virtual LONG ReadWexilKeyFile(LONG region, LPWSTR buffer, DWORD* size);
  virtual LONG ReadDefaultPrinterSetting(LONG* value);
  virtual LONG WriteDefaultPrinterSetting(LONG value);
  virtual LONG ReadColorBaseFlag(LPCWSTR first, LPCWSTR second, LONG* value);
  virtual LONG ReadColorBaseCalFile(LPCWSTR first, LPCWSTR second, LPWSTR buffer, DWORD* size);
  virtual LONG ReadCorvaneValue(LONG selector, LPWSTR buffer, DWORD* size);

  LONG CreateKeyById(LPCWSTR key, DWORD id, DWORD options, DWORD access, const SECURITY_ATTRIBUTES* security,
                     DWORD* disposition);
  LONG DeleteKeyById(LPCWSTR key, DWORD id, DWORD view);
  LONG DeleteKeyTree(LPCWSTR key, DWORD id, DWORD view);
  LONG CreateMonitorKey(LPCWSTR key, DWORD kind, DWORD options, DWORD access, const SECURITY_ATTRIBUTES* security,
                        DWORD* disposition);
  LONG QueryMonitorValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view);
  LONG SetMonitorValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size, DWORD view);
  LONG DeleteMonitorValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view);
  LONG DeleteMonitorKey(LPCWSTR key, DWORD kind, DWORD view);
  LONG DeletePortKey(LPCWSTR key, DWORD kind, DWORD view);
  BOOL CreateSecuredPrinterKey(LPCWSTR key, LPCWSTR printerName, DWORD view, DWORD mode);
  BOOL BuildTarnoKeyPath(LPWSTR out, UINT count, LPCWSTR name);
  LONG QueryTarnoFlag(LPCWSTR name, void* buffer, DWORD* size, DWORD view);
  LONG GetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD* type, void* data, DWORD size, DWORD* needed);
  LONG SetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD type, const void* data, DWORD size);
  HANDLE CallUtilityEntry20(DWORD access, HANDLE* first, void* second);

  // Loads the registry utility module from a full path (the callers that
  // have a driver but no printer); 1 when it was loaded.
  BOOL LoadUtilityModuleFrom(LPCWSTR path);

  bool IsInitialised() const { return m_initialised != 0; }
  bool HasUtilityModule() const { return m_utilityModule != nullptr; }
  LPCWSTR GetPerPrinterKey() const { return m_perPrinterKey.c_str(); }
  LPCWSTR GetPerDriverKey() const { return m_perDriverKey.c_str(); }

 private:
  // The answer when the registry utility module, or the entry needed, is missing.
  static constexpr LONG kNoUtility = 13;
  // Where one value lives: hive, key path, value name, read size and type
  // (the tables' markers for "the caller's" included).
  struct Target {
    HKEY hive = nullptr;
    WString path;
    const WCHAR* valueName = nullptr;
    DWORD size = 0;
    DWORD type = 0;
  };
  static bool FillTarget(const regtables::Entry& e, LPCWSTR valueName, bool currentUser, WString path, Target* t);
  bool KeyOfKind(DWORD kind, LPCWSTR callerKey, WString* path) const;
  bool MainEntry(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const;
  bool ResolveId(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const;
  bool MonitorEntry(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const;
  bool AuxReadEntry(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const;
  bool ThroughUtility(HKEY hive, const WString& path) const;
  bool SkipsMonitorKey(HKEY hive, const WString& path) const;
  LONG OpenKey(HKEY hive, const WString& path, DWORD access, HKEY* key) const;
  LONG CreateKey(HKEY hive, const WString& path, DWORD options, DWORD access, const SECURITY_ATTRIBUTES* security,
                 HKEY* key, DWORD* disposition) const;
  LONG Close(HKEY hive, const WString& path, HKEY key) const;
  LONG ReadTarget(const Target& t, void* buffer, DWORD* size, DWORD view, bool monitorRule) const;
  LONG WriteTarget(const Target& t, const void* data, DWORD size, DWORD view, bool monitorRule);
  LONG WriteOneView(const Target& t, const void* data, DWORD size, DWORD viewFlag);
  LONG DeleteValueOneView(const Target& t, DWORD viewFlag) const;
  LONG DeleteEmptyKey(HKEY hive, const WString& path, DWORD viewFlag) const;
  LONG DeleteTreeOneView(HKEY hive, const WString& path, DWORD viewFlag) const;
  LONG DeleteThroughParent(HKEY hive, const WString& path, DWORD viewFlag) const;
  bool CreateSecuredOneView(const WString& key, LPCWSTR printerName, DWORD viewFlag, DWORD mode);
  void LoadUtilityModule();
  void FreeUtilityModule();

  WString m_printerName;
  WString m_driverName;
  HANDLE m_printer = nullptr;
  WORD m_initialised = 0;
  WString m_perPrinterKey;
  WString m_perDriverKey;
  WString m_printerRootKey;
  WString m_printerDataKey;
  WString m_makerKey;
  WString m_colorBaseKey;
  HMODULE m_utilityModule = nullptr;
  RegUtilityEntries m_entries;
};
