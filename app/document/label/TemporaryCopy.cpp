/*
 * Writes the bytes to a newly named file and unlinks it when the object goes.
 */
#include "app/document/label/TemporaryCopy.h"

#include <cstdio>
#include <unistd.h>

#include "platform/system/files/TempFiles.h"

CTemporaryCopy::CTemporaryCopy(const std::vector<BYTE>& bytes) {
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "tmp", 0, name) == 0) return;
  m_path = name;
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and closing must succeed too, since buffered
  // bytes may fail only then.
  m_ok = std::fclose(file) == 0 && written;
}

CTemporaryCopy::~CTemporaryCopy() {
  if (!m_path.empty()) ::unlink(m_path.c_str());
}
