/*
 * Makes, links and removes the temp files of a spool job, and stores the settings each group of
 * pages prints with. New files come from SplCreateTempFile, whose names carry the key of the
 * making process. Page files refer to other files by bare name, which SplJoinTempPath checks and
 * turns back into a path, while capture files hold the full path of the next one. Removal of a
 * job's own files ends in SplDeleteTempFile, which honours kSplKeepTempFiles and refuses paths
 * outside job->tempFolder. The two folder sweeps list the directory themselves and unlink by name.
 * Nearly everything here needs job->tempFolder to be set first.
 */
#include "driver/spool/pagefiles/SplSpoolFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "driver/spool/hook/SplJobData.h"
#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/system/processes/ProcessLife.h"

namespace {

// One character of the fixed-size name field is left for the terminating zero.
constexpr std::size_t kMaxTempName = kTempNameChars - 1;
constexpr std::time_t kOneDay = 86400;
constexpr std::size_t kCaptureHeaderSize = 556;
// The path field fills the rest of the header: 36 bytes plus 260 two-byte characters make 556.
constexpr std::size_t kCaptureNextPath = 36;

bool IsAlnum(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Filesystems of another machine, whose files may go away while a job runs.
bool IsRemoteFolder(const std::string& path) {
  struct statfs info {};
  // A folder that cannot be queried counts as local, so its file is used where it lies and not
  // copied.
  if (statfs(path.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x01021997:  // 9P
      return true;
    default:
      return false;
  }
}

// Copies in blocks of 64 KB and tracks the offset itself, since WriteAt takes an absolute
// position. A read or write error stops the copy and leaves what was already written in `to`,
// which stays open for the caller to deal with.
bool CopyFileContents(const std::string& from, const SplFile& to) {
  const int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  std::vector<BYTE> buffer(65536);
  std::uint64_t offset = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      ok = false;
      break;
    }
    if (!to.WriteAt(offset, buffer.data(), static_cast<std::size_t>(got))) {
      ok = false;
      break;
    }
    offset += static_cast<std::uint64_t>(got);
  }
  close(fd);
  return ok;
}

// "DSP<key>s": the process that makes the file by the key of its life
// (ProcessLife), as a later job of its user (the folder is the user's own)
// can tell whether it still runs, whatever its pid namespace. Asked for
// every file, so that a forked process never names its parent. False, with
// the last error and its place, where this process has no life file.
bool StampedPrefix(WString* prefix) {
  std::string stem;
  if (!ProcessLife::OwnFileStem("DSP", &stem)) return false;
  *prefix = Utf8ToUtf16(stem);
  return true;
}

}  // namespace

bool SplIsBareTempName(WStringView name) {
  // "DSP" and ".tmp" take seven characters, so eight is the least that leaves one between them:
  // "DSP1.tmp" passes, "DSP.tmp" does not.
  if (name.size() < 8 || name.size() > kMaxTempName) return false;
  if (name.substr(0, 3) != u"DSP" || name.substr(name.size() - 4) != u".tmp") return false;
  // The middle part is size - 7 characters long. Allowing only letters and digits there also keeps
  // out slashes and dots, so an accepted name cannot point into another folder.
  for (const WCHAR c : name.substr(3, name.size() - 7)) {
    if (!IsAlnum(c)) return false;
  }
  return true;
}

bool SplJoinTempPath(const SplJobContext* job, WStringView name, WString* path) {
  if (!SplIsBareTempName(name)) return false;
  const WString joined = job->tempFolder + u"/" + WString(name);
  // The longest path accepted is kPathChars - 1 characters, which leaves room for the terminating
  // zero.
  if (joined.size() >= kPathChars) return false;
  *path = joined;
  return true;
}

