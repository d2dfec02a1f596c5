/*
 * Arranges the pages of a finished sheet in the page list or back list and publishes the page data
 * blocks that go with them. Pages gather behind the last end-of-sheet mark of a list, and
 * SplEndSheet closes that open group: it reorders a booklet sheet, moves a back side to the back
 * list or just writes the mark, then adds uncollated copies. SplPadSheet first fills a partial
 * sheet and then ends it the same way. SplReverseBackList appends the back sides to the page list
 * in reverse sheet order. The sheet number comes from the job's page counters, so these must be up
 * to date before a sheet is ended.
 */
#include "driver/spool/pagefiles/SplSheetOrder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/gfx/ByteFields.h"
#include "driver/spool/job/SplMonitor.h"
#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

using Bytes = std::basic_string<BYTE>;

// The entries of a list from its start, with the offset after the last
// end-of-sheet mark.
struct ListTail {
  std::vector<BYTE> bytes;
  std::vector<SplListEntry> entries;  // the entries after the last 0xFF
  std::size_t start = 0;              // where they begin
};

// An empty list succeeds with an empty tail, while a damaged entry fails. The walk goes entry by
// entry because a name may contain a 0xFF byte, and each real mark discards what was gathered so
// far.
bool ReadTail(SplJobContext* job, SplListSelector selector, ListTail* tail) {
  *tail = ListTail();
  const DWORD size = SplListSize(job, selector).load();
  if (size == 0) return true;
  if (!SplReadList(SplListFile(job, selector), size, &tail->bytes)) return false;
  std::vector<SplListEntry> entries;
  for (std::size_t at = 0; at < tail->bytes.size();) {
    SplListEntry entry;
    if (!SplEntryAt(tail->bytes, at, &entry)) return false;
    at = entry.end;
    if (entry.kind == kEntrySheetEnd) {
      entries.clear();
      tail->start = at;
    } else {
      entries.push_back(entry);
    }
  }
  tail->entries = std::move(entries);
  return true;
}

// Replaces everything of a list from `start` on with `bytes`.
bool RewriteFrom(SplJobContext* job, SplListSelector selector, std::size_t start, const Bytes& bytes) {
  // Only the open tail or a whole list should be replaced, as `start` must lie on an entry
  // boundary for the list to stay readable.
  const SplFile& list = SplListFile(job, selector);
  std::atomic<DWORD>& size = SplListSize(job, selector);
  const DWORD old = size.load();
  if (!list.WriteAt(kFileMagicSize + start, bytes.data(), bytes.size())) return false;
  // A shorter tail leaves old entries behind it, which are cleared. With an old size of 60, a
  // start of 40 and 12 new bytes, the 8 bytes from 52 on become zero and the size becomes 52.
  if (start + bytes.size() < old) {
    const std::vector<BYTE> zeros(old - start - bytes.size(), 0);
    if (!list.WriteAt(kFileMagicSize + start + bytes.size(), zeros.data(), zeros.size())) return false;
  }
  // The size is set after the bytes are written, so a failed write leaves the old size standing.
  // Unlike an append, this does not set the job's event.
  size = static_cast<DWORD>(start + bytes.size());
  return true;
}

// Copies the entry in its stored form, with kind byte and name terminator, so it can be put into
// either list unchanged.
Bytes EntryBytes(const std::vector<BYTE>& list, const SplListEntry& entry) {
  return Bytes(list.begin() + static_cast<std::ptrdiff_t>(entry.begin), list.begin() + static_cast<std::ptrdiff_t>(entry.end));
}

// Goes by file size alone. A nameless page is blank, but a file whose size cannot be read counts
// as not blank.
bool IsBlankPage(const SplJobContext* job, const WString& name) {
  if (name.empty()) return true;
  WString path;
  struct stat info {};
  return SplJoinTempPath(job, name, &path) && stat(SplNativePath(path).c_str(), &info) == 0 &&
         info.st_size <= static_cast<off_t>(kBlankPageLimit);
}

