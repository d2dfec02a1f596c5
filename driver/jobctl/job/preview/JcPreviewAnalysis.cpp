// The preview handle, the analysis of spooled pages into its page list,
// the poster tiles' print marks, the watermark of the listed pages, and the
// lock-free cancel and progress of a render.

#include <algorithm>
#include <cstring>
#include <new>

#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/correction/JcPhotoCorrector.h"
#include "driver/jobctl/job/preview/JcPreview.h"
#include "driver/jobctl/job/flow/JcPrintableArea.h"
#include "driver/jobctl/job/decorations/JcSheetDecorations.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/preview/JcpHandle.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "platform/base/runtime/Heap.h"
#include "platform/print/DevMode.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

constexpr std::size_t kJobFileSettingsAt = 32;
constexpr std::size_t kJobFileDevModeAt = 2428;
// The longest DEVMODE that ReadJob accepts from a job file.
constexpr DWORD kDevModeBytes = 1016;
constexpr std::size_t kJobDataBytes = 576;

// The driver UI's exports as it declares them (they only read the DEVMODE
// and the name).
using GetJobDataEx2Fn = BOOL (*)(DEVMODEW* devMode, BYTE* record, LPWSTR printer);
using GetJobDataExFn = BOOL (*)(DEVMODEW* devMode, BYTE* record);
using GetJobDataFn = BOOL (*)(DEVMODEW* devMode, BYTE* record);

// HEAP_NO_SERIALIZE leaves out the heap's own locking, so two threads must not use one of these
// heaps at the same time; each duplicate handle gets its own pair. When one creation fails the
// other heap stays in the job, and the caller's cleanup destroys it.
bool MakeHeaps(JcJobContext* job) {
  job->pageContextHeap = HeapCreate(HEAP_NO_SERIALIZE, 656, 0);
  job->cacheHeap = HeapCreate(HEAP_NO_SERIALIZE, 4088, 0);
  return job->pageContextHeap && job->cacheHeap;
}

// Gives back what a handle's context holds of its own.
void ReleaseContext(JcpHandle* handle) {
  // JcpInit can fail before the job exists, so a null job is accepted. Each pointer is cleared
  // once its object is released.
  JcJobContext* job = handle->job;
  if (!job) return;
  if (job->outputModule) JcFreePreviewModule(job);
  for (JcPageContext*& page : job->pageSlots) {
    if (!page) continue;
    page->pageFlags |= kPageSharedList;
    JcReleasePageContext(page);
    JcPageHeapFree(page);
    page = nullptr;
  }
  for (JcObjectList*& list : handle->cachedLists) {
    if (!list) continue;
    JcObjectListDestroy(list);
    delete list;
    list = nullptr;
  }
  for (JcPageChain*& chain : job->chainCells) {
    if (chain) JcDestroyPageChain(chain, 1);
    chain = nullptr;
  }
  JcGlyphTableDestroy(job->resourceTable);
  job->resourceTable = nullptr;
  // The heaps go last: HeapDestroy drops whatever blocks they still hold, so objects that live in
  // them must be released before.
  for (HANDLE* heap : {&job->pageContextHeap, &job->pageHeap, &job->cacheHeap}) {
    if (*heap) HeapDestroy(*heap);
    *heap = nullptr;
  }
}

// The name and extension of a path, and its folder with the separator.
void SplitPath(const WString& path, WString* folder, WString* name) {
  // The separator stays with the folder because JcSpoolPath adds none: "/spool/a.prn" gives
  // "/spool/" and "a.prn". A path without a slash gives an empty folder.
  const std::size_t slash = path.find_last_of(u'/');
  *folder = slash == WString::npos ? WString() : path.substr(0, slash + 1);
  *name = slash == WString::npos ? path : path.substr(slash + 1);
}

// The field needs no terminator when it is full: reading ends at the first zero or after `chars`
// characters.
WString HeaderName(const BYTE* at, std::size_t chars) {
  WString name;
  for (std::size_t i = 0; i < chars; ++i) {
    const auto c = static_cast<WCHAR>(LoadLE16(at + 2 * i));
    if (c == u'\0') break;
    name.push_back(c);
  }
  return name;
}

// The margins of the job's paper from the driver UI.
void ReadMargins(JcpHandle* handle) {
  JcJobContext* job = handle->job;
  // A missing library, a missing export or a refused call is no error for the analysis; the
  // margins then keep the values they had.
  HMODULE ui = LoadLibraryW(handle->uiLibraryPath);
  if (!ui) return;
  BYTE record[kJobDataBytes] = {};
  StoreLE32(record, 1);
  auto ex2 = reinterpret_cast<GetJobDataEx2Fn>(GetProcAddress(ui, "DRVUIGetJobDataEx2"));
  auto ex = reinterpret_cast<GetJobDataExFn>(GetProcAddress(ui, "DRVUIGetJobDataEx"));
  auto* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(handle->shared->devMode));
  // The newest export found is used, Ex2 before Ex before the plain one. Ex2 and Ex share one
  // record layout and differ in the printer name that only Ex2 receives.
  if (ex2 || ex) {
    std::memcpy(record + 20, job->settings + jcs::kDataFilePath, 520);
    const BOOL answered =
        ex2 ? ex2(dm, record, reinterpret_cast<LPWSTR>(const_cast<BYTE*>(job->settings + jcs::kPrinterName)))
            : ex(dm, record);
    if (answered) {
      // Each margin is the sum of two values of the answer, so 100 at byte 4 and 20 at byte 544
      // give 120 for the first margin.
      for (int i = 0; i < 4; ++i) {
        handle->margins[i] = static_cast<LONG>(LoadLE32(record + 4 + 4 * i)) +
                             static_cast<LONG>(LoadLE32(record + 544 + 4 * i));
      }
      handle->paperLength = static_cast<LONG>(LoadLE32(record + 540));
    }
  } else if (auto plain = reinterpret_cast<GetJobDataFn>(GetProcAddress(ui, "DRVUIGetJobData"))) {
    // The plain export has a shorter record: the path starts at byte 16 and the four margins at
    // byte 0. It yields no second set of margins and no paper length, so paperLength is left
    // alone.
    std::memcpy(record + 16, job->settings + jcs::kDataFilePath, 520);
    if (plain(dm, record)) {
      for (int i = 0; i < 4; ++i) handle->margins[i] = static_cast<LONG>(LoadLE32(record + 4 * i));
    }
  }
  FreeLibrary(ui);
}

// Step 3 of the analysis: the job's settings from its job file, the paper
// margins, and the sheet turned as the layout asks.
bool ReadJob(JcpHandle* handle, const BYTE* header) {
  JcJobContext* job = handle->job;
  JcSpoolFile jobFile;
  // The job file's name comes from the page header. JcSpoolPath turns an empty name or one with a
  // separator into an empty path, and Open then fails, so the job file has to lie in the spool
  // folder itself.
  if (!jobFile.Open(JcSpoolPath(handle->spoolFolder, HeaderName(header + offsetof(PageFileHeader, jobFile), 31))) ||
      jobFile.Size() < kJobFileDevModeAt) {
    return false;
  }
  const DWORD devModeBytes = LoadLE32(header + offsetof(PageFileHeader, privateLength));
  // Both limits are checked before the copy: one protects the shared buffer, the other the end of
  // the mapping. A DEVMODE of 1016 bytes needs a job file of at least 3444 bytes.
  if (devModeBytes > kDevModeBytes || kJobFileDevModeAt + devModeBytes > jobFile.Size()) return false;
  std::memcpy(job->settings, jobFile.Data() + kJobFileSettingsAt, kJcSettingsBlockSize);
  std::memcpy(handle->shared->devMode, jobFile.Data() + kJobFileDevModeAt, devModeBytes);
  handle->shared->devModeBytes = devModeBytes;
  job->devMode = devModeBytes ? handle->shared->devMode : nullptr;
  // Must follow the copies above, since it hands the DEVMODE and the settings' data file path to
  // the driver UI.
  ReadMargins(handle);
  const CByteFields s = JcSettings(job);
  // A value other than 0 in pagesPerSheet also tells JcpAnalyzePage that the job has been read, so
  // it is set only after the last check that can fail.
  switch (s.U16(jcs::kNupKind)) {
    case 1: case 2: handle->pagesPerSheet = 2; break;
    case 3: handle->pagesPerSheet = 4; break;
    default: handle->pagesPerSheet = 1; break;
  }
  job->tileCount = JcTileCountOfPosterKind(s.I16(jcs::kPosterKind));
  auto swapSheet = [&] {
    const DWORD w = s.U32(jcs::kSheetWidth);
    s.SetU32(jcs::kSheetWidth, s.U32(jcs::kSheetHeight));
    s.SetU32(jcs::kSheetHeight, w);
  };
  // Only the orientations 1 and 2 are exchanged; another value stays as it is.
  auto toggle = [&] {
    const SHORT o = s.I16(jcs::kOrientation);
    if (o == 1 || o == 2) s.SetU16(jcs::kOrientation, o == 1 ? 2 : 1);
  };
  if (handle->pagesPerSheet == 2) swapSheet();
  // Saved before the toggles below, so the N-up and swap flags change the setting but not this
  // copy. Only the two-tile branch changes it again.
  handle->savedOrientation = s.I16(jcs::kOrientation);
  const WORD layout = s.U16(jcs::kLayoutFlags);
  if ((layout & kLayoutNup) && s.U16(jcs::kNupKind) != 3) toggle();
  if (job->tileCount == 2) {
    LONG* m = handle->margins;
    const bool area = s.U32(jcs::kSheetFlags) & kSheetArea;
    // Printing turns the sheet by its orientation; here the orientation
    // turns with it only for an area of the paper.
    job->sheetTurned = !area;
    if (handle->savedOrientation == 1) {
      handle->savedOrientation = 2;
      if (area) s.SetU16(jcs::kOrientation, 2);
      // The margins move round by one place with the sheet: {10, 20, 30, 40} becomes {20, 30, 40,
      // 10}, and the swap flag then makes it {40, 30, 20, 10}.
      const LONG turned[4] = {m[1], m[2], m[3], m[0]};
      std::copy(turned, turned + 4, m);
      if (layout & kLayoutSwapOrientation) std::swap(m[0], m[2]);
    } else if (handle->savedOrientation == 2) {
      handle->savedOrientation = 1;
      if (area) s.SetU16(jcs::kOrientation, 1);
      // The turn goes the other way here: {10, 20, 30, 40} becomes {40, 10, 20, 30}.
      const LONG turned[4] = {m[3], m[0], m[1], m[2]};
      std::copy(turned, turned + 4, m);
    }
    // For a job that is both two-up and two tiles this is the second swap, which restores the
    // width and height read from the job file.
    swapSheet();
  }
  if (layout & kLayoutSwapOrientation) toggle();
  return true;
}

// Opens each listed page file of `sheet` in turn; false when the list or a
// file cannot be had.
template <class Fn>
bool ForEachFileOfSheet(JcpHandle* handle, DWORD sheet, Fn fn) {
  // The caller holds the list lock. Each file is locked and mapped only while `fn` runs on it, and
  // `fn` may write through the pointer. Entries without a name are passed over, so a sheet with
  // blank pages only succeeds without a call. A failure stops the walk, but files already handled
  // keep their changes.
  std::vector<PageListEntry> entries;
  if (!handle->shared->list.ReadAll(&entries)) return false;
  for (const PageListEntry& e : entries) {
    if (e.sheet != sheet || e.name.empty()) continue;
    JcSpoolFile file;
    if (!file.Open(JcSpoolPath(handle->spoolFolder, e.name)) || file.Size() < kPageFileHeaderSize) return false;
    fn(file.Data());
  }
  return true;
}

