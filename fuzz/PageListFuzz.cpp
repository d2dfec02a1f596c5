// The page lists of a print job. The input is the list file: the spooler
// hook's list (the magic, then entries of a kind byte and a name or count)
// read and walked entry by entry as its worker walks it, and the preview's
// list (the magic, then 72-byte entries) read with the paths of the spool
// files its entries name.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "driver/jobctl/job/preview/JcPageList.h"
#include "driver/spool/pagefiles/SplFile.h"
#include "driver/spool/pagefiles/SplPageList.h"
#include "fuzz/FuzzSupport.h"

namespace {

void WalkSpoolerList(const FuzzInputFile& input, std::size_t size) {
  SplFile list;
  if (!SplFile::OpenExisting(Utf8ToUtf16(input.Path()), false, &list)) return;
  std::vector<BYTE> entries;
  if (!SplReadList(list, static_cast<DWORD>(size), &entries)) return;
  SplListEntry entry;
  for (std::size_t at = 0; SplEntryAt(entries, at, &entry); at = entry.end) {
  }
}

void ReadPreviewList(const std::uint8_t* data, std::size_t size) {
  static const WString folder = Utf8ToUtf16((FuzzFolder() / "").string());
  JcPageListFile list;
  if (!list.Create(folder)) return;
  {
    std::ofstream out(Utf16ToUtf8(list.Path()), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<PageListEntry> entries;
  if (list.ReadAll(&entries)) {
    for (const PageListEntry& entry : entries) JcSpoolPath(folder, entry.name);
  }
  list.Remove();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInputFile input(data, size, ".tmp");
  WalkSpoolerList(input, size);
  ReadPreviewList(data, size);
  return 0;
}