// Division drops an unfinished sheet. With 1 padding page, 7 pages in the part, 4 per sheet and 3
// sheets before, the result is 8 / 4 + 3 = 5.
DWORD SheetNumberJustCompleted(const SplJobContext* job) {
  const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
  return (job->padPages.load() + static_cast<DWORD>(job->pagesInPart.load())) / perSheet + job->sheetsBefore.load();
}

SplListSelector ListOfOrder(const SplJobContext* job) { return SplHas(job, kSplReverseOrder) ? kBackList : kPageList; }

// Whether each sheet is followed by the entries of its further copies.
bool UncollatedCopies(const SplJobContext* job) {
  return !SplHas(job, kSplReverseOrder) && !SplHas(job, kSplCollate) && job->copies.load() >= 2;
}

}  // namespace

DWORD SplCurrentSheetIndex(const SplJobContext* job) { return SheetNumberJustCompleted(job); }

// The page flag is cleared only after the block has been handed over, so a set flag goes out with
// one page and later pages carry 0.
void SplPublishPageBlocks(SplJobContext* job, const WString& pagePath) {
  SplAddDeviceDataBlock(job->statusBlock, reinterpret_cast<const BYTE*>(&job->deviceData));
  SplStoreWide(job->pageData.path, kPathChars, pagePath);
  SplAddPageDataBlock(job->statusBlock, reinterpret_cast<const BYTE*>(&job->pageData));
  StoreLE32(job->pageData.flag, 0);
}

// The sheet is added to the back list with its end mark before it is cut from the page list, so a
// failed append leaves the page list as it was. Afterwards the page list ends right behind the
// previous sheet's mark.
int SplMoveSheetToBackList(SplJobContext* job) {
  ListTail tail;
  if (!ReadTail(job, kPageList, &tail) || tail.bytes.empty()) return 0;
  Bytes moved(tail.bytes.begin() + static_cast<std::ptrdiff_t>(tail.start), tail.bytes.end());
  moved.push_back(kEntrySheetEnd);
  if (!SplWriteToList(job, moved.data(), moved.size(), kBackList)) return 0;
  return RewriteFrom(job, kPageList, tail.start, Bytes()) ? 1 : 0;
}

// Slots 0 to 3 are the places of a booklet sheet's pages: 0 and 1 on the outer side, 2 and 3 on
// the inner. Adding 900 updates the page's header in the same way but publishes no block. A
// nameless page has no header to change and is published with an empty path.
int SplSetPageSlot(SplJobContext* job, WStringView pageName, DWORD slot) {
  WString path;
  if (!pageName.empty() && !SplJoinTempPath(job, pageName, &path)) return 0;
  SplStoreWide(job->pageData.path, kPathChars, path);
  const DWORD position = slot < 900 ? slot : slot - 900;
  if (position != 0 && !path.empty()) {
    SplFile file;
    PageFileHeader header{};
    if (!SplFile::OpenExisting(path, true, &file) || !file.ReadAt(0, &header, sizeof(header))) return 0;
    // Pages of the inner side get the next sheet number, and the second page of either side gets
    // the back-side shift, so slot 3 changes both. The number is raised from its stored value, so
    // a page must pass here only once.
    if (position == 2 || position == 3) StoreLE32(header.sheetNumber, LoadLE32(header.sheetNumber) + 1);
    if (position % 2 == 1) StoreLE32(header.backSideShift, static_cast<DWORD>(static_cast<LONG>(job->backSideValue)));
    if (!file.WriteAt(0, &header, sizeof(header))) return 0;
  }
  if (slot < 900) SplAddPageDataBlock(job->statusBlock, reinterpret_cast<const BYTE*>(&job->pageData));
  return 1;
}

