/*
 * Writes and reads the entry stream of a job's page list and back list. The entry writers end in
 * SplWriteToList, which puts bytes after the counted part of the file and only then raises the
 * size. Readers take a snapshot with SplReadList and step through it with SplEntryAt, because the
 * bytes of a name can look like marks. On top of this, two functions append the entries for
 * further copies, and two more compare the sheets found in the lists with the number the job's
 * page counters lead to.
 */
#include "driver/spool/pagefiles/SplPageList.h"

#include <bit>
#include <cstring>

#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/kernelobjects/Event.h"

namespace {

// The capture name of a sheet: its first page's name with "h" before the
// extension.
bool CaptureName(WStringView pagePath, WString* name) { return SplFileNamePart(pagePath, kTempNameChars, u"h", name); }

// Counts the set bits among the lowest `lowBits` bits. Shifting a 32-bit value by 32 is undefined,
// so 32 and more take the full mask. For value 13 (binary 1101) and 3 bits the mask is 7, which
// leaves 101, so the result is 2.
DWORD CountBits(DWORD value, LONG lowBits) {
  if (lowBits <= 0) return 0;
  const DWORD mask = lowBits >= 32 ? 0xFFFFFFFFu : ((1u << lowBits) - 1);
  return static_cast<DWORD>(std::popcount(value & mask));
}

}  // namespace

bool SplReadList(const SplFile& list, DWORD bytes, std::vector<BYTE>* entries) {
  entries->clear();
  if (!list.IsOpen() || bytes == 0) return false;
  // The size check comes before the subtraction: a file no longer than the magic would make
  // `available` wrap or be zero. Files of 4 GiB and more are refused because list sizes are kept
  // in a DWORD.
  const std::uint64_t size = list.Size();
  if (size == UINT64_MAX || size <= kFileMagicSize || size >= 0x100000000ull) return false;
  const std::uint64_t available = size - kFileMagicSize;
  // A told size larger than the file is cut to what is there, so the caller may get fewer bytes
  // than it asked for and must go by the vector's size.
  entries->resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, available)));
  return list.ReadAt(kFileMagicSize, entries->data(), entries->size());
}

// A kind that has no case here is taken as a one-byte entry and still returns true, so a caller
// that cares about unknown kinds has to check for them itself. A repeat entry at offset 10 has its
// count at 11 to 14 and ends at 15.
bool SplEntryAt(const std::vector<BYTE>& entries, std::size_t at, SplListEntry* entry) {
  if (at >= entries.size()) return false;
  *entry = SplListEntry();
  entry->kind = entries[at];
  entry->begin = at;
  std::size_t next = at + 1;
  if (entry->kind == kEntryPage || entry->kind == kEntryReplay) {
    std::size_t used = 0;
    if (!SplLoadWideRun(entries.data() + next, entries.size() - next, &entry->name, &used)) return false;
    next += used;
  } else if (entry->kind == kEntrySheetRepeat || entry->kind == kEntryCollatedRepeat) {
    if (entries.size() - next < 4) return false;
    entry->count = LoadLE32(entries.data() + next);
    next += 4;
  }
  entry->end = next;
  return true;
}

// kListOfOrder means the back list for a job in reverse order and the page list otherwise.
// SplListSize resolves it in the same way; the two must stay in step, or bytes would go to one
// file and be counted for the other.
SplFile& SplListFile(SplJobContext* job, SplListSelector selector) {
  if (selector == kListOfOrder) selector = SplHas(job, kSplReverseOrder) ? kBackList : kPageList;
  return selector == kBackList ? job->backList : job->pageList;
}

std::atomic<DWORD>& SplListSize(SplJobContext* job, SplListSelector selector) {
  if (selector == kListOfOrder) selector = SplHas(job, kSplReverseOrder) ? kBackList : kPageList;
  return selector == kBackList ? job->backListSize : job->pageListSize;
}

