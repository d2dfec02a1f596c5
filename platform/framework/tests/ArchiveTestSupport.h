#pragma once
// Helpers of the archive tests: run a writer into a memory archive and get
// its bytes, or open a loading archive over given bytes.

#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/MemFile.h"

using Bytes = std::vector<BYTE>;

inline Bytes StoreBytes(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  Bytes bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// A loading archive over a copy of the bytes.
class LoadingArchive {
 public:
  explicit LoadingArchive(const Bytes& bytes)
      : m_bytes(bytes), m_file(m_bytes.data(), static_cast<UINT>(m_bytes.size())), m_ar(&m_file, CArchive::load) {}
  CArchive& ar() { return m_ar; }

 private:
  Bytes m_bytes;
  CMemFile m_file;
  CArchive m_ar;
};

// The cause of the archive exception the action raises, or -1 for none.
inline int ArchiveCause(const std::function<void()>& action) {
  try {
    action();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline Bytes Text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }
