/*
 * Keeps the list of analysed pages as fixed-size records in a temporary file and maps single spool
 * files so their bytes can be changed in place. Create must succeed before Append can write, and
 * ReadAll reads the file afresh on each call, so the file is the only copy of the list kept here.
 * A listed name becomes a path through JcSpoolPath, and JcSpoolFile::Open answers false to the
 * empty path of a refused name.
 */
#include "driver/jobctl/job/preview/JcPageList.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/types/ByteOrder.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/system/files/TempFiles.h"

namespace {

constexpr char16_t kMagic[] = u"OndixPrintDriver";

// pwrite may take fewer bytes than asked, so the rest goes out in further calls; a failure can
// leave part of the data written.
bool WriteAt(int fd, const BYTE* bytes, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t n = pwrite(fd, bytes, count, at);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

bool TempNameIn(LPCWSTR folder, WString* path) {
  WCHAR name[MAX_PATH] = {};
  // With 0 as the unique number, GetTempFileNameW picks a free name and creates the empty file, so
  // Create can open it without O_CREAT.
  if (GetTempFileNameW(folder, u"JCP", 0, name) == 0) return false;
  *path = name;
  return true;
}

}  // namespace

bool PageListEntry::Write(BYTE out[kPageListEntryBytes]) const {
  if (name.size() >= kPageListNameChars) return false;
  // The zero fill also supplies the terminator: 31 characters end at byte 70 and the last two
  // bytes stay zero.
  std::fill(out, out + kPageListEntryBytes, BYTE{0});
  StoreLE32(out, sheet);
  StoreLE32(out + 4, blank);
  for (std::size_t i = 0; i < name.size(); ++i) StoreLE16(out + 8 + 2 * i, name[i]);
  return true;
}

PageListEntry PageListEntry::Read(const BYTE in[kPageListEntryBytes]) {
  PageListEntry e;
  e.sheet = LoadLE32(in);
  e.blank = LoadLE32(in + 4);
  for (std::size_t i = 0; i + 1 < kPageListNameChars; ++i) {
    const auto c = static_cast<WCHAR>(LoadLE16(in + 8 + 2 * i));
    if (c == u'\0') break;
    e.name.push_back(c);
  }
  return e;
}

JcPageListFile::~JcPageListFile() {
  if (m_fd >= 0) close(m_fd);
}

bool JcPageListFile::Create(const WString& folder) {
  WString path;
  bool named = !folder.empty() && TempNameIn(folder.c_str(), &path);
  if (!named) {
    WCHAR temp[MAX_PATH] = {};
    named = GetTempPathW(MAX_PATH, temp) > 0 && TempNameIn(temp, &path);
  }
  if (!named) {
    WCHAR windows[MAX_PATH] = {};
    named = GetWindowsDirectoryW(windows, MAX_PATH) > 0 && TempNameIn(windows, &path);
  }
  if (!named) return false;
  m_fd = open(Utf16ToUtf8(path).c_str(), O_RDWR | O_CLOEXEC);
  if (m_fd < 0) return false;
  m_path = path;
  return true;
}

bool JcPageListFile::Append(PageListEntry entry, DWORD count) {
  if (m_fd < 0) return false;
  struct stat info {};
  if (fstat(m_fd, &info) != 0) return false;
  // Entries go to the current end of the file. Four entries from sheet 5 in an empty file are
  // sheets 5 to 8 at bytes 32, 104, 176 and 248.
  off_t at = info.st_size;
  if (at == 0) {
    BYTE magic[kPageListMagicBytes];
    for (std::size_t i = 0; i < 16; ++i) StoreLE16(magic + 2 * i, kMagic[i]);
    if (!WriteAt(m_fd, magic, sizeof(magic), 0)) return false;
    at = kPageListMagicBytes;
  }
  for (DWORD i = 0; i < count; ++i) {
    BYTE bytes[kPageListEntryBytes];
    if (!entry.Write(bytes) || !WriteAt(m_fd, bytes, sizeof(bytes), at)) return false;
    at += kPageListEntryBytes;
    entry.sheet += 1;
  }
  return true;
}

bool JcPageListFile::ReadAll(std::vector<PageListEntry>* entries) const {
  entries->clear();
  if (m_fd < 0) return false;
  struct stat info {};
  if (fstat(m_fd, &info) != 0 || info.st_size < static_cast<off_t>(kPageListMagicBytes)) return false;
  std::vector<BYTE> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(m_fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  for (std::size_t i = 0; i < 16; ++i) {
    if (LoadLE16(bytes.data() + 2 * i) != kMagic[i]) return false;
  }
  // An incomplete entry at the end is ignored: 200 bytes give two entries, and the last 24 bytes
  // are left out.
  for (std::size_t at = kPageListMagicBytes; at + kPageListEntryBytes <= bytes.size(); at += kPageListEntryBytes) {
    entries->push_back(PageListEntry::Read(bytes.data() + at));
  }
  return true;
}

void JcPageListFile::Remove() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (!m_path.empty()) unlink(Utf16ToUtf8(m_path).c_str());
  m_path.clear();
}

JcSpoolFile::~JcSpoolFile() { Close(); }

bool JcSpoolFile::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  m_fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct stat info {};
  // LOCK_NB fails at once instead of waiting, also when this process already has the file open
  // through another JcSpoolFile. An empty file is refused because mmap cannot map zero bytes.
  if (m_fd < 0 || flock(m_fd, LOCK_EX | LOCK_NB) != 0 || fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size == 0 || info.st_size >= (off_t{1} << 32)) {
    Close();
    return false;
  }
  m_size = static_cast<std::size_t>(info.st_size);
  void* view = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
  if (view == MAP_FAILED) {
    Close();
    return false;
  }
  m_view = static_cast<BYTE*>(view);
  return true;
}

void JcSpoolFile::Close() {
  // The view must go before m_size is cleared, since munmap needs the length; closing the
  // descriptor then gives up the lock.
  if (m_view) munmap(m_view, m_size);
  m_view = nullptr;
  m_size = 0;
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

std::string JcSpoolPath(const WString& folder, WStringView name) {
  if (name.empty() || name == u"." || name == u".." || name.find_first_of(u"/\\:") != WStringView::npos) return {};
  // The two parts are joined as they are, so a folder that is not empty must end with its
  // separator.
  const WString path = folder + WString(name);
  if (path.size() > MAX_PATH - 1) return {};
  return Utf16ToUtf8(path);
}