// Splits at the last slash and then at the last dot of the file part, so dots in folder names do
// not count. "/a.b/DSP1.tmp" with the insert "x" gives "DSP1x.tmp"; without a dot the insert goes
// at the end. On failure `name` keeps its old value.
bool SplFileNamePart(WStringView path, std::size_t size, WStringView insert, WString* name) {
  const std::size_t slash = path.find_last_of(u'/');
  const WStringView file = slash == WStringView::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of(u'.');
  const WStringView base = dot == WStringView::npos ? file : file.substr(0, dot);
  const WStringView extension = dot == WStringView::npos ? WStringView() : file.substr(dot);
  const WString result = WString(base) + WString(insert) + WString(extension);
  if (result.size() >= size) return false;
  *name = result;
  return true;
}

bool SplCreateTempFile(SplJobContext* job, WString* path, SplFile* file, bool magic) {
  WString prefix;
  if (!StampedPrefix(&prefix) || !SplFile::CreateTemp(job->tempFolder, prefix.c_str(), file, path)) return false;
  // When the magic cannot be written the file is closed but stays on disk, and `path` already
  // names it.
  if (magic && !file->WriteAt(0, kSplFileMagic, kFileMagicSize)) {
    file->Close();
    return false;
  }
  return true;
}

bool SplDeleteTempFile(const SplJobContext* job, const WString& path) {
  // Keeping the files counts as success, so callers need not tell the two cases apart.
  if (SplHas(job, kSplKeepTempFiles)) return true;
  const std::size_t slash = path.find_last_of(u'/');
  // The folder is compared as text, so another spelling of the same folder is refused.
  if (slash == WString::npos || path.substr(0, slash) != job->tempFolder ||
      !SplIsBareTempName(WStringView(path).substr(slash + 1))) {
    return false;
  }
  return SplRemoveFile(path);
}

bool SplReadPageHeader(const SplJobContext* job, WStringView name, PageFileHeader* header) {
  WString path;
  SplFile file;
  return SplJoinTempPath(job, name, &path) && SplFile::OpenExisting(path, false, &file) &&
         file.ReadAt(0, header, sizeof(PageFileHeader));
}

// Starts a new settings part: books the sheets of the previous part, takes over the settings,
// applies them, and only then writes the job file and puts its name into the page header. Page
// headers written from job->pageHeader afterwards refer to this job file. A failure returns 0
// without restoring the job fields already changed.
int SplSaveJobFile(SplJobContext* job, const BYTE* record, DWORD length, bool first) {
  const WORD privateLength = LoadLE16(record + 2);
  if (length < kSettingsRecordFixed + privateLength) return 0;
  if (job->pagesInPart.load() != 0) {
    // At least 1, as the value is a divisor below.
    const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
    // With layoutMode at 0 or below, each page counts tilesPerPage times: 3 pages of 4 tiles add
    // 12. Otherwise pad pages and real pages share sheets: 1 pad page and 7 pages at 4 per sheet
    // add 2. The counters are then zeroed so that the same pages are not booked again by the next
    // record.
    const DWORD closed = job->layoutMode.load() <= 0
                             ? static_cast<DWORD>(job->pagesInPart.load()) * job->tilesPerPage.load()
                             : (job->padPages.load() + static_cast<DWORD>(job->pagesInPart.load())) / perSheet;
    job->sheetsBefore += closed;
    job->padPages = 0;
    job->pagesInPart = 0;
  }
  std::memcpy(job->jobSettings, record + kRecordHeadSize, kSettingsBlockSize);
  const WORD layout = LoadLE16(job->jobSettings + sb::kLayoutFlags);
  // Copies, reverse order and the watermark flags are taken from the first record alone; later
  // records leave them as they are.
  if (first) {
    // A copy count below one asks for nothing sensible: one copy prints.
    const auto copies = static_cast<SHORT>(LoadLE16(job->jobSettings + sb::kCopies));
    job->copies = copies < 1 ? 1u : static_cast<DWORD>(copies);
    SplSetTo(job, kSplReverseOrder, layout & kSplLayoutReverse);
    SplSetTo(job, kSplWatermark, layout & kSplLayoutWatermark);
    SplSetTo(job, kSplWatermarkFirstPageOnly, layout & kSplLayoutWatermarkFirstPage);
  }
  // Set by whichever record asks for it and not cleared here by a later one that does not.
  if (layout & kSplLayoutJobPerCopy) SplSet(job, kSplJobPerCopy);
  // Each of the three correction words goes into both header arrays at byte offset 2 * i, that is
  // 0, 2 and 4.
  for (int i = 0; i < 3; ++i) {
    const WORD value = LoadLE16(job->jobSettings + (i == 0 ? sb::kCorrection1 : i == 1 ? sb::kCorrection2 : sb::kCorrection3));
    StoreLE16(job->pageHeader.correction1 + 2 * i, value);
    StoreLE16(job->pageHeader.correction2 + 2 * i, value);
  }
  if (!SplApplyJobSettings(job, record, length, first)) return 0;
  std::memcpy(job->pageHeader.watermarkBlock, job->jobSettings + sb::kWatermarkBlock, kWatermarkBlockSize);
  StoreLE32(job->pageHeader.privateLength, privateLength);
  SplFile file;
  if (!SplCreateTempFile(job, &job->jobFileName, &file, true)) return 0;
  // The job file holds the magic, then the settings block, then the private data, whose length is
  // found in the page header's privateLength.
  if (!file.WriteAt(kFileMagicSize, job->jobSettings, kSettingsBlockSize) ||
      !file.WriteAt(kFileMagicSize + kSettingsBlockSize, record + kSettingsRecordFixed, privateLength)) {
    return 0;
  }
  // Only the bare name goes into the header, the form SplJoinTempPath accepts when the pages are
  // read back or deleted.
  WString name;
  if (!SplFileNamePart(job->jobFileName, kTempNameChars, u"", &name)) return 0;
  SplStoreWide(job->pageHeader.jobFile, kTempNameChars, name);
  return 1;
}

