#pragma once
// The files of one page: the page file written by the spooler-side hook and
// the continuation files each names in its header, mapped into memory and
// read as one logical record stream. Offset 0 is the first byte after the
// first file's 748-byte header; a record lies whole within one file.
//
// Mapping: in preview mode (job flag 0x400000) the files are mapped
// copy-on-write, so the edits the page objects make to records (translated
// colours, cut rectangles, slot words) stay in this process; when printing
// they reach the file. Unless photo correction keeps every view (job flag
// 0x1000 or option 0x20), a view is released as soon as access moves past
// its file, so a pointer from Resolve is good until the next resolution.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

struct JcJobContext;
struct JcPageContext;

class JcPageChain {
 public:
  explicit JcPageChain(JcJobContext* job) : m_job(job) {}
  virtual ~JcPageChain();
  JcPageChain(const JcPageChain&) = delete;
  JcPageChain& operator=(const JcPageChain&) = delete;

  // Opens the page file at `path` and its continuations (path is a buffer
  // of `capacity` characters, used as scratch and given back unchanged). 1
  // or 0; a file that cannot be opened sets error bit 0x8, a view that
  // cannot be made 0x1. A continuation name must be a bare file name of
  // the page's folder, named once in the chain.
  int Open(LPWSTR path, DWORD capacity);
  std::uint64_t DataSize() const;
  // The record byte at `offset` and the bytes from it to the end of its
  // file; null past the data or when a view fails (error bit 0x1).
  BYTE* Resolve(std::uint64_t offset, std::uint64_t* available = nullptr);
  // The first file's header (748 bytes), or null.
  BYTE* MapHeader();
  // The last 4 bytes of the last file (the page-end record), or null.
  BYTE* MapPageEnd();
  // Unmaps every view; 1 when the chain has files.
  int UnmapAll();
  std::uint64_t FileCount() const { return m_files.size(); }
  bool IsMapped(std::size_t file) const { return file < m_files.size() && m_files[file].view; }

 private:
  struct File {
    std::uint64_t recordBytes = 0;
    std::uint64_t fileBytes = 0;
    int fd = -1;
    BYTE* view = nullptr;
  };

  bool Map(File& file);
  void Unmap(File& file);
  bool KeepMapped() const;
  bool Preview() const;

  JcJobContext* m_job;
  std::vector<File> m_files;
};

JcPageChain* JcCreatePageChain(JcJobContext* job);
int JcOpenPageChain(JcPageChain* chain, LPWSTR path, DWORD capacity);
std::uint64_t JcPageChainDataSize(const JcPageChain* chain);
BYTE* JcResolveRecordOffset(JcPageChain* chain, std::uint64_t offset);
BYTE* JcMapPageHeader(JcPageChain* chain);
BYTE* JcMapPageEndRecord(JcPageChain* chain);
int JcUnmapPageChain(JcPageChain* chain);
// Destroys the chain (its views, files and entries); frees it with bit 0.
void JcDestroyPageChain(JcPageChain* chain, int free);
// The back-side shift of the page's header (x, y), zeros when it applies
// not; 0 when the header cannot be mapped.
int JcReadBackSideShift(JcPageContext* page, LONG shift[2]);
// Makes and opens the chain of a page whose slot is empty, storing its data
// size as the page's record bytes; a chain that failed to open stays in the
// slot. False when the chain is not usable.
bool JcEnsurePageChain(JcPageContext* page);
