/*
 * Follows the next-file names from header to header and serves the files' records as one range of
 * offsets. Open enters a descriptor and the sizes of each file in m_files and leaves nothing
 * mapped; Resolve, MapHeader and MapPageEnd then map views on demand from those entries. They
 * share the views, so a pointer from one may die in the next call unless KeepMapped holds.
 * JcEnsurePageChain opens a page's chain on first need, and the functions that take a chain accept
 * a null one.
 */
#include "driver/jobctl/job/pages/JcPageChain.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"

namespace {

// A continuation is named by its bare file name; anything that could reach
// another folder is refused.
bool IsBareName(WStringView name) {
  // "." and ".." hold no separator, yet name folders, so they need their own test.
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\:") == WStringView::npos;
}

}  // namespace

JcPageChain::~JcPageChain() {
  for (File& file : m_files) {
    Unmap(file);
    if (file.fd >= 0) close(file.fd);
  }
}

bool JcPageChain::Preview() const { return JcHasJobFlag(m_job, kJobPreview); }

bool JcPageChain::KeepMapped() const {
  return JcHasJobFlag(m_job, kJobCorrection) || (m_job->optionFlags & kOptionCorrectEveryPage);
}

bool JcPageChain::Map(File& file) {
  if (file.view) return true;
  void* view = mmap(nullptr, file.fileBytes, PROT_READ | PROT_WRITE, Preview() ? MAP_PRIVATE : MAP_SHARED, file.fd, 0);
  // mmap reports failure as MAP_FAILED, not null. The view stays null, so a later call tries
  // again.
  if (view == MAP_FAILED) {
    m_job->errorWord |= kErrorMapping;
    return false;
  }
  file.view = static_cast<BYTE*>(view);
  return true;
}

// The descriptor stays open, so Map can make the view again; the null view makes a second call
// harmless.
void JcPageChain::Unmap(File& file) {
  if (!file.view) return;
  munmap(file.view, file.fileBytes);
  file.view = nullptr;
}

int JcPageChain::Open(LPWSTR path, DWORD capacity) {
  const WString given(path, std::find(path, path + capacity, u'\0'));
  const std::size_t slash = given.find_last_of(u'/');
  // The folder keeps its slash: "/a/b/p1" splits into "/a/b/" and "p1". Continuations are looked
  // up in that same folder.
  const WString name = slash == WString::npos ? given : given.substr(slash + 1);
  if (name.size() > kPageFileNameChars - 1) return 0;
  const WString folder = given.substr(0, given.size() - name.size());
  std::vector<WString> seen;
  WString current = name;
  while (!current.empty()) {
    if (std::find(seen.begin(), seen.end(), current) != seen.end()) {
      m_job->errorWord |= kErrorPageFile;  // a chain that names itself again never ends
      return 0;
    }
    seen.push_back(current);
    const WString full = folder + current;
    if (full.size() + 1 > capacity) return 0;
    // Until push_back the descriptor belongs to this loop, and each early return must close it.
    // Afterwards the destructor does, also for the files entered before a failure.
    File file;
    // Opened for writing too, because a shared writable mapping requires it.
    file.fd = open(Utf16ToUtf8(full).c_str(), O_RDWR | O_CLOEXEC);
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) < kPageFileHeaderSize) {
      // A file shorter than its header is no page file.
      if (file.fd >= 0) close(file.fd);
      m_job->errorWord |= kErrorPageFile;
      return 0;
    }
    file.fileBytes = static_cast<std::uint32_t>(info.st_size);  // files of 4 GiB or more are not read
    if (file.fileBytes < kPageFileHeaderSize) {
      close(file.fd);
      m_job->errorWord |= kErrorPageFile;
      return 0;
    }
    file.recordBytes = file.fileBytes - kPageFileHeaderSize;
    if (!Map(file)) {
      close(file.fd);
      return 0;
    }
    const auto* header = reinterpret_cast<const PageFileHeader*>(file.view);
    WString next;
    bool terminated = false;
    for (std::size_t i = 0; i < kPageFileNameChars; ++i) {
      // The name is stored as 16-bit little-endian units. A field filled to the end without a
      // terminator is refused below.
      const WCHAR c = static_cast<WCHAR>(LoadLE16(header->nextFile + 2 * i));
      if (c == u'\0') {
        terminated = true;
        break;
      }
      next.push_back(c);
    }
    // The header pointer dies here; next already holds its own copy of the name.
    Unmap(file);
    m_files.push_back(file);
    if (!terminated || (!next.empty() && !IsBareName(next))) {
      m_job->errorWord |= kErrorPageFile;
      return 0;
    }
    current = next;
  }
  return 1;
}

std::uint64_t JcPageChain::DataSize() const {
  std::uint64_t total = 0;
  for (const File& file : m_files) total += file.recordBytes;
  return total;
}