// Moves the page numbers in the files from `sheet` onward up by one when a sheet is switched on
// and down by one when it is switched off. The sheet numbers in the list stay as they are, so
// callers can go on using them to find entries.
bool RenumberPages(JcpHandle* handle, DWORD sheet, bool on) {
  std::vector<PageListEntry> entries;
  if (!handle->shared->list.ReadAll(&entries)) return false;
  const LONG gutter = JcSettings(handle->job).I16(jcs::kGutterWidth);
  std::vector<WString> done;
  for (const PageListEntry& e : entries) {
    // A poster's page is listed once per tile; it is renumbered once.
    if (e.sheet < sheet || e.name.empty() || std::find(done.begin(), done.end(), e.name) != done.end()) continue;
    done.push_back(e.name);
    JcSpoolFile file;
    if (!file.Open(JcSpoolPath(handle->spoolFolder, e.name)) || file.Size() < kPageFileHeaderSize) continue;
    BYTE* header = file.Data();
    // Adding the DWORD form of -1 wraps round and so subtracts one.
    const DWORD number = LoadLE32(header + offsetof(PageFileHeader, sheetNumber)) + (on ? 1 : static_cast<DWORD>(-1));
    StoreLE32(header + offsetof(PageFileHeader, sheetNumber), number);
    // The back-side shift depends on whether the number is odd, so it has to follow each change:
    // going from 6 to 5 replaces 0 by the gutter width.
    StoreLE32(header + offsetof(PageFileHeader, backSideShift), (number & 1) ? static_cast<DWORD>(gutter) : 0);
  }
  return true;
}

}  // namespace

JcpHandle* JcpInit(const BYTE* record, HMODULE engineResources) {
  // Undoes a partly built handle. It relies on the locks being initialised right after the object
  // that holds them is allocated, so a handle or shared block that exists has locks to delete. It
  // also frees `engineResources`, which the handle owns even when nothing else was built.
  auto fail = [&](JcpHandle* handle) -> JcpHandle* {
    if (handle) {
      ReleaseContext(handle);
      delete handle->job;
      if (handle->shared) {
        DeleteCriticalSection(&handle->shared->listLock);
        DeleteCriticalSection(&handle->shared->geometryLock);
        delete handle->shared;
      }
      DeleteCriticalSection(&handle->renderLock);
      delete handle;
    }
    if (engineResources) FreeLibrary(engineResources);
    return nullptr;
  };
  if (!record) return fail(nullptr);
  auto* handle = new (std::nothrow) JcpHandle;
  if (!handle) return fail(nullptr);
  InitializeCriticalSection(&handle->renderLock);
  handle->shared = new (std::nothrow) JcpShared;
  if (!handle->shared) return fail(handle);
  InitializeCriticalSection(&handle->shared->listLock);
  InitializeCriticalSection(&handle->shared->geometryLock);
  // The path is measured before it is copied: without a zero among its 260 characters the call
  // fails, so at most 259 are taken.
  std::size_t length = 0;
  while (length < 260 && LoadLE16(record + kJcpUiPathOffset + 2 * length) != 0) ++length;
  if (length >= 260) return fail(handle);
  for (std::size_t i = 0; i < length; ++i) {
    handle->uiLibraryPath[i] = static_cast<WCHAR>(LoadLE16(record + kJcpUiPathOffset + 2 * i));
  }
  handle->job = new (std::nothrow) JcJobContext{};
  if (!handle->job || !MakeHeaps(handle->job)) return fail(handle);
  handle->job->renderModeIndex = -1;
  // Holds until ReadJob learns the poster kind.
  handle->job->tileCount = 1;
  // From here the job keeps the module, and JcpFree of the original handle frees it.
  handle->job->correctionResourceModule = engineResources;
  handle->job->decorations = &JcSheetDecorations();
  handle->job->correctorFactory = &JcCreatePhotoCorrector;
  return handle;
}