// The write offset comes from the size before it is raised, so two threads must not append to the
// same list at once. After a failed write the size is unchanged, and the next append covers
// whatever was partly written.
bool SplWriteToList(SplJobContext* job, const void* data, std::size_t length, SplListSelector selector) {
  const SplFile& list = SplListFile(job, selector);
  std::atomic<DWORD>& size = SplListSize(job, selector);
  if (!list.IsOpen() || !list.WriteAt(kFileMagicSize + static_cast<std::uint64_t>(size.load()), data, length)) {
    return false;
  }
  // The worker reads up to the size it is told, so the bytes are on disk first.
  size.fetch_add(static_cast<DWORD>(length));
  // The event is set after the size has grown, so a woken reader finds the new entries already
  // counted.
  if (job->listGrown) SetEvent(job->listGrown);
  return true;
}

bool SplWriteEntry(SplJobContext* job, BYTE kind, SplListSelector selector) {
  return SplWriteToList(job, &kind, 1, selector);
}

bool SplWriteNamedEntry(SplJobContext* job, BYTE kind, WStringView name, SplListSelector selector) {
  std::basic_string<BYTE> bytes(1, kind);
  SplAppendWide(&bytes, name);
  return SplWriteToList(job, bytes.data(), bytes.size(), selector);
}

// Builds six bytes for one write: the kind, the little-endian count and the end-of-sheet mark.
// With a single append a reader cannot see the repeat without its mark.
bool SplWriteCountEntry(SplJobContext* job, BYTE kind, DWORD count, SplListSelector selector) {
  BYTE bytes[6] = {kind};
  StoreLE32(bytes + 1, count);
  bytes[5] = kEntrySheetEnd;
  return SplWriteToList(job, bytes, sizeof(bytes), selector);
}

bool SplWriteSheetCopies(SplJobContext* job, WStringView firstPagePath, SplListSelector selector) {
  const DWORD copies = job->copies.load();
  // The sheet itself is already listed, so it is taken off the number of copies. The value is
  // unsigned and would wrap for fewer copies than the caller must guarantee.
  DWORD further = copies - 1;
  if (SplHas(job, kSplCaptureCopies)) {
    WString name;
    if (!CaptureName(firstPagePath, &name) || !SplWriteNamedEntry(job, kEntryReplay, name, selector) ||
        !SplWriteEntry(job, kEntrySheetEnd, selector)) {
      return false;
    }
    // The replay entry stands for the second copy. With 2 copies nothing is left to repeat; with 5
    // copies a repeat of 3 follows the replay.
    if (copies == 2) return true;
    further = copies - 2;
  }
  return SplWriteCountEntry(job, kEntrySheetRepeat, further, selector);
}

// With captured copies and sheets A and B printed 3 times, the list gets a replay of A, a replay
// of B and then a collated repeat of 1. The replays are gathered in memory first, so a malformed
// list adds nothing.
bool SplWriteCollatedCopies(SplJobContext* job, SplListSelector selector) {
  const DWORD copies = job->copies.load();
  DWORD further = copies - 1;
  if (SplHas(job, kSplCaptureCopies)) {
    std::vector<BYTE> entries;
    if (!SplReadList(SplListFile(job, selector), SplListSize(job, selector).load(), &entries)) return false;
    // One replay per sheet, named after the sheet's first page.
    std::basic_string<BYTE> replays;
    std::size_t at = 0;
    while (at < entries.size()) {
      std::size_t first = at;
      while (first < entries.size() && entries[first] == kEntryCopySet) ++first;
      SplListEntry entry;
      // A replay takes its name from the page that opens the sheet, so a sheet must begin with a
      // named page once copy-set marks are skipped.
      if (!SplEntryAt(entries, first, &entry) || entry.kind != kEntryPage || entry.name.empty()) return false;
      std::size_t end = first;
      while (end < entries.size() && entries[end] != kEntrySheetEnd) {
        SplListEntry inner;
        if (!SplEntryAt(entries, end, &inner)) return false;
        end = inner.end;
      }
      // The last sheet must already have its end mark when this is called; an open sheet makes the
      // call fail.
      if (end >= entries.size()) return false;
      WString name;
      if (!CaptureName(entry.name, &name)) return false;
      replays.push_back(kEntryReplay);
      SplAppendWide(&replays, name);
      replays.push_back(kEntrySheetEnd);
      at = end + 1;
    }
    if (!SplWriteToList(job, replays.data(), replays.size(), selector)) return false;
    if (copies == 2) return true;
    further = copies - 2;
  }
  return SplWriteCountEntry(job, kEntryCollatedRepeat, further, selector);
}

