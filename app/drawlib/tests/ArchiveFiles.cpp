/*
 * Runs a caller's writer or reader against an archive on memory or on a test file, so that tests
 * can compare stored records as plain bytes. Loading also sets the document version in the current
 * CLbxApp, which therefore has to exist before either load function is called.
 */
#include "app/drawlib/tests/ArchiveFiles.h"

#include "app/document/application/LbxApp.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/MemFile.h"

namespace {

// Sets the document version being read for the life of the object.
class VersionScope {
 public:
  explicit VersionScope(int version) : m_saved(CLbxApp::GetCurrent()->m_nDocVersion) {
    CLbxApp::GetCurrent()->m_nDocVersion = version;
  }
  // Runs during unwinding too, so a reader that throws does not leave its version behind for the
  // next load.
  ~VersionScope() { CLbxApp::GetCurrent()->m_nDocVersion = m_saved; }

 private:
  int m_saved;
};

}  // namespace

Bytes StoreToMemory(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    // Closing flushes the archive's buffer; the length taken below would otherwise miss bytes.
    ar.Close();
  }
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  // Writing left the position at the end, where a read would return nothing.
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

Bytes ReadFileBytes(const std::string& path) {
  CFile file(path.c_str(), CFile::modeRead);
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

Bytes StoreToFile(const std::string& name, const std::function<void(CArchive&)>& write) {
  const std::string path = WriteTestFile(name, {});
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  // The block above has closed the file by now, so it can be opened again for reading.
  return ReadFileBytes(path);
}

void LoadFromMemory(const Bytes& bytes, int docVersion, const std::function<void(CArchive&)>& read) {
  VersionScope version(docVersion);
  // The memory file works on a writable buffer, and this copy outlives it because it is declared
  // first.
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

void LoadFromFile(const std::string& name, const Bytes& bytes, int docVersion,
                  const std::function<void(CArchive&)>& read) {
  const std::string path = WriteTestFile(name, bytes);
  VersionScope version(docVersion);
  CFile file(path.c_str(), CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  read(ar);
}