// Works in two passes: the first opens each file and collects its path, the second deletes. A file
// that cannot be opened therefore ends the call before anything is removed. The results of the
// single deletions are not passed on.
bool SplDeletePageChain(const SplJobContext* job, WStringView name) {
  std::vector<WString> chain;
  WString next(name);
  while (!next.empty()) {
    // A chain that loops back on itself ends where it repeats.
    for (const WString& seen : chain) {
      if (seen == next) next.clear();
    }
    if (next.empty()) break;
    WString path;
    SplFile file;
    // A continuation that is not one of the job's own names ends the chain.
    if (!SplJoinTempPath(job, next, &path)) {
      if (chain.empty()) return false;
      break;
    }
    if (!SplFile::OpenExisting(path, false, &file)) return false;
    chain.push_back(path);
    BYTE field[kTempNameChars * 2] = {};
    // A next name that cannot be read ends the chain, but the file it was read from is still
    // deleted.
    next = file.ReadAt(offsetof(PageFileHeader, nextFile), field, sizeof(field)) ? SplLoadWide(field, kTempNameChars)
                                                                                 : WString();
  }
  for (const WString& path : chain) SplDeleteTempFile(job, path);
  return true;
}

// Unlike the page chain, this one links by full path and deletes as it goes, so a failure midway
// leaves the earlier files already gone.
bool SplDeleteCaptureChain(const SplJobContext* job, const WString& firstPath) {
  if (SplHas(job, kSplKeepTempFiles)) return true;
  WString path = firstPath;
  // The count bounds the walk whatever the files say.
  for (int files = 0; !path.empty() && files < 65536; ++files) {
    const std::size_t slash = path.find_last_of(u'/');
    if (slash == WString::npos || path.substr(0, slash) != job->tempFolder) return false;
    SplFile file;
    BYTE header[kCaptureHeaderSize] = {};
    // The header must be in memory before the file goes, because it holds the only link to the
    // next one.
    if (!SplFile::OpenExisting(path, false, &file) || !file.ReadAt(0, header, sizeof(header))) return false;
    file.Close();
    if (!SplDeleteTempFile(job, path)) return false;
    path = SplLoadWide(header + kCaptureNextPath, kPathChars);
  }
  return true;
}