void JcpFree(JcpHandle* handle) {
  if (!handle) return;
  // A duplicate borrows the modules, the page list and the shared block, so only the original
  // gives them back. Duplicates therefore have to be freed before the original.
  const bool duplicate = handle->handleFlags & kJcpDuplicate;
  ReleaseContext(handle);
  if (JcJobContext* job = handle->job) {
    if (!duplicate) {
      if (job->correctionResourceModule) FreeLibrary(job->correctionResourceModule);
      if (job->previewImagingModule) FreeLibrary(job->previewImagingModule);
    }
    delete job;
  }
  if (!duplicate && handle->shared) {
    // Deletes the temporary page list file as well; the destructor alone would only close it.
    handle->shared->list.Remove();
    DeleteCriticalSection(&handle->shared->listLock);
    DeleteCriticalSection(&handle->shared->geometryLock);
    delete handle->shared;
  }
  DeleteCriticalSection(&handle->renderLock);
  delete handle;
}

// Makes a second handle on the same page list and locks, with its own render lock, heaps and
// caches. The analysis state is copied as it stands now, so pages analysed later through one
// handle do not change the counters of the other.
LONG JcpDuplicateHandle(JcpHandle* handle, JcpHandle** copy) {
  if (copy) *copy = nullptr;
  if (!handle || !handle->job || !copy) return 0;
  auto* twin = new (std::nothrow) JcpHandle;
  if (!twin) return 0;
  InitializeCriticalSection(&twin->renderLock);
  std::memcpy(twin->overlayBlock, handle->overlayBlock, sizeof(twin->overlayBlock));
  twin->shared = handle->shared;
  twin->spoolFolder = handle->spoolFolder;
  // Set before the first step that can end in JcpFree, which would otherwise delete the original's
  // shared block.
  twin->handleFlags = handle->handleFlags | kJcpDuplicate;
  twin->pagesPending = handle->pagesPending;
  twin->lastSheetNumber = handle->lastSheetNumber;
  twin->pagesPerSheet = handle->pagesPerSheet;
  twin->savedOrientation = handle->savedOrientation;
  std::memcpy(twin->uiLibraryPath, handle->uiLibraryPath, sizeof(twin->uiLibraryPath));
  std::copy(handle->margins, handle->margins + 4, twin->margins);
  twin->paperLength = handle->paperLength;
  twin->offsetsFetched = handle->offsetsFetched;
  twin->job = new (std::nothrow) JcJobContext(*handle->job);
  if (!twin->job) {
    DeleteCriticalSection(&twin->renderLock);
    delete twin;
    return 0;
  }
  JcJobContext* job = twin->job;
  // The copied context still points at objects of the original. These pointers are cleared before
  // MakeHeaps, because a failure there runs JcpFree on the twin and would release them under the
  // original.
  job->pageContextHeap = job->pageHeap = job->cacheHeap = nullptr;
  job->outputModule = nullptr;
  job->resourceTable = nullptr;
  std::fill(std::begin(job->pageSlots), std::end(job->pageSlots), nullptr);
  std::fill(std::begin(job->chainCells), std::end(job->chainCells), nullptr);
  if (!MakeHeaps(job)) {
    JcpFree(twin);
    return 0;
  }
  *copy = twin;
  return 1;
}

