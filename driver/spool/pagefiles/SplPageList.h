#pragma once
// The page lists of a job: the magic, then a byte stream of entries, each
// a kind byte and what follows it (a UTF-16 name and its zero for pages
// and captured replays, a u32 count for repeats, nothing for the marks).
// The spooler thread appends; the worker reads the list afresh on each
// pass, only up to the size it was told.

#include <vector>

#include "driver/spool/hook/SplJobContext.h"

constexpr BYTE kEntryPage = 0x01;
constexpr BYTE kEntryCopySet = 0x02;
constexpr BYTE kEntryReplay = 0x03;
constexpr BYTE kEntrySheetRepeat = 0x04;
constexpr BYTE kEntryCollatedRepeat = 0x05;
constexpr BYTE kEntryFrontPassEnd = 0xFD;
constexpr BYTE kEntryDocumentEnd = 0xFE;
constexpr BYTE kEntrySheetEnd = 0xFF;

// Which list an append goes to.
enum SplListSelector { kListOfOrder = 0, kPageList = 1, kBackList = 2 };

struct SplListEntry {
  BYTE kind = 0;
  WString name;        // kinds 1 and 3
  DWORD count = 0;     // kinds 4 and 5
  std::size_t begin = 0;
  std::size_t end = 0;  // the byte after the entry
};

// The list's entries: its bytes after the magic, at most `bytes` of them.
// False for a list without entries or one that cannot be read.
bool SplReadList(const SplFile& list, DWORD bytes, std::vector<BYTE>* entries);
// The entry at `at`; false when it runs past the end (a name without its
// zero, a count cut short).
bool SplEntryAt(const std::vector<BYTE>& entries, std::size_t at, SplListEntry* entry);

// Appends to a list and counts the bytes in its size.
bool SplWriteToList(SplJobContext* job, const void* data, std::size_t length, SplListSelector selector);
bool SplWriteEntry(SplJobContext* job, BYTE kind, SplListSelector selector);
bool SplWriteNamedEntry(SplJobContext* job, BYTE kind, WStringView name, SplListSelector selector);
bool SplWriteCountEntry(SplJobContext* job, BYTE kind, DWORD count, SplListSelector selector);
// The list file and size of a selector.
SplFile& SplListFile(SplJobContext* job, SplListSelector selector);
std::atomic<DWORD>& SplListSize(SplJobContext* job, SplListSelector selector);

// Copy entries of one sheet (uncollated copies) and of the whole list
// (collated copies); the job prints at least two copies.
bool SplWriteSheetCopies(SplJobContext* job, WStringView firstPagePath, SplListSelector selector);
bool SplWriteCollatedCopies(SplJobContext* job, SplListSelector selector);

// Counts the sheets already listed when the worker starts and sets
// listedSheetAdjust.
bool SplComputeSheetAdjust(SplJobContext* job);
bool SplCountListedSheets(SplJobContext* job, const SplFile& list, DWORD bytes, LONG* counter);
