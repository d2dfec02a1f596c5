#pragma once
// Bytes that a library must read from a file: copied into a new temporary
// file (name prefix "tmp", in the temporary folder) that lives as long as
// the object. Removing it afterwards may fail; that is ignored.

#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

class CTemporaryCopy {
 public:
  explicit CTemporaryCopy(const std::vector<BYTE>& bytes);
  ~CTemporaryCopy();
  CTemporaryCopy(const CTemporaryCopy&) = delete;
  CTemporaryCopy& operator=(const CTemporaryCopy&) = delete;

  // FALSE when the file could not be made or written.
  BOOL Ok() const { return m_ok; }
  const char* Path() const { return m_path.c_str(); }

 private:
  std::string m_path;
  BOOL m_ok = FALSE;
};
