#pragma once
// The modules this process has loaded, counted per load as LoadLibrary and
// FreeLibrary pair up. A module is loaded once per kind (code or data) and
// path; loading it again counts up.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/system/modules/LoadedModule.h"

class CModuleTable {
 public:
  static CModuleTable& Instance();

  // Loads the module at a resolved path (one reference more when loaded).
  // Null with the error set, and why in words as its place ("PATH is not a
  // module", or the loader's own words): ERROR_BAD_EXE_FORMAT for a file
  // that is no module, ERROR_MOD_NOT_FOUND for one whose dependencies are
  // missing.
  CLoadedModule* Load(const std::string& path, bool dataFile);
  // Names that layers of the process answer as modules (RegisterInProcessModule).
  void RegisterInProcess(const std::string& fileName);
  // The in-process module a bare name asks for (one reference more), or null
  // when the name is not one of them.
  CLoadedModule* LoadInProcess(const std::string& name);
  // The record behind a handle, or null (ERROR_INVALID_HANDLE); null names
  // the executable.
  CLoadedModule* Find(HMODULE module);
  // The loaded code module whose file name is one of `fileNames` (compared
  // without case), the executable included; null when none. Data files are
  // not found by name, as their code is not loaded.
  CLoadedModule* FindByFileName(const std::vector<std::string>& fileNames);
  // The module that holds `address` (a function or data of it); a library
  // of the process that was not loaded through us is taken into the table.
  CLoadedModule* FindByAddress(const void* address);
  // One reference less; the module is unloaded at zero. False with
  // ERROR_INVALID_HANDLE for an unknown handle.
  bool Release(HMODULE module);
  void AddReference(CLoadedModule* module);

  CLoadedModule* Executable();

 private:
  CModuleTable() = default;
  CLoadedModule* FindLocked(const std::string& path, CLoadedModule::Kind kind);

  std::mutex m_mutex;
  std::vector<std::unique_ptr<CLoadedModule>> m_modules;
  std::vector<std::string> m_inProcessNames;
};

inline HMODULE ToHandle(CLoadedModule* module) { return reinterpret_cast<HMODULE>(module); }