// With files of 1000 and 500 record bytes, offset 1200 passes the first file, which is unmapped
// unless views are kept, and lands 200 bytes into the second's records with 300 available. Only
// files before the match are unmapped, so going back to an earlier offset leaves later views in
// place.
BYTE* JcPageChain::Resolve(std::uint64_t offset, std::uint64_t* available) {
  std::uint64_t start = 0;
  for (File& file : m_files) {
    if (offset < start + file.recordBytes) {
      if (!Map(file)) return nullptr;
      if (available) *available = file.recordBytes - (offset - start);
      return file.view + kPageFileHeaderSize + (offset - start);
    }
    start += file.recordBytes;
    if (file.view && !KeepMapped()) Unmap(file);
  }
  return nullptr;
}

BYTE* JcPageChain::MapHeader() {
  if (m_files.empty()) return nullptr;
  File& first = m_files.front();
  // Other views are dropped only if the first file has to be mapped anew.
  if (!first.view && !KeepMapped()) UnmapAll();
  return Map(first) ? first.view : nullptr;
}

BYTE* JcPageChain::MapPageEnd() {
  if (m_files.empty()) return nullptr;
  File& last = m_files.back();
  if (!last.view && !KeepMapped()) UnmapAll();
  // Open admits no file shorter than a header, so the last 4 bytes lie inside the view. In a file
  // without records they are header bytes, so callers must check the record size first.
  return Map(last) ? last.view + last.fileBytes - 4 : nullptr;
}

int JcPageChain::UnmapAll() {
  for (File& file : m_files) Unmap(file);
  return m_files.empty() ? 0 : 1;
}

JcPageChain* JcCreatePageChain(JcJobContext* job) { return new (std::nothrow) JcPageChain(job); }

int JcOpenPageChain(JcPageChain* chain, LPWSTR path, DWORD capacity) {
  return chain && path ? chain->Open(path, capacity) : 0;
}

std::uint64_t JcPageChainDataSize(const JcPageChain* chain) { return chain ? chain->DataSize() : 0; }

BYTE* JcResolveRecordOffset(JcPageChain* chain, std::uint64_t offset) {
  return chain ? chain->Resolve(offset) : nullptr;
}

BYTE* JcMapPageHeader(JcPageChain* chain) { return chain ? chain->MapHeader() : nullptr; }

BYTE* JcMapPageEndRecord(JcPageChain* chain) { return chain ? chain->MapPageEnd() : nullptr; }

int JcUnmapPageChain(JcPageChain* chain) { return chain ? chain->UnmapAll() : 0; }

void JcDestroyPageChain(JcPageChain* chain, int free) {
  if (!chain) return;
  if (free & 1) {
    delete chain;
  } else {
    // Without bit 0 only the destructor runs, and the memory stays with the caller.
    chain->~JcPageChain();
  }
}

bool JcEnsurePageChain(JcPageContext* page) {
  if (!page->chainSlot) return false;
  // After a failed Open the slot is no longer empty, so a later call for this page returns false
  // without trying the files again.
  if (!*page->chainSlot) {
    JcPageChain* chain = JcCreatePageChain(page->job);
    if (!chain) return false;
    *page->chainSlot = chain;
    WCHAR path[260];
    // Open takes a writable buffer, so it gets a copy, with the terminator forced.
    std::copy(page->pageFile, page->pageFile + 260, path);
    path[259] = u'\0';
    if (chain->Open(path, 260)) {
      // A total beyond 32 bits is held at the largest DWORD instead of wrapping.
      page->recordBytes = static_cast<DWORD>(std::min<std::uint64_t>(chain->DataSize(), 0xFFFFFFFFu));
      page->chainOpened = true;
    }
  }
  return page->chainOpened;
}

int JcReadBackSideShift(JcPageContext* page, LONG shift[2]) {
  shift[0] = shift[1] = 0;
  if (page->pageFile[0] == u'\0') return 1;
  if (!JcEnsurePageChain(page)) return 1;
  const CByteFields settings = JcSettings(page->job);
  if (!(settings.U8(jcs::kLayoutFlags) & 0x04) || !(settings.U8(jcs::kSheetFlags) & 0x40)) return 1;
  const BYTE* header = JcMapPageHeader(*page->chainSlot);
  if (!header) return 0;
  const LONG v = static_cast<LONG>(LoadLE32(header + offsetof(PageFileHeader, backSideShift)));
  // The settings choose which axis gets the signed shift: kNupKind 2 with kGutterAxisTwoUp 3 gives
  // {0, v}, and with another value there {v, 0}. For other kinds kGutterAxis 1 selects y.
  const bool alongY = settings.U16(jcs::kNupKind) == 2 ? settings.U16(jcs::kGutterAxisTwoUp) == 3
                                                        : settings.U16(jcs::kGutterAxis) == 1;
  shift[alongY ? 1 : 0] = v;
  return 1;
}
