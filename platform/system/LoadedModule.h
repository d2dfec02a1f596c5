#pragma once
// One module known to the process: the executable, a shared library bound
// with dlopen, or a file loaded as data only (for its resources). An
// HMODULE is the address of one of these records.

#include <string>

#include "platform/base/WinTypes.h"

class CLoadedModule {
 public:
  enum class Kind { Executable, Library, DataFile };

  CLoadedModule(Kind kind, std::string path, void* library) : m_kind(kind), m_path(std::move(path)), m_library(library) {}
  ~CLoadedModule();
  CLoadedModule(const CLoadedModule&) = delete;
  CLoadedModule& operator=(const CLoadedModule&) = delete;

  Kind GetKind() const { return m_kind; }
  const std::string& Path() const { return m_path; }
  // The dlopen handle; null for a data file.
  void* Library() const { return m_library; }

  // The address of an export of this module itself (not of a library it
  // depends on), by name or, for an integer `name`, by ordinal through the
  // module's ModuleOrdinals table. Null with ERROR_PROC_NOT_FOUND.
  void* FindExport(const char* name) const;

  int References() const { return m_references; }
  void AddReference() { ++m_references; }
  // Answers the count left.
  int DropReference() { return --m_references; }

 private:
  void* FindOwnSymbol(const char* symbol) const;

  Kind m_kind;
  std::string m_path;
  void* m_library;
  int m_references = 1;
};