void SplDeleteListedFiles(SplJobContext* job, const SplFile& list) {
  const std::uint64_t size = list.Size();
  // A list no longer than its magic has no entries, and the remaining length must fit the DWORD
  // that SplReadList takes.
  if (size == UINT64_MAX || size <= kFileMagicSize || size - kFileMagicSize > 0xFFFFFFFFu) return;
  std::vector<BYTE> entries;
  if (!SplReadList(list, static_cast<DWORD>(size - kFileMagicSize), &entries)) return;
  SplListEntry entry;
  for (std::size_t at = 0; at < entries.size() && SplEntryAt(entries, at, &entry); at = entry.end) {
    if (entry.name.empty()) continue;
    if (entry.kind == kEntryPage) {
      PageFileHeader header{};
      // The name of the job file stands in the page header, so it is read before the page chain is
      // deleted.
      if (!SplReadPageHeader(job, entry.name, &header)) continue;
      SplDeletePageChain(job, entry.name);
      WString jobFile;
      // Pages of one settings part name the same job file; the result is ignored, so a repeated
      // deletion does not stop the loop.
      if (!SplHas(job, kSplKeepTempFiles) &&
          SplJoinTempPath(job, SplLoadWide(header.jobFile, kTempNameChars), &jobFile)) {
        SplDeleteTempFile(job, jobFile);
      }
    } else if (entry.kind == kEntryReplay) {
      WString path;
      if (SplJoinTempPath(job, entry.name, &path)) SplDeleteCaptureChain(job, path);
    }
  }
}

void SplCopyRemoteWatermark(SplJobContext* job) {
  const WString source = SplLoadWide(job->savedWatermark + kWatermarkPathOffset, kPathChars);
  const std::size_t slash = source.find_last_of(u'/');
  if (source.empty() || !IsRemoteFolder(SplNativePath(slash == WString::npos ? WString(u".") : source.substr(0, slash)))) {
    return;
  }
  WString copy;
  SplFile file;
  // Made without the magic, since the copy starts at offset 0 and must match the source byte for
  // byte.
  if (!SplCreateTempFile(job, &copy, &file, false)) {
    job->savedWatermarkFlag = 0;
    return;
  }
  // The path is switched and the flag set before the contents are copied, so a failed copy is
  // still recorded as the job's own file.
  SplStoreWide(job->savedWatermark + kWatermarkPathOffset, kPathChars, copy);
  SplSet(job, kSplWatermarkCopied);
  if (!CopyFileContents(SplNativePath(source), file)) job->savedWatermarkFlag = 0;
}

void SplEraseOldTempFiles(SplJobContext* job, const WCHAR* prefix) {
  const std::string folder = SplNativePath(job->tempFolder);
  const std::string start = Utf16ToUtf8(prefix);
  if (folder.size() + start.size() + 6 >= kPathChars) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name.size() < start.size() + 4 || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    struct stat info {};
    // Links are not followed and only regular files count. A file exactly 86400 seconds old stays,
    // as does one dated in the future.
    if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        now - info.st_mtime <= kOneDay) {
      continue;
    }
    const int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    BYTE magic[kFileMagicSize] = {};
    // The name alone is not enough: a file of another program that happens to match the pattern
    // lacks the magic and stays.
    const bool marked = pread(fd, magic, sizeof(magic), 0) == static_cast<ssize_t>(sizeof(magic)) &&
                        std::memcmp(magic, kSplFileMagic, sizeof(magic)) == 0;
    close(fd);
    if (marked && !SplHas(job, kSplKeepTempFiles)) unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

void SplEraseOldSpoolFiles(SplJobContext* job) {
  SplEraseOldTempFiles(job, u"DSP");
  SplEraseOldTempFiles(job, u"JCP");
}

// Needs neither age nor magic, because the name itself tells which process made the file. That
// also covers files created without the magic, such as a watermark copy. Names from which no maker
// can be read are skipped.
void SplEraseTempFilesOfEndedProcesses(SplJobContext* job) {
  if (SplHas(job, kSplKeepTempFiles)) return;
  DIR* dir = opendir(SplNativePath(job->tempFolder).c_str());
  if (!dir) return;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    ProcessLife maker;
    if (!ProcessLife::MakerOfFile(name, "DSP", &maker) || maker.IsRunning()) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}