// Returns 0 for a failure as well as for a page that leaves its sheet incomplete. An empty path
// lists a blank page under the last sheet number, while a null path lists nothing and only counts
// one more page towards the sheet.
DWORD JcpAnalyzePage(JcpHandle* handle, LPCWSTR path) {
  if (!handle || !handle->job) return 0;
  JcLock lock(&handle->shared->listLock);
  JcJobContext* job = handle->job;
  if (path) {
    PageListEntry entry;
    if (path[0] != u'\0') {
      WString folder, name;
      SplitPath(path, &folder, &name);
      JcSpoolFile page;
      if (!page.Open(Utf16ToUtf8(path)) || page.Size() < kPageFileHeaderSize) return 0;
      const BYTE* header = page.Data();
      // The first page fixes the spool folder for the whole handle. This comes before ReadJob,
      // which looks for the job file in that folder.
      if (!(handle->handleFlags & kJcpFirstPage)) {
        handle->spoolFolder = folder;
        std::memcpy(handle->overlayBlock, header + offsetof(PageFileHeader, watermark) + 4, kJcpOverlayBytes);
        handle->handleFlags |= kJcpFirstPage;
      }
      // When the job cannot be read, pagesPerSheet stays 0 and the next page tries again.
      if (handle->pagesPerSheet == 0 && !ReadJob(handle, header)) return 0;
      // Under the binding layout, a file that ends right after its header has no records and
      // counts as blank.
      entry.blank = (JcSettings(job).U16(jcs::kLayoutFlags) & kLayoutBinding) && page.Size() == kPageFileHeaderSize;
      handle->lastSheetNumber = LoadLE32(header + offsetof(PageFileHeader, sheetNumber));
      entry.name = name;
    } else {
      entry.blank = 1;
    }
    entry.sheet = handle->lastSheetNumber;
    // Append would refuse such a name too; the check here comes before the list file is created.
    if (entry.name.size() >= kPageListNameChars) return 0;
    if (!handle->shared->list.IsOpen() && !handle->shared->list.Create(handle->spoolFolder)) return 0;
    // A page of sheet 7 with four tiles is listed as sheets 7, 8, 9 and 10.
    if (!handle->shared->list.Append(entry, std::max<DWORD>(job->tileCount, 1))) return 0;
  }
  if (handle->pagesPerSheet == 0) return 0;
  // The offsets change the job's settings, so they are applied once per handle; a duplicate takes
  // over the mark together with the settings.
  if ((handle->handleFlags & kJcpFirstPage) && !handle->offsetsFetched) {
    handle->offsetsFetched = true;
    if (JcWantsPrintableOffsets(job)) JcApplyPrintableOffsets(job, handle->savedOrientation);
  }
  // With four pages per sheet the first three calls return 0, and the fourth returns the sheet
  // number of the latest page and starts the count again.
  handle->pagesPending += 1;
  if (handle->pagesPending % handle->pagesPerSheet != 0) return 0;
  handle->pagesPending = 0;
  return handle->lastSheetNumber;
}

// Counts how many entries with the same name follow the sheet's first entry. With four tiles
// listed as sheets 7 to 10, sheet 8 has two followers, so its index is 4 - 1 - 2 = 1. It takes no
// lock; the callers here hold the list lock.
DWORD JcpTileIndexOfSheet(JcpHandle* handle, DWORD sheet) {
  const DWORD tiles = std::max<DWORD>(handle->job->tileCount, 1);
  std::vector<PageListEntry> entries;
  handle->shared->list.ReadAll(&entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].sheet != sheet) continue;
    DWORD following = 0;
    // Stopping at tiles - 1 followers keeps the unsigned subtraction below from wrapping.
    for (std::size_t j = i + 1; j < entries.size() && following < tiles - 1 && entries[j].name == entries[i].name; ++j) {
      ++following;
    }
    return tiles - 1 - following;
  }
  // Also reached when the list cannot be read, because ReadAll leaves `entries` empty then.
  return tiles - 1;
}

LONG JcpSheetPageParity(JcpHandle* handle, DWORD sheet, DWORD* number) {
  *number = 0;
  // Every entry of the sheet is visited and the last one decides: page number 7 gives 1, 6 gives
  // 0. A last entry that is blank or unreadable gives -1, although `number` may still hold the
  // value of an earlier one.
  LONG parity = -1;
  std::vector<PageListEntry> entries;
  if (!handle->shared->list.ReadAll(&entries)) return -1;
  for (const PageListEntry& e : entries) {
    if (e.sheet != sheet) continue;
    JcSpoolFile file;
    if (e.name.empty() || !file.Open(JcSpoolPath(handle->spoolFolder, e.name)) || file.Size() < kPageFileHeaderSize) {
      parity = -1;
      continue;
    }
    *number = LoadLE32(file.Data() + offsetof(PageFileHeader, sheetNumber));
    parity = static_cast<LONG>(*number & 1);
  }
  return parity;
}