// Takes the last four pages of the open sheet and pairs them as outer and inner side. In the first
// order pages 1, 2, 3, 4 become outer 1, 4 and inner 3, 2; in the other they become outer 4, 1 and
// inner 2, 3. The pair that stays last in the list has no end mark yet; SplEndSheet writes it.
int SplOrderBookletSheet(SplJobContext* job) {
  const SplListSelector selector = ListOfOrder(job);
  ListTail tail;
  if (!ReadTail(job, selector, &tail)) return 0;
  std::vector<SplListEntry> pages;
  bool copySet = false;
  for (const SplListEntry& entry : tail.entries) {
    if (entry.kind == kEntryPage) pages.push_back(entry);
    if (entry.kind == kEntryCopySet) copySet = true;
  }
  if (pages.size() < 4) return 0;
  const SplListEntry* p = &pages[pages.size() - 4];
  const bool orderA = job->bookletOrder == 2 || (job->bookletOrder == 0 && job->backSideParity == 0) ||
                      (job->bookletOrder == 1 && job->backSideParity == 1);
  const SplListEntry outer[2] = {orderA ? p[0] : p[3], orderA ? p[3] : p[0]};
  const SplListEntry inner[2] = {orderA ? p[2] : p[1], orderA ? p[1] : p[2]};
  const auto pair = [&](const SplListEntry (&two)[2]) { return EntryBytes(tail.bytes, two[0]) + EntryBytes(tail.bytes, two[1]); };
  // What stays in front of the group (a copy-set start) stays there.
  const std::size_t groupStart = p[0].begin;
  Bytes front(tail.bytes.begin() + static_cast<std::ptrdiff_t>(tail.start),
              tail.bytes.begin() + static_cast<std::ptrdiff_t>(groupStart));
  // When the printer turns the paper, both sides stay in one list, outer first. Otherwise one side
  // goes to the back list, and kSpl2BackListOdd decides whether that is the outer one.
  const bool printerSide = SplHas2(job, kSpl2PrinterTwoSided);
  const bool outerBack = !printerSide && SplHas2(job, kSpl2BackListOdd);
  if (printerSide) {
    front += pair(outer);
    front.push_back(kEntrySheetEnd);
    front += pair(inner);
  } else {
    const SplListEntry(&frontPair)[2] = outerBack ? inner : outer;
    const SplListEntry(&backPair)[2] = outerBack ? outer : inner;
    front += pair(frontPair);
    Bytes back;
    // The back list needs its own copy-set mark, because the one in front of the group stays with
    // the front side.
    if (copySet) back.push_back(kEntryCopySet);
    back += pair(backPair);
    back.push_back(kEntrySheetEnd);
    if (!SplWriteToList(job, back.data(), back.size(), kBackList)) return 0;
    // Further copies print the back side as often as the front; each side's
    // captured printer data is named after the page it now begins with.
    if (UncollatedCopies(job) && !SplWriteSheetCopies(job, backPair[0].name, kBackList)) return 0;
    // SplEndSheet names the front side's copies after this page, so it has to be set before this
    // function returns.
    job->sheetFirstPage = frontPair[0].name;
  }
  if (!RewriteFrom(job, selector, tail.start, front)) return 0;
  SplAddDeviceDataBlock(job->statusBlock, reinterpret_cast<const BYTE*>(&job->deviceData));
  // If both inner pages are blank on a printer that turns the paper itself, their headers are
  // still updated, but only the two outer pages are published.
  const bool blankInner = printerSide && IsBlankPage(job, p[1].name) && IsBlankPage(job, p[2].name);
  if (!SplSetPageSlot(job, outer[0].name, 0)) return 0;
  StoreLE32(job->pageData.flag, 0);
  if (!SplSetPageSlot(job, outer[1].name, 1)) return 0;
  if (blankInner) {
    if (!SplSetPageSlot(job, p[2].name, 902) || !SplSetPageSlot(job, p[1].name, 903)) return 0;
  } else if (!SplSetPageSlot(job, inner[0].name, 2) || !SplSetPageSlot(job, inner[1].name, 3)) {
    return 0;
  }
  return 1;
}

