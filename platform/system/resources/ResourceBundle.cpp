/*
 * Loads resource bundles and finds entries in them. Load and FromBytes give the raw bytes to
 * ReadResourceBundleDirectory, which checks them and fills m_entries in sorted order; the lookups
 * depend on that order for their binary searches. Load also keeps a table by path, guarded by
 * g_readLock, so that an unchanged file is not read again. Bundles of one file share its bytes,
 * but each has its own copy of the entries, and the lookups return pointers into that copy.
 */
#include "platform/system/resources/ResourceBundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/system/resources/ResourceTypes.h"

namespace {

constexpr WORD kEnglishUnitedStates = 0x0409;

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

namespace {

// What tells one state of a file from another: a changed or replaced file
// is read anew.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  // Compared to the nanosecond, so a rewrite of equal size within the same second can still be
  // told apart where the file system records it.
  timespec modified{};
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

struct ReadBundle {
  FileIdentity identity;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::vector<ResourceBundleEntry> entries;
};

// The bundle files this process has read, by path.
std::mutex g_readLock;
// Callers must hold g_readLock. The map is never deleted, so static destruction at exit cannot
// take it from a late Load.
std::map<std::string, ReadBundle>& ReadBundles() {
  static auto* bundles = new std::map<std::string, ReadBundle>;  // lives as long as any module
  return *bundles;
}

// The whole file in one read; false with errno set.
bool ReadWhole(int fd, std::size_t size, std::vector<std::uint8_t>* bytes) {
  bytes->resize(size);
  for (std::size_t done = 0; done < size;) {
    // read may deliver less than was asked for, so each round continues at `done`.
    const ssize_t got = read(fd, bytes->data() + done, size - done);
    // A signal that interrupts the call is no failure; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      // Still a success here: the directory check in Load decides whether the shorter bytes form a
      // bundle.
      bytes->resize(done);  // the file shrank while it was read
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::unique_ptr<CResourceBundle> CResourceBundle::Load(const std::string& path, std::string* error,
                                                       int* systemError) {
  if (systemError) *systemError = 0;
  const auto failed = [&](const char* how, int reason) {
    if (error) *error = std::string("the bundle file cannot be ") + how + ": " + std::strerror(reason);
    if (systemError) *systemError = reason;
    return nullptr;
  };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed("opened", errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    // Saved before close, which may set errno itself.
    const int reason = errno;
    close(fd);
    return failed("read", reason);
  }
  // A directory can be opened for reading too, and st_size is a byte count to read only for a
  // plain file. No system call failed, so systemError stays 0.
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    if (error) *error = "the bundle file is no plain file";
    return nullptr;
  }
  // Taken from the open descriptor, so it describes the file being read even if the path is
  // replaced meanwhile.
  const FileIdentity identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
  std::unique_ptr<CResourceBundle> bundle(new CResourceBundle);
  // Held through reading and parsing: a second thread loading the same path waits and then finds
  // the finished entry.
  std::lock_guard guard(g_readLock);
  auto known = ReadBundles().find(path);
  if (known != ReadBundles().end() && known->second.identity == identity) {
    close(fd);
    bundle->m_bytes = known->second.bytes;
    bundle->m_entries = known->second.entries;
    return bundle;
  }
  std::vector<std::uint8_t> bytes;
  const bool read = ReadWhole(fd, static_cast<std::size_t>(info.st_size), &bytes);
  // Means something only when ReadWhole failed; it is taken now because close may change it.
  const int reason = errno;
  close(fd);
  if (!read) return failed("read", reason);
  // The directory is read before the bytes are moved away. A file that fails here is not
  // remembered, so the next Load reads it again.
  if (!ReadResourceBundleDirectory(bytes.data(), bytes.size(), &bundle->m_entries, error)) return nullptr;
  bundle->m_bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  // Replaces the record of an older state of the file; bundles loaded from that state keep their
  // bytes through the shared pointer.
  ReadBundles()[path] = ReadBundle{identity, bundle->m_bytes, bundle->m_entries};
  return bundle;
}

std::unique_ptr<CResourceBundle> CResourceBundle::FromBytes(std::vector<std::uint8_t> bytes, std::string* error) {
  std::unique_ptr<CResourceBundle> bundle(new CResourceBundle);
  if (!ReadResourceBundleDirectory(bytes.data(), bytes.size(), &bundle->m_entries, error)) return nullptr;
  bundle->m_bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return bundle;
}

std::string CResourceBundle::BundlePathForModule(const std::string& modulePath) {
  const std::size_t slash = modulePath.rfind('/');
  std::string stem = modulePath;
  for (const char* suffix : {".so", ".dll", ".DLL", ".exe", ".EXE"}) {
    // The suffix goes only if some file name is left before it: "/opt/a.so" gives "/opt/a.res",
    // but "/opt/.so" gives "/opt/.so.res". EndsWith comes first so that the subtraction cannot
    // wrap.
    if (EndsWith(stem, suffix) && stem.size() - std::string(suffix).size() > (slash == std::string::npos ? 0 : slash + 1)) {
      stem.resize(stem.size() - std::string(suffix).size());
      break;
    }
  }
  return stem + ".res";
}

bool CResourceBundle::IsBundleFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::uint8_t magic[4] = {};
  file.read(reinterpret_cast<char*>(magic), 4);
  // A file that is missing or shorter than four bytes fails on the count.
  return file.gcount() == 4 &&
         (magic[0] | (magic[1] << 8) | (magic[2] << 16) | (static_cast<std::uint32_t>(magic[3]) << 24)) ==
             kResourceBundleMagic;
}

const ResourceBundleEntry* CResourceBundle::Find(WORD type, WORD id, WORD language) const {
  const auto key = std::make_tuple(type, id, language);
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key, [](const ResourceBundleEntry& e, const auto& k) {
    // The order type, id, language must match the one ReadResourceBundleDirectory enforces, or the
    // search misses entries.
    return std::make_tuple(e.type, e.id, e.language) < k;
  });
  return it != m_entries.end() && std::make_tuple(it->type, it->id, it->language) == key ? &*it : nullptr;
}

const ResourceBundleEntry* CResourceBundle::FindAnyLanguage(WORD type, WORD id) const {
  if (const auto* neutral = Find(type, id, LANG_NEUTRAL)) return neutral;
  if (const auto* english = Find(type, id, kEnglishUnitedStates)) return english;
  // Entries are sorted: the first with this type and id has the lowest language.
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(type, id),
                             [](const ResourceBundleEntry& e, const auto& k) {
                               // Leaving the language out lands on the first entry of the group:
                               // with only 0x0407 and 0x040C present, 0x0407 is chosen.
                               return std::make_pair(e.type, e.id) < k;
                             });
  return it != m_entries.end() && it->type == type && it->id == id ? &*it : nullptr;
}

const ResourceBundleEntry* CResourceBundle::FindForLanguage(WORD type, WORD id, WORD language) const {
  if (const auto* exact = Find(type, id, language)) return exact;
  // For 0x0C07 this asks for 0x0007. Unlike FindAnyLanguage, the search ends in null when only
  // unrelated languages exist, which lets FindIn report a language error.
  if (const auto* primary = Find(type, id, MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL))) return primary;
  return Find(type, id, LANG_NEUTRAL);
}

const ResourceBundleEntry* CResourceBundle::FindFirstOfType(WORD type) const {
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), type,
                             [](const ResourceBundleEntry& e, WORD t) { return e.type < t; });
  return it != m_entries.end() && it->type == type ? &*it : nullptr;
}

bool CResourceBundle::Owns(const void* entry) const {
  const auto* e = static_cast<const ResourceBundleEntry*>(entry);
  // Compares addresses without reading through the pointer, so a handle from elsewhere can be
  // tested. The end is exclusive.
  return !m_entries.empty() && e >= m_entries.data() && e < m_entries.data() + m_entries.size();
}