LONG JcpGetPagePrint(JcpHandle* handle, DWORD sheet, LONG* on) {
  if (!handle || !handle->job || !on) return 0;
  JcLock lock(&handle->shared->listLock);
  // Each tile has its own bit in the page file's print mask, so mask 13 (binary 1101) reads as off
  // for tile 1. When a sheet has several files, the last one gives the answer.
  const DWORD tile = JcpTileIndexOfSheet(handle, sheet);
  return ForEachFileOfSheet(handle, sheet, [&](BYTE* header) {
           *on = (LoadLE32(header + offsetof(PageFileHeader, printMask)) >> tile) & 1;
         }) ? 1 : 0;
}

LONG JcpSetPagePrint(JcpHandle* handle, DWORD sheet, LONG on) {
  if (!handle || !handle->job) return 0;
  JcLock lock(&handle->shared->listLock);
  const DWORD tile = JcpTileIndexOfSheet(handle, sheet);
  bool changed = false;
  const bool ok = ForEachFileOfSheet(handle, sheet, [&](BYTE* header) {
    BYTE* mask = header + offsetof(PageFileHeader, printMask);
    const DWORD before = LoadLE32(mask);
    // Switching tile 1 off turns mask 15 into 13; the other tiles keep their bits.
    const DWORD after = on ? before | (1u << tile) : before & ~(1u << tile);
    if (after != before) changed = true;
    // The mapping is shared with the file, so this store changes the page file itself.
    StoreLE32(mask, after);
  });
  if (!ok) return 0;
  // Renumbering depends on a real change of the mask; otherwise switching a sheet off twice would
  // move the later numbers twice. The walk above has closed its files by now, which matters
  // because RenumberPages has to lock them again.
  if (changed && (JcSettings(handle->job).U32(jcs::kSheetFlags) & kSheetRenumber) && !RenumberPages(handle, sheet, on)) {
    return 0;
  }
  return 1;
}

LONG JcpGetWatermark(JcpHandle* handle, BYTE* record) {
  if (!handle || !handle->job || !record) return 0;
  JcLock lock(&handle->shared->listLock);
  std::vector<PageListEntry> entries;
  if (!handle->shared->list.ReadAll(&entries)) return 0;
  // The first named page answers for the whole job, as JcpSetWatermark writes the same record to
  // each page it can open. Without a named page the call succeeds and `record` is left as it was.
  for (const PageListEntry& e : entries) {
    if (e.name.empty()) continue;
    JcSpoolFile file;
    if (!file.Open(JcSpoolPath(handle->spoolFolder, e.name)) || file.Size() < kPageFileHeaderSize) return 0;
    const BYTE* header = file.Data();
    // Three runs of 6, 520 and 20 bytes make up the 546-byte record; the header bytes 110 and 111
    // between the first two are not part of it.
    std::memcpy(record, header + 104, 6);
    std::memcpy(record + 6, header + 112, 520);
    std::memcpy(record + 526, header + 632, 20);
    // A watermark that is off is reported as 0xFFFF in the first word. JcpSetWatermark reads that
    // as -1, so a record handed back unchanged keeps it off.
    if (LoadLE32(header + offsetof(PageFileHeader, watermark)) == 0) StoreLE16(record, 0xFFFF);
    return 1;
  }
  return 1;
}