bool SplCountListedSheets(SplJobContext* job, const SplFile& list, DWORD bytes, LONG* counter) {
  std::vector<BYTE> entries;
  if (!SplReadList(list, bytes, &entries)) return false;
  bool valid = true;
  std::size_t at = 0;
  while (at < entries.size()) {
    SplListEntry entry;
    if (!SplEntryAt(entries, at, &entry)) return false;
    at = entry.end;
    switch (entry.kind) {
      case kEntryPage: {
        // A nameless padding page has no header to read. The loop goes on inside the same sheet,
        // so the next named page there is the one counted.
        if (entry.name.empty()) break;
        PageFileHeader header{};
        if (!SplReadPageHeader(job, entry.name, &header)) return false;
        // The flag belongs to the job, so the watermark is taken from the first named page met,
        // and later pages and a second list leave it alone.
        if (!SplHas(job, kSplFirstHeaderSeen)) {
          SplSet(job, kSplFirstHeaderSeen);
          job->savedWatermarkFlag = LoadLE32(header.watermark);
          std::memcpy(job->savedWatermark, header.watermarkBlock, kWatermarkBlockSize);
          if (job->savedWatermarkFlag) SplCopyRemoteWatermark(job);
        }
        const DWORD mask = LoadLE32(header.printMask);
        // For a mode of zero or below, the low -mode bits of the mask are counted: mode -4 with
        // mask 11 (binary 1011) adds 3. A positive mode adds 1 for the whole sheet if the mask has
        // a bit set. The sheet's other pages are then skipped.
        const LONG mode = job->layoutMode.load();
        *counter += mode <= 0 ? static_cast<LONG>(CountBits(mask, -mode)) : (mask != 0 ? 1 : 0);
        while (at < entries.size() && entries[at] != kEntrySheetEnd) {
          SplListEntry inner;
          if (!SplEntryAt(entries, at, &inner)) return false;
          at = inner.end;
        }
        break;
      }
      case kEntryReplay:
        while (at < entries.size() && entries[at] != kEntrySheetEnd) ++at;
        break;
      case kEntryCopySet:
      case kEntrySheetRepeat:
      case kEntryCollatedRepeat:
      case kEntryFrontPassEnd:
      case kEntryDocumentEnd:
      case kEntrySheetEnd:
        break;
      default:
        // An unknown kind makes the result false, but the walk goes on and `counter` keeps
        // growing.
        valid = false;
        break;
    }
  }
  return valid;
}

bool SplComputeSheetAdjust(SplJobContext* job) {
  LONG counter = 0;
  // An empty list is passed over here because SplReadList reports zero bytes as a failure. Both
  // lists add to the same counter.
  if (job->pageListSize.load() != 0 && !SplCountListedSheets(job, job->pageList, job->pageListSize.load(), &counter)) {
    return false;
  }
  if (job->backListSize.load() != 0 && !SplCountListedSheets(job, job->backList, job->backListSize.load(), &counter)) {
    return false;
  }
  const LONG inPart = job->pagesInPart.load();
  LONG expected = 0;
  if (job->layoutMode.load() <= 0) {
    expected = inPart * static_cast<LONG>(job->tilesPerPage.load());
  } else {
    const LONG perSheet = SplHas(job, kSplBooklet) ? 2 : std::max<LONG>(static_cast<LONG>(job->pagesPerSheet.load()), 1);
    // Rounds up, so a part-filled sheet counts: 5 pages at 4 per sheet give (5 + 3) / 4 = 2. The
    // lower limit of 1 on `perSheet` keeps the division valid.
    expected = (static_cast<LONG>(job->padPages.load()) + inPart + perSheet - 1) / perSheet;
  }
  job->listedSheetAdjust = counter - expected - static_cast<LONG>(job->sheetsBefore.load());
  return true;
}