// Expects the sheet's pages to be listed and counted already. A return of 0 can leave the lists
// partly changed, so the caller cannot simply call again.
int SplEndSheet(SplJobContext* job) {
  const SplListSelector order = ListOfOrder(job);
  SplListSelector sheetList = order;
  if (SplHas(job, kSplBooklet)) {
    // One side of each pair goes to the back list: even sheet numbers normally, odd ones when
    // kSpl2BackListOdd is set. The move writes the end mark itself, so none is added here.
    if (!SplOrderBookletSheet(job) || !SplWriteEntry(job, kEntrySheetEnd, order)) return 0;
  } else if (SplHas(job, kSplTwoSided) && !SplHas2(job, kSpl2PrinterTwoSided) &&
             (SheetNumberJustCompleted(job) % 2 == 1) == SplHas2(job, kSpl2BackListOdd)) {
    if (!SplMoveSheetToBackList(job)) return 0;
    sheetList = kBackList;
  } else if (!SplWriteEntry(job, kEntrySheetEnd, order)) {
    return 0;
  }
  // Uncollated copies follow the sheet in the list it went to.
  if (UncollatedCopies(job) && !SplWriteSheetCopies(job, job->sheetFirstPage, sheetList)) {
    return 0;
  }
  SplUpdatePageProgress(job);
  return 1;
}

// A sheet that is already full returns at once, so no second end mark is written. With 4 pages per
// sheet and 5 pages in the part, 3 padding pages are added before the sheet is ended.
int SplPadSheet(SplJobContext* job) {
  const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
  if ((static_cast<DWORD>(job->pagesInPart.load()) + job->padPages.load()) % perSheet == 0) return 1;
  const SplListSelector order = ListOfOrder(job);
  while ((static_cast<DWORD>(job->pagesInPart.load()) + job->padPages.load()) % perSheet != 0) {
    if (SplHas(job, kSplTwoSided) && SplHas(job, kSplBooklet)) {
      SplFile blank;
      WString path;
      WString name;
      // Booklet padding is a real file holding just the header template, so it has a name and a
      // header that SplSetPageSlot can update when the sheet is ordered.
      if (!SplCreateTempFile(job, &path, &blank, false) || !blank.WriteAt(0, &job->pageHeader, kPageHeaderSize) ||
          !SplFileNamePart(path, kTempNameChars, u"", &name) || !SplWriteNamedEntry(job, kEntryPage, name, order)) {
        return 0;
      }
    } else {
      if (!SplWriteNamedEntry(job, kEntryPage, u"", order)) return 0;
      // The padding page is published with an empty path, except when the printer prints both
      // sides and the current page file holds no drawing.
      if (!(SplHas2(job, kSpl2PrinterTwoSided) && job->pageFileSize <= kBlankPageLimit)) {
        SplStoreWide(job->pageData.path, kPathChars, u"");
        SplAddPageDataBlock(job->statusBlock, reinterpret_cast<const BYTE*>(&job->pageData));
      }
    }
    // Counting the page here ends the loop and also gives SplEndSheet the right sheet number.
    job->padPages += 1;
  }
  return SplEndSheet(job);
}

// Turns back sides A, B, C into C, B, A; the entries within a sheet keep their order. An empty
// back list returns 0. The back list keeps its entries after they have been appended to the page
// list.
int SplReverseBackList(SplJobContext* job) {
  std::vector<BYTE> bytes;
  if (!SplReadList(job->backList, job->backListSize.load(), &bytes)) return 0;
  std::vector<Bytes> sheets;
  Bytes current;
  for (std::size_t at = 0; at < bytes.size();) {
    SplListEntry entry;
    if (!SplEntryAt(bytes, at, &entry)) return 0;
    current += EntryBytes(bytes, entry);
    at = entry.end;
    if (entry.kind == kEntrySheetEnd) {
      sheets.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) sheets.push_back(current);
  Bytes reversed;
  for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet) reversed += *sheet;
  if (!RewriteFrom(job, kBackList, 0, reversed)) return 0;
  // Collated copies are added after the reversal, so their entries follow the sheets in final
  // order.
  if (SplHas(job, kSplCollate) && job->copies.load() > 1 && !SplWriteCollatedCopies(job, kBackList)) return 0;
  // The list is read again because the copy entries have made it longer; the bytes read before
  // lack them and are in the old order.
  if (!SplReadList(job->backList, job->backListSize.load(), &bytes)) return 0;
  return SplWriteToList(job, bytes.data(), bytes.size(), kPageList) ? 1 : 0;
}