LONG JcpSetWatermark(JcpHandle* handle, const BYTE* record) {
  if (!handle || !handle->job || !record) return 0;
  // The list is read under the lock once, then the lock is taken anew for each file, so other
  // calls on the list can run between two pages.
  std::vector<PageListEntry> entries;
  {
    JcLock lock(&handle->shared->listLock);
    if (!handle->shared->list.ReadAll(&entries)) return 0;
  }
  const bool off = static_cast<SHORT>(LoadLE16(record)) == -1;
  LONG answer = 1;
  for (const PageListEntry& e : entries) {
    if (e.name.empty()) continue;
    // Declared before `file`, so the file is unmapped and closed before the lock is released.
    JcLock lock(&handle->shared->listLock);
    JcSpoolFile file;
    if (!file.Open(JcSpoolPath(handle->spoolFolder, e.name)) || file.Size() < kPageFileHeaderSize) {
      // A page that cannot be opened makes the call answer 0, but the remaining pages still get
      // the watermark.
      answer = 0;
      continue;
    }
    BYTE* header = file.Data();
    std::memcpy(header + 104, record, 6);
    std::memcpy(header + 112, record + 6, 520);
    std::memcpy(header + 632, record + 526, 20);
    StoreLE32(header + offsetof(PageFileHeader, watermark), off ? 0 : 1);
  }
  return answer;
}

// Only sets a flag on this handle's job and takes no lock here. A duplicate has its own job, so
// its flag is separate.
void JcpCancelRender(JcpHandle* handle) {
  if (handle && handle->job) JcSetJobFlags(handle->job, kJobCancelled);
}

LONG JcpGetRenderProgress(JcpHandle* handle, ULONGLONG* progress) {
  if (!handle || !handle->job || !progress) return 0;
  const JcJobContext* job = handle->job;
  // The counters are copied first, so the choice of a case and the sums below use the same values.
  const JcProgress building = job->recordProgress, rendering = job->objectProgress, pages = job->pageProgress;
  if (building.total == 0 && rendering.total == 0 && pages.total == 0) return 0;
  // `d` of `c` is the progress within the current page. Building the records is its first half and
  // rendering the objects its second: 30 of 100 records give 30 of 200, and 20 of 50 objects give
  // 70 of 100. With no building total, rendering counts as the whole page.
  std::uint64_t c = 1, d = 0;
  if (building.total && !rendering.total) {
    c = 2ull * building.total;
    d = building.done;
  } else if (building.total && rendering.total) {
    c = 2ull * rendering.total;
    d = std::uint64_t{rendering.total} + rendering.done;
  } else if (rendering.total) {
    c = rendering.total;
    d = rendering.done;
  }
  // Halving both keeps the ratio nearly the same and bounds `c` at 4096, so the products below fit
  // the 32-bit halves of the answer for fewer than 1048576 pages.
  while (c > 4096) {
    c /= 2;
    d /= 2;
  }
  // The finished pages are added in the same unit: 70 of 100 in the second of four pages gives 170
  // of 400.
  const std::uint64_t total = c * pages.total;
  const std::uint64_t done = d + c * pages.done;
  const DWORD storedDone = handle->progressDone.load(), storedTotal = handle->progressTotal.load();
  // Ratios are compared in steps of 1/4096, and a lower one is not stored, so the shown progress
  // does not fall back between phases. After 170 of 400 (1740), a result of 150 of 400 (1536)
  // leaves the stored pair in place.
  const std::uint64_t ratio = total ? done * 4096 / total : 0;
  const std::uint64_t storedRatio = storedTotal ? std::uint64_t{storedDone} * 4096 / storedTotal : 0;
  if (storedTotal == 0 || ratio >= storedRatio) {
    handle->progressDone.store(static_cast<DWORD>(done));
    handle->progressTotal.store(static_cast<DWORD>(total));
  }
  const DWORD t = handle->progressTotal.load();
  // The total is still 0 while no page total is known, and there is nothing to report then.
  if (t == 0) return 0;
  *progress = (std::uint64_t{t} << 32) | handle->progressDone.load();
  return 1;
}
