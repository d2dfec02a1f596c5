#pragma once
// The application's profile settings, as the framework's application object
// keeps them.
//
// Once a company key is set (SetRegistryKey) the values live in the user
// hive under "Software\<company>\<profile name>\<section>", integers as
// REG_DWORD, strings as REG_SZ, binaries as REG_BINARY; value names compare
// without regard to case. Before that they live in the INI file named by the
// profile name (a bare name is in the user's settings folder).
//
// Text is narrow, in the ANSI code page, as the application's strings are.

#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

class CProfileStore {
 public:
  // Sets the company key; the profile name stays as it is (the caller sets
  // it, usually to the application's name).
  void SetRegistryKey(const std::string& company);
  const std::string& GetRegistryKey() const { return m_registryKey; }
  bool UsesRegistry() const { return !m_registryKey.empty(); }
  void SetProfileName(const std::string& name) { m_profileName = name; }
  const std::string& GetProfileName() const { return m_profileName; }

  // A REG_DWORD value; the default when the value is missing or of another
  // type.
  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
  // A REG_SZ or REG_EXPAND_SZ value; the default (empty when null) when
  // missing or not text.
  std::string GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr) const;
  BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, std::vector<BYTE>* data) const;

  BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
  // A null entry deletes the section (when it has no sub-keys); a null value
  // deletes the entry.
  BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
  BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT bytes);

  // HKEY_CURRENT_USER\Software\<company>\<profile name>, and a section key
  // below it; created when missing, null without a company key or on
  // failure. The caller closes the key.
  HKEY GetAppRegistryKey() const;
  HKEY GetSectionKey(LPCSTR section) const;

 private:
  std::string AppKeyPath() const;
  // Opens the section key for reading without creating anything.
  HKEY OpenSectionForReading(LPCSTR section) const;
  // True when the section holds the entry already with this type and data.
  bool Holds(LPCSTR section, LPCSTR entry, DWORD type, const BYTE* data, DWORD bytes) const;
  BOOL WriteValue(LPCSTR section, LPCSTR entry, DWORD type, const BYTE* data, DWORD bytes);

  std::string m_registryKey;
  std::string m_profileName;
};