// Answers 1 only when the job has filled exactly two sides so far and the first pages of the back
// list, up to four, are blank. Any doubt, such as an unreadable list, gives 0.
int SplBackSidesBlank(SplJobContext* job) {
  const DWORD perSheet = std::max<DWORD>(job->pagesPerSheet.load(), 1);
  // A booklet sheet's pages are split over two sides, so 4 per sheet means 2 per side, and 4 pages
  // make two sides. Otherwise each group of `perSheet` pages is a side.
  const DWORD sides = SplHas(job, kSplBooklet) ? std::max<DWORD>(perSheet / 2, 1) : perSheet;
  if ((job->padPages.load() + job->pagesEnded.load()) / sides != 2 || job->backListSize.load() == 0) return 0;
  std::vector<BYTE> bytes;
  if (!SplReadList(job->backList, job->backListSize.load(), &bytes)) return 0;
  int pages = 0;
  for (std::size_t at = 0; at < bytes.size() && pages < 4;) {
    SplListEntry entry;
    if (!SplEntryAt(bytes, at, &entry)) return 0;
    at = entry.end;
    if (entry.kind != kEntryPage) continue;
    if (entry.name.empty()) {
      // A nameless page counts as blank only behind a page that has a file.
      if (pages == 0) return 0;
    } else if (!IsBlankPage(job, entry.name)) {
      return 0;
    }
    ++pages;
  }
  return pages > 0 ? 1 : 0;
}

// Returns 1 when a setting compared here differs. The separate `noBlankPage` answer is 1 when the
// same paper is merely turned, for example from 2100 by 2970 to 2970 by 2100.
int SplCompareSettings(SplJobContext* job, const BYTE* newSettings, int* noBlankPage) {
  const CByteFields now(job->jobSettings);
  const CByteFields next(const_cast<BYTE*>(newSettings));
  const auto layoutValue = [](const CByteFields& s) -> LONG {
    // N-up takes precedence over poster, so the poster code does not matter while the N-up flag is
    // set.
    if (s.U16(sb::kLayoutFlags) & kSplLayoutNup) return s.U16(sb::kNupKind);
    if (s.U32(sb::kSheetFlags) & kSplSheetPoster) return s.I16(sb::kPosterCode);
    return 0;
  };
  *noBlankPage = 0;
  if ((now.U16(sb::kOrientation) != next.U16(sb::kOrientation) && now.U16(sb::kPaperWord) == next.U16(sb::kPaperWord)) ||
      (next.U16(sb::kPaperWord) == 256 && next.U32(sb::kSheetWidth) == now.U32(sb::kSheetHeight) &&
       next.U32(sb::kSheetHeight) == now.U32(sb::kSheetWidth))) {
    *noBlankPage = 1;
  }
  const bool layout = layoutValue(now) != layoutValue(next);
  // The flag is only ever set here; a later comparison without a layout change leaves it standing.
  if (layout) SplSet(job, kSplLayoutChanged);
  return layout || now.U16(sb::kOrientation) != next.U16(sb::kOrientation) ||
                 now.U16(sb::kPaperWord) != next.U16(sb::kPaperWord) ||
                 now.U16(sb::kColorMode) != next.U16(sb::kColorMode) ||
                 now.U32(sb::kSheetWidth) != next.U32(sb::kSheetWidth) ||
                 now.U32(sb::kSheetHeight) != next.U32(sb::kSheetHeight) ||
                 now.U16(sb::kResolutionX) != next.U16(sb::kResolutionX) ||
                 now.U16(sb::kResolutionY) != next.U16(sb::kResolutionY)
             ? 1
             : 0;
}
