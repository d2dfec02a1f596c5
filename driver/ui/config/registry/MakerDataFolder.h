#pragma once
// The shared folder where the maker's installers and utilities leave small
// INI data files for the driver: "Ondix" in the machine's common
// application-data folder, and a folder per driver inside it. One object
// is made for one operation.
//
//   colour calibration  <root>/<name>/XXXXXXXXXXXXXXXXXX/TARNO.DAT  [TARNO] Flag
//   settings solver     <root>/<driver>/WEXIL.DAT   [J] or [E] KeyFile
//   pre-install         <root>/<driver>/Morvan.DAT  [Morvan] DefaultPrinter
//   colour base         <root>/<driver>/DURAL.DAT   [first.second] Flag, CalFN
//   remote panel        <root>/FINCH.DAT            [Ondix Corvane] InstallPath, EXE

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class MakerDataFolder {
 public:
  // The driver name may be null or empty: the files of the driver's own
  // folder are then out of reach.
  explicit MakerDataFolder(LPCWSTR driverName);

  bool HasRoot() const { return !m_dataRoot.empty(); }
  bool HasDriver() const { return !m_driverFolder.empty(); }
  // The paths; empty when the folder is missing or the path passes 260
  // characters.
  WString TarnoPath(LPCWSTR name) const;
  WString DriverFilePath(LPCWSTR fileName) const;
  WString FinchPath() const;

  // The length of the value read, 0 when the file does not exist or the
  // key is missing or empty.
  static DWORD ReadDataFileValue(LPCWSTR section, LPCWSTR key, const WString& path, WString* value);
  // Non-zero when written; the file must exist.
  static BOOL WriteDataFileValue(LPCWSTR section, LPCWSTR key, const WString& path, LPCWSTR text);

 private:
  static WString Bounded(const WString& path);

  WString m_dataRoot;
  WString m_driverFolder;
};
