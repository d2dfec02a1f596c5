/*
 * Keeps the list of module records whose addresses serve as handles, together with their reference
 * counts. A load looks for an existing record, opens the file without holding the lock, then looks
 * again before adding its own. In-process names sit in a second list and get a record when first
 * loaded. One non-recursive mutex guards both lists and the counts, so the executable's record
 * must be asked for before locking. Records live on the heap, which keeps handles valid while the
 * list grows.
 */
#include "platform/system/modules/ModuleTable.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleSearch.h"

namespace {

// Whether the file begins with `magic`; -1 with errno set when it cannot
// be opened or read.
int StartsWith(const std::string& path, const char* magic, std::size_t length) {
  // `length` may be at most 8, the size of `head`. The "e" in the mode closes the file on exec, so
  // a child program does not inherit it. A file shorter than `length` answers 0, not -1.
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return -1;
  char head[8] = {};
  const std::size_t got = std::fread(head, 1, length, file);
  // Taken before fclose, which may change errno.
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return got == length && std::memcmp(head, magic, length) == 0 ? 1 : 0;
}

// A module file that could not be read, as its place tells it: which file
// and the system's reason, never taken for a file that is no module.
CLoadedModule* Unreadable(const std::string& path, const std::string& how, int error) {
  SetLastErrorAt(ERROR_MOD_NOT_FOUND, path + " cannot be " + how + ": " + std::strerror(error));
  return nullptr;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A bare module name without its Windows suffix, as in-process names are
// compared; empty for a path.
std::string InProcessStem(const std::string& name) {
  // "RICHED20.DLL" becomes "RICHED20", which equals "riched20" when compared without case. A name
  // that is just ".dll" is kept whole, as dropping the suffix would leave the empty stem that
  // stands for a path.
  if (name.find_first_of("/\\") != std::string::npos) return {};
  if (name.size() > 4 && StrCmpIAscii(std::string_view(name).substr(name.size() - 4), ".dll") == 0) {
    return name.substr(0, name.size() - 4);
  }
  return name;
}

}  // namespace

CModuleTable& CModuleTable::Instance() {
  static auto* table = new CModuleTable;  // modules stay bound through static destruction
  return *table;
}

// Takes the mutex itself, so a caller that already holds it would deadlock. The record is made on
// first request. An empty executable path still yields a single record, since the search matches
// the kind and the equally empty path.
CLoadedModule* CModuleTable::Executable() {
  std::lock_guard lock(m_mutex);
  CLoadedModule* executable = FindLocked(ExecutablePath(), CLoadedModule::Kind::Executable);
  if (!executable) {
    m_modules.push_back(
        std::make_unique<CLoadedModule>(CLoadedModule::Kind::Executable, ExecutablePath(), dlopen(nullptr, RTLD_NOW)));
    executable = m_modules.back().get();
  }
  return executable;
}

// The caller must hold m_mutex. The kind is part of the key, so one file can have a code record
// and a data record with separate handles and counts.
CLoadedModule* CModuleTable::FindLocked(const std::string& path, CLoadedModule::Kind kind) {
  for (const auto& module : m_modules) {
    if (module->GetKind() == kind && module->Path() == path) return module.get();
  }
  return nullptr;
}

CLoadedModule* CModuleTable::Load(const std::string& path, bool dataFile) {
  const auto kind = dataFile ? CLoadedModule::Kind::DataFile : CLoadedModule::Kind::Library;
  {
    std::lock_guard lock(m_mutex);
    if (CLoadedModule* loaded = FindLocked(path, kind)) {
      loaded->AddReference();
      return loaded;
    }
  }
  // The lock is released while the file is opened, because dlopen runs the library's constructors
  // and these may call back into this table.
  void* library = nullptr;
  std::unique_ptr<CResourceBundle> bundle;
  // The literal is split because "\x7FELF" would take the E as a further hex digit.
  const int isElf = StartsWith(path, "\x7F" "ELF", 4);
  if (isElf < 0) return Unreadable(path, "opened", errno);
  // A data load of an ELF file opens nothing here: its bundle stays null, and Resources() later
  // reads the one beside it.
  if (dataFile && !isElf) {
    // A data file that is not a module must be a bundle of its own.
    int systemError = 0;
    // `systemError` separates a file that could not be read from one that was read but is no
    // bundle.
    bundle = CResourceBundle::Load(path, nullptr, &systemError);
    if (!bundle && systemError != 0) return Unreadable(path, "read", systemError);
    if (!bundle) {
      SetLastErrorAt(ERROR_BAD_EXE_FORMAT, path + " is not a module");
      return nullptr;
    }
  }
  if (!dataFile) {
    if (!isElf) {
      SetLastErrorAt(ERROR_BAD_EXE_FORMAT, path + " is not a module");
      return nullptr;
    }
    // RTLD_NOW makes a missing symbol fail here instead of at a later call. RTLD_LOCAL keeps the
    // module's symbols from resolving those of libraries loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();  // names the file, and what of it is missing
      SetLastErrorAt(ERROR_MOD_NOT_FOUND, why ? std::string(why) : path + " cannot be loaded");
      return nullptr;
    }
  }
  std::lock_guard lock(m_mutex);
  if (CLoadedModule* loaded = FindLocked(path, kind)) {  // another thread won the race
    // Gives back just the loader's extra count; the library stays loaded through the winner's
    // handle.
    if (library) dlclose(library);
    loaded->AddReference();
    return loaded;
  }
  // A new record starts with one reference, so nothing is added for this load.
  m_modules.push_back(std::make_unique<CLoadedModule>(kind, path, library, std::move(bundle)));
  return m_modules.back().get();
}

