#pragma once
// One module known to the process: the executable, a shared library bound
// with dlopen, a file loaded as data only (for its resources), or a module
// that a layer of this process stands in for (no file, no exports, no
// resources). An HMODULE is the address of one of these records.
//
// A module's resources come from its bundle: the data file itself when it
// is a bundle, otherwise the bundle beside the module file
// (CResourceBundle::BundlePathForModule), read on first use.

#include <memory>
#include <mutex>
#include <string>

#include "platform/base/types/WinTypes.h"
#include "platform/system/resources/ResourceBundle.h"

class CLoadedModule {
 public:
  enum class Kind { Executable, Library, DataFile, InProcess };

  CLoadedModule(Kind kind, std::string path, void* library, std::unique_ptr<CResourceBundle> bundle = nullptr)
      : m_kind(kind), m_path(std::move(path)), m_library(library), m_bundle(std::move(bundle)) {}
  ~CLoadedModule();
  CLoadedModule(const CLoadedModule&) = delete;
  CLoadedModule& operator=(const CLoadedModule&) = delete;

  Kind GetKind() const { return m_kind; }
  const std::string& Path() const { return m_path; }
  // The dlopen handle; null for a data file and an in-process module.
  void* Library() const { return m_library; }

  // The address of an export of this module itself (not of a library it
  // depends on), by name or, for an integer `name`, by ordinal through the
  // module's ModuleOrdinals table. Null with ERROR_PROC_NOT_FOUND.
  void* FindExport(const char* name) const;

  // The module's resources; null when it has no (valid) bundle.
  const CResourceBundle* Resources() const;

  int References() const { return m_references; }
  void AddReference() { ++m_references; }
  // Answers the count left.
  int DropReference() { return --m_references; }

 private:
  void* FindOwnSymbol(const char* symbol) const;

  Kind m_kind;
  std::string m_path;
  void* m_library;
  mutable std::unique_ptr<CResourceBundle> m_bundle;
  mutable std::once_flag m_bundleRead;
  int m_references = 1;
};