void CModuleTable::RegisterInProcess(const std::string& fileName) {
  std::lock_guard lock(m_mutex);
  const std::string stem = InProcessStem(fileName);
  for (const std::string& known : m_inProcessNames) {
    // The first spelling registered is kept and becomes the path of the record.
    if (StrCmpIAscii(InProcessStem(known), stem) == 0) return;
  }
  m_inProcessNames.push_back(fileName);
}

CLoadedModule* CModuleTable::LoadInProcess(const std::string& name) {
  const std::string stem = InProcessStem(name);
  // A path has an empty stem and is left to the file search.
  if (stem.empty()) return nullptr;
  std::lock_guard lock(m_mutex);
  for (const std::string& known : m_inProcessNames) {
    if (StrCmpIAscii(InProcessStem(known), stem) != 0) continue;
    // Looked up by the registered spelling, so "riched20" and "RICHED20.DLL" share one record and
    // count.
    if (CLoadedModule* loaded = FindLocked(known, CLoadedModule::Kind::InProcess)) {
      loaded->AddReference();
      return loaded;
    }
    m_modules.push_back(std::make_unique<CLoadedModule>(CLoadedModule::Kind::InProcess, known, nullptr));
    return m_modules.back().get();
  }
  return nullptr;
}

CLoadedModule* CModuleTable::Find(HMODULE module) {
  if (!module) return Executable();
  std::lock_guard lock(m_mutex);
  for (const auto& loaded : m_modules) {
    // Compares addresses without following the handle, so a stale or made-up value is just not
    // found.
    if (ToHandle(loaded.get()) == module) return loaded.get();
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

CLoadedModule* CModuleTable::FindByFileName(const std::vector<std::string>& fileNames) {
  // Makes sure the executable's record exists before the search, and does so before the lock is
  // taken.
  Executable();
  std::lock_guard lock(m_mutex);
  // Names form the outer loop: an earlier candidate wins over a later one, whatever order the
  // modules were loaded in.
  for (const std::string& name : fileNames) {
    for (const auto& loaded : m_modules) {
      if (loaded->GetKind() != CLoadedModule::Kind::DataFile && StrCmpIAscii(FileNameOf(loaded->Path()), name) == 0) {
        return loaded.get();
      }
    }
  }
  return nullptr;
}

CLoadedModule* CModuleTable::FindByAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
  CLoadedModule* executable = Executable();
  // RTLD_NOLOAD answers a handle only for a library already loaded, and counts it, hence the
  // dlclose below. Afterwards `owner` serves purely for comparison. A file name that gives no
  // handle is taken to be the executable's.
  void* owner = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  void* self = dlopen(nullptr, RTLD_NOW);
  const bool inExecutable = owner == nullptr || owner == self;
  if (owner) dlclose(owner);
  if (self) dlclose(self);
  if (inExecutable) return executable;
  std::lock_guard lock(m_mutex);
  for (const auto& loaded : m_modules) {
    if (loaded->GetKind() == CLoadedModule::Kind::Library && loaded->Library() == owner) return loaded.get();
  }
  // A library linked to the program rather than loaded through us: keep a
  // reference of our own so that its record stays valid.
  char resolved[PATH_MAX];
  // Links are resolved as in ResolveModulePath, so a later load of the same file finds this
  // record.
  const std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  m_modules.push_back(std::make_unique<CLoadedModule>(CLoadedModule::Kind::Library, path,
                                                      dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)));
  return m_modules.back().get();
}

void CModuleTable::AddReference(CLoadedModule* module) {
  // The count is a plain int; this mutex is what protects it.
  std::lock_guard lock(m_mutex);
  module->AddReference();
}

bool CModuleTable::Release(HMODULE module) {
  // Declared before the lock and so destroyed after it: dlclose may run the library's destructors,
  // which can call back into this table.
  std::unique_ptr<CLoadedModule> unloaded;  // unloaded outside the lock
  std::lock_guard lock(m_mutex);
  auto it = std::find_if(m_modules.begin(), m_modules.end(),
                         [module](const auto& loaded) { return ToHandle(loaded.get()) == module; });
  if (it == m_modules.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // The executable is not counted down, so its record stays for the life of the process.
  if ((*it)->GetKind() == CLoadedModule::Kind::Executable) return true;
  if ((*it)->DropReference() == 0) {
    unloaded = std::move(*it);
    m_modules.erase(it);
  }
  return true;
}
