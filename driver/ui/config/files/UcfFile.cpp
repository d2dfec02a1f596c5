/*
 * Keeps a driver's saved settings and user papers as two arrays of fixed-size records, in memory
 * and in one file. The first access loads them: the model gives the capacities, then the file is
 * read or defaults are written, and a nonzero m_loadedVersion marks success. Records in use are
 * kept packed at the front, so a used count is the limit for an index. Accessors reach a byte
 * offset through Saved or Paper. Setters change memory alone until Save runs, while storing,
 * adding and deleting by name or id save by themselves.
 */
#include "driver/ui/config/files/UcfFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/config/files/DrvFile.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"

namespace {

// Sizes and offsets come from the record structs, and the records are written to the file byte for
// byte. Moving or resizing a member there changes the file format.
constexpr std::size_t kSavedSize = sizeof(ucf::SavedRecord);
constexpr std::size_t kPaperSize = sizeof(ucf::PaperRecord);
constexpr std::size_t kSavedName = offsetof(ucf::SavedRecord, name);
constexpr std::size_t kSavedComment = offsetof(ucf::SavedRecord, comment);
constexpr std::size_t kSavedTime = offsetof(ucf::SavedRecord, savedTime);
constexpr std::size_t kSavedId = offsetof(ucf::SavedRecord, id);
constexpr std::size_t kPaperName = offsetof(ucf::PaperRecord, name);
constexpr std::size_t kPaperSlot = offsetof(ucf::PaperRecord, slot);
constexpr std::size_t kPaperStatus = offsetof(ucf::PaperRecord, status);
// Six texts of 16 characters, 32 bytes each, lie back to back: the last starts at 704 and ends at
// 736, where the next field begins.
constexpr std::size_t kTextStrings[6] = {544, 576, 608, 640, 672, 704};
constexpr UINT kTextChars = 16;

// Whether a file is there at all, whatever its permissions: a file that
// exists but cannot be opened is not replaced by the defaults.
bool FileExists(const WCHAR* path) {
  struct stat st {};
  return ::stat(Utf16ToUtf8(WStringView(path)).c_str(), &st) == 0;
}

// Names are compared whole and case-sensitively, at most the field's
// characters (the stored names are terminated within it).
bool SameName(const BYTE* stored, const WCHAR* name, std::size_t chars) {
  for (std::size_t i = 0; i < chars; ++i) {
    const WCHAR c = LoadLE16(stored + 2 * i);
    // A name that ends early differs here from a longer stored one, so the loop stops before it
    // reads past the terminator of either.
    if (c != name[i]) return false;
    if (c == 0) return true;
  }
  return true;
}

}  // namespace

CUcfFile::CUcfFile() = default;
CUcfFile::~CUcfFile() = default;

// ---- loading and saving -------------------------------------------------

BOOL CUcfFile::LoadIfNeeded() {
  // Version 0 means that nothing is loaded. TRUE does not promise records: for a model without
  // any, Load succeeds, leaves the arrays empty and keeps the version at 0.
  if (m_loadedVersion != 0) return TRUE;
  return Load();
}

// Sizes both arrays from the model's counts, then fills them from the file or with defaults. A
// negative count is taken as 0, so a model may have papers without saved settings or the other way
// round.
BOOL CUcfFile::Load() {
  LONG n = 0, m = 0;
  GetCount4(&n);
  GetCount5(&m);
  if (n <= 0 && m <= 0) return TRUE;  // nothing to hold; the next use asks the model again
  try {
    m_saved.assign(static_cast<std::size_t>(std::max<LONG>(n, 0)) * kSavedSize, 0);
    m_papers.assign(static_cast<std::size_t>(std::max<LONG>(m, 0)) * kPaperSize, 0);
  } catch (const std::bad_alloc&) {
    m_saved.clear();
    m_papers.clear();
    return FALSE;
  }
  m_savedCapacity = static_cast<WORD>(std::max<LONG>(n, 0));
  m_paperCapacity = static_cast<WORD>(std::max<LONG>(m, 0));
  m_usedSaved = m_usedPapers = 0;
  // The path is cleared first, so when none can be built it stays empty. That is handled like a
  // missing file: the defaults are made, and Save tries to build the path again.
  m_path[0] = 0;
  BuildUcfPath(m_path, MAX_PATH);
  if (m_path[0] && FileExists(m_path)) {
    // ReadFile sets m_loadedVersion only where it succeeds. After a failure it stays 0, and the
    // next access tries to load again.
    if (!ReadFile()) return FALSE;
  } else {
    m_loadedVersion = ucf::kVersion;
    MakeDefaults();
  }
  // This has to follow both branches, because neither reading nor making defaults sets the used
  // counts.
  CountUsed();
  return TRUE;
}

// Reads an existing file. A wrong version replaces the contents by the
// defaults; a short file fills what it holds and leaves the rest zero. A
// read that fails says nothing of the file: it is left as it is and nothing
// is loaded, as when it cannot be opened, and the failure is told.
bool CUcfFile::ReadFile() {
  CDrvFile file(m_path);
  if (!file.Open(0)) return false;
  // Ends a load whose read failed. The arrays are zeroed so that no half-read records remain, and
  // m_loadedVersion is left alone so that the store still counts as not loaded. The file itself is
  // not touched.
  const auto unread = [&] {
    ShowError(Utf8ToUtf16(file.ReadFailure("user settings file")).c_str());
    std::fill(m_saved.begin(), m_saved.end(), BYTE{0});
    std::fill(m_papers.begin(), m_papers.end(), BYTE{0});
    return false;
  };
  BYTE header[sizeof(ucf::FileHeader)] = {};
  // A header cut short is no more this file's than one of another version.
  const DWORD got = file.Read(header, sizeof header, nullptr);
  if (got == CDrvFile::kFailed) return unread();
  if (got != sizeof header || LoadLE16(header) != ucf::kVersion) {
    ShowError(u"Version Error of ucf file");
    // MakeDefaults writes to this same path through a file object of its own, so the reading one
    // is closed first.
    file.Close();
    m_loadedVersion = ucf::kVersion;
    MakeDefaults();
    return true;
  }
  // A record cut by the end of the file is dropped whole: half a saved
  // setting or half a paper is not a setting the user made.
  auto readRecords = [&](std::vector<BYTE>& records, std::size_t recordSize) {
    if (records.empty()) return true;
    const DWORD n = file.Read(records.data(), static_cast<DWORD>(records.size()), nullptr);
    if (n == CDrvFile::kFailed) return false;
    // Integer division drops the cut record: with records of 100 bytes, 250 bytes read give 250 /
    // 100 * 100 = 200, and everything from byte 200 on is zeroed.
    const std::size_t whole = n / recordSize * recordSize;
    std::fill(records.begin() + static_cast<std::ptrdiff_t>(whole), records.end(), BYTE{0});
    return true;
  };
  // The papers follow the whole array of saved settings in the file, free slots included, so the
  // two reads must keep this order.
  if (!readRecords(m_saved, kSavedSize) || !readRecords(m_papers, kPaperSize)) return unread();
  m_loadedVersion = ucf::kVersion;
  return true;
}

void CUcfFile::CountUsed() {
  // The counts are taken from the status words, not from the file header, whose counts are
  // capacities. Using the total as an index limit relies on the used records standing together at
  // the front.
  m_usedSaved = m_usedPapers = 0;
  for (std::size_t i = 0; i < m_savedCapacity; ++i)
    if (LoadLE16(SavedSlot(i) + ucf::kSavedStatus) == ucf::kStatusInUse) ++m_usedSaved;
  for (std::size_t i = 0; i < m_paperCapacity; ++i)
    if (LoadLE16(PaperSlot(i) + kPaperStatus) == ucf::kStatusInUse) ++m_usedPapers;
}

// The user-size row of the model's paper table (code 256), or the last row
// when none has that code; -1 when the table is empty.
LONG CUcfFile::ModelUserSizeRow() {
  LONG count = 0;
  GetRow56Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG code = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &code) && code == 256) return i;
  }
  // An empty table gives 0 - 1 = -1, so callers must check the row before they use it.
  return count - 1;
}

// Fills all paper slots with a free record made from the model's user-size row, empties the saved
// settings and writes the file. Unlike ModelUserSizeRow, the search has no fallback to the last
// row: without a row of code 256 the template stays zero apart from the words set below.
void CUcfFile::MakeDefaults() {
  BYTE templ[kPaperSize] = {};
  LONG count = 0;
  GetRow56Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG code = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &code) && code == 256) {
      CopyRow56(static_cast<UINT>(i), templ, ucf::kModelRowSize);
      break;
    }
  }
  StoreLE16(templ + kPaperSlot, static_cast<WORD>(-1));
  StoreLE16(templ + kPaperStatus, ucf::kStatusFree);
  // Clearing the first two characters is enough to make the name read as empty.
  std::memset(templ + kPaperName, 0, 4);
  for (std::size_t j = 0; j < m_paperCapacity; ++j) {
    // Free slots get ids too, counting up from 768: slot 0 has 768, slot 3 has 771.
    // AddOrReplacePaper gives a new paper its own id when the slot is taken.
    StoreLE16(templ, static_cast<WORD>(ucf::kFirstId + static_cast<LONG>(j)));
    std::memcpy(PaperSlot(j), templ, kPaperSize);
  }
  std::fill(m_saved.begin(), m_saved.end(), BYTE{0});
  // FALSE, because the arrays in memory are what has to be written; there is nothing to load
  // first.
  Save(FALSE);
}

// Writes the header and both arrays in full, free slots included, so a record's place in the file
// depends on the capacities and not on how many are in use. With reloadFirst equal to 1 the
// records are loaded first if they are not yet in memory; other values write what is there.
BOOL CUcfFile::Save(BOOL reloadFirst) {
  if (reloadFirst == 1 && !LoadIfNeeded()) return FALSE;
  if (!m_path[0]) BuildUcfPath(m_path, MAX_PATH);
  CDrvFile file(m_path);
  // OPEN_ALWAYS creates a missing file and keeps an existing one, whose bytes are then overwritten
  // from the start.
  if (!file.Create(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr))
    return FALSE;
  BYTE header[sizeof(ucf::FileHeader)] = {};
  StoreLE16(header + offsetof(ucf::FileHeader, version), ucf::kVersion);
  StoreLE16(header + offsetof(ucf::FileHeader, savedRecordSize), kSavedSize);
  StoreLE16(header + offsetof(ucf::FileHeader, savedCount), m_savedCapacity);
  StoreLE16(header + offsetof(ucf::FileHeader, paperRecordSize), kPaperSize);
  StoreLE16(header + offsetof(ucf::FileHeader, paperCount), m_paperCapacity);
  // A write that falls short (a full disk) is a failure the caller hears of.
  auto write = [&](const void* data, std::size_t size) {
    // An empty array has nothing to write and counts as success. A failed write answers kFailed,
    // which does not match the size either, so one comparison covers both cases, and the chain
    // below stops at the first failure.
    return size == 0 || file.Write(data, static_cast<DWORD>(size), nullptr) == size;
  };
  return write(header, sizeof header) && write(m_saved.data(), m_saved.size()) && write(m_papers.data(), m_papers.size());
}

// Drops what is in memory, including changes made by setters and not yet saved, and loads anew.
// The version is reset first, so if Load fails the store counts as not loaded.
BOOL CUcfFile::Reload() {
  m_loadedVersion = 0;
  m_usedSaved = m_usedPapers = 0;
  m_saved.clear();
  m_papers.clear();
  m_savedCapacity = m_paperCapacity = 0;
  return Load();
}

// ---- record access ------------------------------------------------------

BYTE* CUcfFile::Saved(LONG index) {
  // The limit is the used count, not the capacity: with 3 settings in use, index 3 is refused even
  // if its slot exists. To fill a new slot through the setters, the count has to be raised first.
  // The pointer goes stale when the arrays are reloaded, and shows another record after a removal.
  if (!LoadIfNeeded() || index < 0 || index >= m_usedSaved) return nullptr;
  return SavedSlot(static_cast<std::size_t>(index));
}

BYTE* CUcfFile::Paper(LONG index) {
  if (!LoadIfNeeded() || index < 0 || index >= m_usedPapers) return nullptr;
  return PaperSlot(static_cast<std::size_t>(index));
}

namespace {

LONG LoadTyped(const BYTE* p, int type) {
  switch (type) {
    // The same stored word 0xFFFF reads as -1 for type 0 and as 65535 for type 1. The type is a
    // Field value cast to int, so the numbering of Field has to stay in step with these cases and
    // with StoreTyped.
    case 0: return static_cast<SHORT>(LoadLE16(p));
    case 1: return LoadLE16(p);
    default: return static_cast<LONG>(LoadLE32(p));
  }
}

void StoreTyped(BYTE* p, int type, LONG value) {
  if (type == 2)
    StoreLE32(p, static_cast<DWORD>(value));
  else
    StoreLE16(p, static_cast<WORD>(value));
}

}  // namespace

// The typed readers and writers come down to this form: find the record, then load or store at a
// byte offset. A bad index or a null value pointer gives FALSE and leaves the output untouched.
BOOL CUcfFile::ReadSaved(LONG index, std::size_t offset, Field type, LONG* value) {
  BYTE* r = Saved(index);
  if (!r || !value) return FALSE;
  *value = LoadTyped(r + offset, static_cast<int>(type));
  return TRUE;
}

BOOL CUcfFile::WriteSaved(LONG index, std::size_t offset, Field type, LONG value) {
  BYTE* r = Saved(index);
  if (!r) return FALSE;
  StoreTyped(r + offset, static_cast<int>(type), value);
  return TRUE;
}

BOOL CUcfFile::TestSaved(LONG index, std::size_t offset, Field type, DWORD mask) {
  BYTE* r = Saved(index);
  // One common bit is enough: flags 0x6 with mask 0x3 give TRUE. FALSE can also mean that there is
  // no such record.
  return r && (static_cast<DWORD>(LoadTyped(r + offset, static_cast<int>(type))) & mask) != 0;
}

BOOL CUcfFile::ReadPaper(LONG index, std::size_t offset, Field type, LONG* value) {
  BYTE* r = Paper(index);
  if (!r || !value) return FALSE;
  *value = LoadTyped(r + offset, static_cast<int>(type));
  return TRUE;
}

BOOL CUcfFile::WritePaper(LONG index, std::size_t offset, Field type, LONG value) {
  BYTE* r = Paper(index);
  if (!r) return FALSE;
  StoreTyped(r + offset, static_cast<int>(type), value);
  return TRUE;
}

BOOL CUcfFile::TestPaper(LONG index, std::size_t offset, Field type, DWORD mask) {
  BYTE* r = Paper(index);
  return r && (static_cast<DWORD>(LoadTyped(r + offset, static_cast<int>(type))) & mask) != 0;
}

// A null record is a normal input here: callers pass the result of Saved or Paper straight in, and
// a bad index ends as FALSE. The buffer size has to pass IsExactSize before anything is copied.
BOOL CUcfFile::CopyOut(BYTE* record, std::size_t offset, UINT fieldSize, void* buffer, UINT size) {
  if (!record || !buffer || !IsExactSize(size, fieldSize)) return FALSE;
  std::memcpy(buffer, record + offset, fieldSize);
  return TRUE;
}

BOOL CUcfFile::CopyIn(BYTE* record, std::size_t offset, UINT fieldSize, const void* data, UINT size) {
  if (!record || !data || !IsExactSize(size, fieldSize)) return FALSE;
  // memmove allows the source to overlap the record, for example when the data comes from the same
  // array.
  std::memmove(record + offset, data, fieldSize);
  return TRUE;
}

BOOL CUcfFile::CopyTextOut(BYTE* record, std::size_t offset, UINT fieldChars, WCHAR* text, UINT count) {
  if (!record || !text || count == 0) return FALSE;
  // The extra zeroed character terminates a stored text that fills its whole field. The array is
  // sized for saved names, so fieldChars must not be greater than kSavedNameChars.
  WCHAR field[ucf::kSavedNameChars + 1] = {};
  for (UINT i = 0; i < fieldChars; ++i) field[i] = LoadLE16(record + offset + 2 * i);
  return SafeStrCopyNW(text, count, field, fieldChars);
}

BOOL CUcfFile::CopyTextIn(BYTE* record, std::size_t offset, UINT fieldChars, const WCHAR* text) {
  if (!record || !text) return FALSE;
  // The zeroed array is written back over the whole field, so nothing of a longer old text remains
  // behind a shorter new one.
  WCHAR field[ucf::kSavedNameChars] = {};
  SafeStrCopyW(field, fieldChars, text);
  for (UINT i = 0; i < fieldChars; ++i) StoreLE16(record + offset + 2 * i, field[i]);
  return TRUE;
}

BOOL CUcfFile::TestSavedFlags428(LONG index, DWORD mask) { return TestSaved(index, 428, Field::I32, mask); }
BOOL CUcfFile::TestSavedFlags432(LONG index, DWORD mask) { return TestSaved(index, 432, Field::I32, mask); }
BOOL CUcfFile::TestSavedFlags436(LONG index, DWORD mask) { return TestSaved(index, 436, Field::I32, mask); }
BOOL CUcfFile::TestSavedFlags368(LONG index, DWORD mask) { return TestSaved(index, 368, Field::U16, mask); }
BOOL CUcfFile::TestSavedFlags370(LONG index, DWORD mask) { return TestSaved(index, 370, Field::U16, mask); }
// This word is read as signed, so with bit 15 set the upper half tests as set too: 0x8000 becomes
// 0xFFFF8000.
BOOL CUcfFile::TestPaperFlags4(LONG index, DWORD mask) { return TestPaper(index, 4, Field::I16, mask); }
BOOL CUcfFile::TestPaperFlags16(LONG index, DWORD mask) { return TestPaper(index, 16, Field::I32, mask); }
BOOL CUcfFile::TestPaperFlags20(LONG index, DWORD mask) { return TestPaper(index, 20, Field::I32, mask); }
BOOL CUcfFile::TestPaperFlags24(LONG index, DWORD mask) { return TestPaper(index, 24, Field::I32, mask); }

BOOL CUcfFile::GetUsedSavedCount(LONG* count) {
  if (!count) return FALSE;
  // A failed load gives a count of 0 and FALSE, while a store that is merely empty gives 0 and
  // TRUE.
  const BOOL loaded = LoadIfNeeded();
  *count = loaded ? m_usedSaved : 0;
  return loaded;
}

BOOL CUcfFile::GetUsedPaperCount(LONG* count) {
  if (!count) return FALSE;
  const BOOL loaded = LoadIfNeeded();
  *count = loaded ? m_usedPapers : 0;
  return loaded;
}

BOOL CUcfFile::GetPaperId(LONG index, LONG* value) { return ReadPaper(index, 0, Field::I16, value); }
BOOL CUcfFile::GetPaperUnit(LONG index, LONG* value) { return ReadPaper(index, 4, Field::I16, value); }
// The extent is 8 bytes: the width as 32 bits at offset 8 and the length at offset 12, in the
// paper's own unit.
BOOL CUcfFile::CopyPaperExtent(LONG index, void* buffer, UINT size) { return CopyOut(Paper(index), 8, 8, buffer, size); }
BOOL CUcfFile::GetPaperSourceMask(LONG index, LONG* value) { return ReadPaper(index, 16, Field::I32, value); }
BOOL CUcfFile::GetPaperLandscape(LONG index, LONG* value) { return ReadPaper(index, 6, Field::U16, value); }
BOOL CUcfFile::GetPaperSlot(LONG index, LONG* value) { return ReadPaper(index, kPaperSlot, Field::I16, value); }
BOOL CUcfFile::GetPaperStatus(LONG index, LONG* value) { return ReadPaper(index, kPaperStatus, Field::I16, value); }
BOOL CUcfFile::CopyPaperName(LONG index, WCHAR* text, UINT count) {
  return CopyTextOut(Paper(index), kPaperName, ucf::kPaperNameChars, text, count);
}
BOOL CUcfFile::CopyPaperRecord(LONG index, void* buffer, UINT size) { return CopyOut(Paper(index), 0, kPaperSize, buffer, size); }
BOOL CUcfFile::GetPaperDword20(LONG index, LONG* value) { return ReadPaper(index, 20, Field::I32, value); }
BOOL CUcfFile::CopySavedName(LONG index, WCHAR* text, UINT count) {
  return CopyTextOut(Saved(index), kSavedName, ucf::kSavedNameChars, text, count);
}
BOOL CUcfFile::GetSavedQualityCode(LONG index, LONG* value) { return ReadSaved(index, 334, Field::I16, value); }
BOOL CUcfFile::GetSavedColourMode(LONG index, LONG* value) { return ReadSaved(index, 340, Field::I16, value); }
BOOL CUcfFile::CopySavedDevMode(LONG index, void* buffer, UINT size) {
  return CopyOut(Saved(index), 0, ucf::kDevModeSize, buffer, size);
}
BOOL CUcfFile::CompareSavedDevMode(LONG index, const void* devMode, UINT size) {
  const BYTE* r = Saved(index);
  // The comparison is byte by byte, so a difference anywhere in the block counts, whether or not
  // the field has a meaning for the caller.
  return r && devMode && IsExactSize(size, ucf::kDevModeSize) && std::memcmp(r, devMode, ucf::kDevModeSize) == 0;
}
BOOL CUcfFile::GetSavedColourAdjustment(LONG index, LONG* value) { return ReadSaved(index, 344, Field::U16, value); }
BOOL CUcfFile::GetPaperWord32(LONG index, LONG* value) { return ReadPaper(index, 32, Field::I16, value); }
BOOL CUcfFile::GetPaperDword24(LONG index, LONG* value) { return ReadPaper(index, 24, Field::I32, value); }
BOOL CUcfFile::GetSavedMediaId(LONG index, LONG* value) { return ReadSaved(index, 336, Field::I32, value); }
BOOL CUcfFile::GetPaperWord34(LONG index, LONG* value) { return ReadPaper(index, 34, Field::I16, value); }
BOOL CUcfFile::GetPaperWord36(LONG index, LONG* value) { return ReadPaper(index, 36, Field::I16, value); }
BOOL CUcfFile::GetPaperWord38(LONG index, LONG* value) { return ReadPaper(index, 38, Field::I16, value); }
BOOL CUcfFile::GetPaperWord40(LONG index, LONG* value) { return ReadPaper(index, 40, Field::I16, value); }
BOOL CUcfFile::GetPaperWord44(LONG index, LONG* value) { return ReadPaper(index, 44, Field::I16, value); }
BOOL CUcfFile::GetPaperWord28(LONG index, LONG* value) { return ReadPaper(index, 28, Field::I16, value); }
BOOL CUcfFile::GetPaperWord30(LONG index, LONG* value) { return ReadPaper(index, 30, Field::I16, value); }
// Field has no type for a single byte, so this one is read directly, as 0 to 255.
BOOL CUcfFile::GetPaperByte46(LONG index, LONG* value) {
  const BYTE* r = Paper(index);
  if (!r || !value) return FALSE;
  *value = r[46];
  return TRUE;
}
BOOL CUcfFile::SetSavedDevMode(LONG index, const void* devMode, UINT size) {
  return CopyIn(Saved(index), 0, ucf::kDevModeSize, devMode, size);
}
BOOL CUcfFile::SetSavedName(LONG index, const WCHAR* name) {
  return CopyTextIn(Saved(index), kSavedName, ucf::kSavedNameChars, name);
}
// The status word decides what CountUsed finds at the next load, while the used count decides
// which indices are valid now. Code that frees or fills a record has to change both.
BOOL CUcfFile::SetSavedStatus(LONG index, LONG value) { return WriteSaved(index, ucf::kSavedStatus, Field::I16, value); }

// Moves the limit for valid indices and touches no record. A raised count exposes slots as they
// are, so the caller has to fill them and set their status.
BOOL CUcfFile::SetUsedSavedCount(LONG count) {
  if (!LoadIfNeeded() || count < 0 || count > m_savedCapacity) return FALSE;
  m_usedSaved = static_cast<WORD>(count);
  return TRUE;
}

BOOL CUcfFile::SetPaperSourceMask(LONG index, LONG value) { return WritePaper(index, 16, Field::I32, value); }
BOOL CUcfFile::SetPaperExtent(LONG index, const void* data, UINT size) { return CopyIn(Paper(index), 8, 8, data, size); }
BOOL CUcfFile::SetPaperUnit(LONG index, LONG value) { return WritePaper(index, 4, Field::I16, value); }
BOOL CUcfFile::SetPaperSlot(LONG index, LONG value) { return WritePaper(index, kPaperSlot, Field::I16, value); }

BOOL CUcfFile::SetUsedPaperCount(LONG count) {
  // The paper count follows the same rule as SetUsedSavedCount and may reach the capacity itself,
  // which means that no slot is free.
  if (!LoadIfNeeded() || count < 0 || count > m_paperCapacity) return FALSE;
  m_usedPapers = static_cast<WORD>(count);
  return TRUE;
}

BOOL CUcfFile::SetPaperLandscape(LONG index, LONG value) { return WritePaper(index, 6, Field::U16, value); }
BOOL CUcfFile::SetPaperRecord(LONG index, const void* data, UINT size) { return CopyIn(Paper(index), 0, kPaperSize, data, size); }
BOOL CUcfFile::SetPaperStatus(LONG index, LONG value) { return WritePaper(index, kPaperStatus, Field::I16, value); }
BOOL CUcfFile::SetPaperName(LONG index, const WCHAR* name) {
  return CopyTextIn(Paper(index), kPaperName, ucf::kPaperNameChars, name);
}
BOOL CUcfFile::SetPaperId(LONG index, LONG value) { return WritePaper(index, 0, Field::I16, value); }
BOOL CUcfFile::SetPaperDword20(LONG index, LONG value) { return WritePaper(index, 20, Field::I32, value); }
BOOL CUcfFile::SetPaperDword24(LONG index, LONG value) { return WritePaper(index, 24, Field::I32, value); }
BOOL CUcfFile::SetPaperWord28(LONG index, LONG value) { return WritePaper(index, 28, Field::I16, value); }
BOOL CUcfFile::SetPaperWord30(LONG index, LONG value) { return WritePaper(index, 30, Field::I16, value); }
BOOL CUcfFile::SetPaperWord32(LONG index, LONG value) { return WritePaper(index, 32, Field::I16, value); }
BOOL CUcfFile::SetPaperWord34(LONG index, LONG value) { return WritePaper(index, 34, Field::I16, value); }
BOOL CUcfFile::SetPaperWord36(LONG index, LONG value) { return WritePaper(index, 36, Field::I16, value); }
// These 40 bytes run from 904 to 943 and contain the fields that the next five setters write one
// by one, at 904, 906, 908, 932 and 912. Setting the block after them overwrites their values.
BOOL CUcfFile::SetSavedWatermarkBlock(LONG index, const void* data, UINT size) { return CopyIn(Saved(index), 904, 40, data, size); }
BOOL CUcfFile::SetSavedWatermarkIndex(LONG index, LONG value) { return WriteSaved(index, 904, Field::I16, value); }
BOOL CUcfFile::SetSavedWord906(LONG index, LONG value) { return WriteSaved(index, 906, Field::I16, value); }
BOOL CUcfFile::SetSavedWatermarkFlags(LONG index, LONG value) { return WriteSaved(index, 908, Field::I32, value); }
BOOL CUcfFile::SetSavedWatermarkSize(LONG index, LONG value) { return WriteSaved(index, 932, Field::I16, value); }
BOOL CUcfFile::SetSavedBytes912(LONG index, const void* data, UINT size) { return CopyIn(Saved(index), 912, 16, data, size); }
BOOL CUcfFile::SetPaperWord38(LONG index, LONG value) { return WritePaper(index, 38, Field::I16, value); }
BOOL CUcfFile::SetPaperWord40(LONG index, LONG value) { return WritePaper(index, 40, Field::I16, value); }
BOOL CUcfFile::SetPaperWord44(LONG index, LONG value) { return WritePaper(index, 44, Field::I16, value); }
BOOL CUcfFile::GetPaperWord2(LONG index, LONG* value) { return ReadPaper(index, 2, Field::I16, value); }
BOOL CUcfFile::GetSavedDword424(LONG index, LONG* value) { return ReadSaved(index, 424, Field::I32, value); }
BOOL CUcfFile::TestSavedFlags424(LONG index, DWORD mask) { return TestSaved(index, 424, Field::I32, mask); }
// A value set here lasts until the setting is next stored through StoreSaved, which works out
// offset 424 again from the model.
BOOL CUcfFile::SetSavedDword424(LONG index, LONG value) { return WriteSaved(index, 424, Field::I32, value); }
BOOL CUcfFile::GetSavedWord384(LONG index, LONG* value) { return ReadSaved(index, 384, Field::I16, value); }
BOOL CUcfFile::GetSavedWord386(LONG index, LONG* value) { return ReadSaved(index, 386, Field::I16, value); }
BOOL CUcfFile::GetSavedWord388(LONG index, LONG* value) { return ReadSaved(index, 388, Field::I16, value); }
BOOL CUcfFile::GetSavedWord390(LONG index, LONG* value) { return ReadSaved(index, 390, Field::I16, value); }
BOOL CUcfFile::GetSavedWord392(LONG index, LONG* value) { return ReadSaved(index, 392, Field::I16, value); }
BOOL CUcfFile::GetSavedWord394(LONG index, LONG* value) { return ReadSaved(index, 394, Field::I16, value); }
BOOL CUcfFile::GetSavedWord396(LONG index, LONG* value) { return ReadSaved(index, 396, Field::I16, value); }
BOOL CUcfFile::CopySavedTextString1(LONG index, WCHAR* text, UINT count) { return CopyTextOut(Saved(index), kTextStrings[0], kTextChars, text, count); }
BOOL CUcfFile::SetSavedTextString1(LONG index, const WCHAR* text) { return CopyTextIn(Saved(index), kTextStrings[0], kTextChars, text); }
BOOL CUcfFile::CopySavedTextString2(LONG index, WCHAR* text, UINT count) { return CopyTextOut(Saved(index), kTextStrings[1], kTextChars, text, count); }
BOOL CUcfFile::SetSavedTextString2(LONG index, const WCHAR* text) { return CopyTextIn(Saved(index), kTextStrings[1], kTextChars, text); }
BOOL CUcfFile::CopySavedTextString3(LONG index, WCHAR* text, UINT count) { return CopyTextOut(Saved(index), kTextStrings[2], kTextChars, text, count); }
BOOL CUcfFile::SetSavedTextString3(LONG index, const WCHAR* text) { return CopyTextIn(Saved(index), kTextStrings[2], kTextChars, text); }
BOOL CUcfFile::CopySavedTextString4(LONG index, WCHAR* text, UINT count) { return CopyTextOut(Saved(index), kTextStrings[3], kTextChars, text, count); }
BOOL CUcfFile::SetSavedTextString4(LONG index, const WCHAR* text) { return CopyTextIn(Saved(index), kTextStrings[3], kTextChars, text); }
BOOL CUcfFile::CopySavedTextString5(LONG index, WCHAR* text, UINT count) { return CopyTextOut(Saved(index), kTextStrings[4], kTextChars, text, count); }
BOOL CUcfFile::SetSavedTextString5(LONG index, const WCHAR* text) { return CopyTextIn(Saved(index), kTextStrings[4], kTextChars, text); }
BOOL CUcfFile::CopySavedTextString6(LONG index, WCHAR* text, UINT count) { return CopyTextOut(Saved(index), kTextStrings[5], kTextChars, text, count); }
BOOL CUcfFile::SetSavedTextString6(LONG index, const WCHAR* text) { return CopyTextIn(Saved(index), kTextStrings[5], kTextChars, text); }
BOOL CUcfFile::GetSavedDword736(LONG index, LONG* value) { return ReadSaved(index, 736, Field::I32, value); }
BOOL CUcfFile::SetSavedDword736(LONG index, LONG value) { return WriteSaved(index, 736, Field::I32, value); }
BOOL CUcfFile::GetSavedDword740(LONG index, LONG* value) { return ReadSaved(index, 740, Field::I32, value); }
BOOL CUcfFile::SetSavedDword740(LONG index, LONG value) { return WriteSaved(index, 740, Field::I32, value); }
BOOL CUcfFile::GetSavedDword744(LONG index, LONG* value) { return ReadSaved(index, 744, Field::I32, value); }
BOOL CUcfFile::SetSavedDword744(LONG index, LONG value) { return WriteSaved(index, 744, Field::I32, value); }
BOOL CUcfFile::TestSavedFlags748(LONG index, DWORD mask) { return TestSaved(index, 748, Field::I32, mask); }
BOOL CUcfFile::GetSavedDword752(LONG index, LONG* value) { return ReadSaved(index, 752, Field::I32, value); }
BOOL CUcfFile::SetSavedDword752(LONG index, LONG value) { return WriteSaved(index, 752, Field::I32, value); }

BOOL CUcfFile::GetSavedWord346(LONG index, LONG* value) { return ReadSaved(index, 346, Field::U16, value); }
BOOL CUcfFile::GetSavedWord350(LONG index, LONG* value) { return ReadSaved(index, 350, Field::U16, value); }
BOOL CUcfFile::GetSavedDword352(LONG index, LONG* value) { return ReadSaved(index, 352, Field::I32, value); }
BOOL CUcfFile::GetSavedSourceIndex(LONG index, LONG* value) { return ReadSaved(index, 324, Field::I16, value); }
BOOL CUcfFile::GetSavedWord372(LONG index, LONG* value) { return ReadSaved(index, 372, Field::I16, value); }
BOOL CUcfFile::GetSavedWord374(LONG index, LONG* value) { return ReadSaved(index, 374, Field::I16, value); }
BOOL CUcfFile::GetSavedWord376(LONG index, LONG* value) { return ReadSaved(index, 376, Field::I16, value); }
BOOL CUcfFile::GetSavedWord378(LONG index, LONG* value) { return ReadSaved(index, 378, Field::I16, value); }
BOOL CUcfFile::GetSavedWord380(LONG index, LONG* value) { return ReadSaved(index, 380, Field::I16, value); }
BOOL CUcfFile::GetSavedWord382(LONG index, LONG* value) { return ReadSaved(index, 382, Field::I16, value); }
BOOL CUcfFile::GetSavedOrientation(LONG index, LONG* value) { return ReadSaved(index, 76, Field::I16, value); }
BOOL CUcfFile::GetSavedPaperSize(LONG index, LONG* value) { return ReadSaved(index, 78, Field::I16, value); }
BOOL CUcfFile::GetSavedDefaultSource(LONG index, LONG* value) { return ReadSaved(index, 88, Field::I16, value); }
// Ids of saved settings are 32 bits wide, whereas paper ids are signed 16-bit words.
BOOL CUcfFile::GetSavedId(LONG index, LONG* value) { return ReadSaved(index, kSavedId, Field::I32, value); }
// The 16 bytes are the eight words of local time that ReplaceSaved writes, in SYSTEMTIME order.
BOOL CUcfFile::CopySavedTime(LONG index, void* buffer, UINT size) { return CopyOut(Saved(index), kSavedTime, 16, buffer, size); }
BOOL CUcfFile::CopySavedComment(LONG index, WCHAR* text, UINT count) {
  return CopyTextOut(Saved(index), kSavedComment, ucf::kSavedNameChars, text, count);
}

// ---- user papers ----------------------------------------------------------

LONG CUcfFile::FindPaperByName(const WCHAR* name) {
  // Expects loaded records and a name that is not null; AddOrReplacePaper sees to both before it
  // calls.
  for (LONG i = 0; i < m_usedPapers; ++i)
    if (SameName(PaperSlot(static_cast<std::size_t>(i)) + kPaperName, name, ucf::kPaperNameChars)) return i;
  return -1;
}

// From 768 + the papers in use upwards, stepping past ids in use.
LONG CUcfFile::NewPaperId() {
  LONG id = ucf::kFirstId + m_usedPapers;
  // The scan starts over after each step, because a paper already passed may hold the next id.
  // With ids 771 and 770 in use the start is 768 + 2 = 770; the second paper takes it, 771 is then
  // taken by the first, and the answer is 772.
  for (LONG i = 0; i < m_usedPapers;) {
    if (static_cast<SHORT>(LoadLE16(PaperSlot(static_cast<std::size_t>(i)))) == id) {
      ++id;
      i = 0;
    } else {
      ++i;
    }
  }
  return id;
}

// Works out which paper sources can hold a sheet of this size. Each source has two neighbouring
// bits, both set when width and length lie within its limits, and the result is cut down to what
// the model's user-size row allows.
DWORD CUcfFile::UserPaperSourceMask(LONG width, LONG length, LONG unit) {
  DWORD mask = 0;
  LONG sources = 0;
  GetRow64Count(&sources);
  // Two bits for each source fill a 32-bit mask after 16 sources, so further ones are not looked
  // at.
  for (LONG s = 0; s < sources && s < 16; ++s) {
    // Zeroed limits mean that a source whose limits cannot be read accepts no sheet with a
    // positive size.
    BYTE largest[8] = {}, smallest[8] = {};
    GetRow64Qword32(static_cast<UINT>(s), largest, 8);
    GetRow64Qword40(static_cast<UINT>(s), smallest, 8);
    LONG maxW = static_cast<LONG>(LoadLE32(largest)), maxL = static_cast<LONG>(LoadLE32(largest + 4));
    LONG minW = static_cast<LONG>(LoadLE32(smallest)), minL = static_cast<LONG>(LoadLE32(smallest + 4));
    // The model's limits are in tenths of a millimetre, which is also what unit 1 means for the
    // sheet. For other units the limits are converted rather than the sheet: 2540 becomes 1000
    // hundredths of an inch.
    if (unit != 1) {
      maxW = TenthMmToHundredthInch(maxW);
      maxL = TenthMmToHundredthInch(maxL);
      minW = TenthMmToHundredthInch(minW);
      minL = TenthMmToHundredthInch(minL);
    }
    // Both ends of a range count as fitting. If sources 0 and 2 fit, the mask is 0x3 | 0x30 =
    // 0x33.
    if (minW <= width && width <= maxW && minL <= length && length <= maxL) mask |= 3u << (2 * s);
  }
  const LONG row = ModelUserSizeRow();
  // Stays 0 when the model has no row to ask, and then no source is allowed.
  LONG allowed = 0;
  if (row >= 0) GetRow56Dword16(static_cast<UINT>(row), &allowed);
  return mask & static_cast<DWORD>(allowed);
}

// Packs the four values into a blank record at the offsets AddOrReplacePaper reads. The rest of
// the record may stay zero, because id, status, slot, source mask and orientation are set there.
LONG CUcfFile::AddUserPaper(const WCHAR* name, LONG width, LONG length, LONG unit, DWORD flags) {
  if (!name) return 0;
  BYTE record[kPaperSize] = {};
  CopyTextIn(record, kPaperName, ucf::kPaperNameChars, name);
  StoreLE16(record + 4, static_cast<WORD>(unit));
  StoreLE32(record + 8, static_cast<DWORD>(width));
  StoreLE32(record + 12, static_cast<DWORD>(length));
  return AddOrReplacePaper(record, flags);
}

// Returns 1 when the paper is stored, 2 when the name exists and bit 0 of flags does not allow
// replacing it, 3 when all slots are taken, and 0 for a null record, a failed load or a model
// without user papers. Only the name, unit, width and length are taken from the given record.
LONG CUcfFile::AddOrReplacePaper(const BYTE* record, DWORD flags) {
  if (!record || !LoadIfNeeded() || m_papers.empty()) return 0;
  WCHAR name[ucf::kPaperNameChars] = {};
  for (std::size_t i = 0; i < ucf::kPaperNameChars; ++i) name[i] = LoadLE16(record + kPaperName + 2 * i);
  // The last character is forced to zero, so a name that fills the field loses its last character
  // before it is looked up and stored.
  name[ucf::kPaperNameChars - 1] = 0;
  BYTE result[kPaperSize] = {};
  LONG index = FindPaperByName(name);
  const bool isNew = index < 0;
  if (!isNew) {
    if (!(flags & 1)) return 2;
    // A replacement starts from the stored paper, so it keeps its id and the fields that are not
    // set below.
    std::memcpy(result, PaperSlot(static_cast<std::size_t>(index)), kPaperSize);
  } else {
    if (m_usedPapers >= m_paperCapacity) return 3;
    const LONG row = ModelUserSizeRow();
    if (row >= 0) CopyRow56(static_cast<UINT>(row), result, ucf::kModelRowSize);
    // With the used papers packed at the front, the used count is also the index of the first free
    // slot.
    index = m_usedPapers;
  }
  CopyTextIn(result, kPaperName, ucf::kPaperNameChars, name);
  StoreLE16(result + kPaperStatus, ucf::kStatusInUse);
  StoreLE16(result + kPaperSlot, static_cast<WORD>(index));
  const LONG unit = static_cast<SHORT>(LoadLE16(record + 4));
  StoreLE16(result + 4, static_cast<WORD>(unit));
  // The new id overwrites what the model row put at offset 0. It is chosen before the count goes
  // up, so the id left in the free slot is not compared.
  if (isNew) StoreLE16(result, static_cast<WORD>(NewPaperId()));
  const LONG width = static_cast<LONG>(LoadLE32(record + 8));
  const LONG length = static_cast<LONG>(LoadLE32(record + 12));
  StoreLE32(result + 8, static_cast<DWORD>(width));
  StoreLE32(result + 12, static_cast<DWORD>(length));
  StoreLE32(result + 16, UserPaperSourceMask(width, length, unit));
  // Marks a sheet that is wider than long: 2970 by 2100 gives 1, while 2100 by 2970 and a square
  // give 0.
  StoreLE16(result + 6, length < width ? 1 : 0);
  std::memcpy(PaperSlot(static_cast<std::size_t>(index)), result, kPaperSize);
  if (isNew) ++m_usedPapers;
  Save(FALSE);
  return 1;
}

BOOL CUcfFile::RemovePaperAt(LONG index) {
  // The callers pass a paper in use; an index past the array is refused
  // rather than moving memory that is not there.
  if (index < 0 || index >= m_paperCapacity) return FALSE;
  const std::size_t i = static_cast<std::size_t>(index);
  // Closes the gap by moving down all later slots, free ones too. With 5 slots and index 1, slots
  // 2 to 4 move to 1 to 3; for the last slot nothing moves.
  std::memmove(PaperSlot(i), PaperSlot(i + 1), (m_paperCapacity - 1 - i) * kPaperSize);
  // After the move the last slot still holds a copy of the record before it was shifted, so it is
  // marked free and its name is cleared. Otherwise a full array would show its last paper twice.
  BYTE* last = PaperSlot(m_paperCapacity - 1u);
  StoreLE16(last + kPaperStatus, ucf::kStatusFree);
  StoreLE16(last + kPaperSlot, static_cast<WORD>(-1));
  std::memset(last + kPaperName, 0, ucf::kPaperNameChars * 2);
  if (m_usedPapers > 0) --m_usedPapers;
  return TRUE;
}

// Removes the first paper in use with this id and writes the file. The loop has to stop after the
// removal, since the later papers have changed places.
BOOL CUcfFile::DeletePaperById(LONG id) {
  if (!LoadIfNeeded()) return FALSE;
  BOOL found = FALSE;
  for (LONG i = 0; i < m_usedPapers; ++i) {
    if (static_cast<SHORT>(LoadLE16(PaperSlot(static_cast<std::size_t>(i)))) == id) {
      RemovePaperAt(i);
      found = TRUE;
      break;
    }
  }
  Save(FALSE);
  return found;
}

// ---- saved settings -------------------------------------------------------

LONG CUcfFile::FindSavedByName(const WCHAR* name) {
  if (!name || !LoadIfNeeded()) return -1;
  WCHAR bounded[ucf::kSavedNameChars] = {};
  // Stored names are limited by their field, so the name looked for is cut to the same length
  // first; otherwise an overlong name would not find the setting stored under it.
  SafeStrCopyNW(bounded, ucf::kSavedNameChars, name, ucf::kSavedNameChars - 1);
  for (LONG i = 0; i < m_usedSaved; ++i)
    if (SameName(SavedSlot(static_cast<std::size_t>(i)) + kSavedName, bounded, ucf::kSavedNameChars)) return i;
  return -1;
}

LONG CUcfFile::FindSavedById(LONG id) {
  if (!LoadIfNeeded()) return -1;
  // The scan covers the records in use only, so an id left behind in a freed slot is not found.
  for (LONG i = 0; i < m_usedSaved; ++i)
    if (static_cast<LONG>(LoadLE32(SavedSlot(static_cast<std::size_t>(i)) + kSavedId)) == id) return i;
  return -1;
}

// Recomputes two values that follow from the model, the source mask at 424 and one flag at 436,
// from the media id at 336 and the quality code at 334. A media or mode that the tables do not
// list falls back to row 0.
void CUcfFile::RefreshSavedSourceFields(BYTE* devMode) {
  const LONG mediaId = static_cast<LONG>(LoadLE32(devMode + 336));
  const LONG quality = static_cast<SHORT>(LoadLE16(devMode + 334));
  LONG mediaRow = 0, count = 0;
  GetRow48Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG id = 0;
    if (GetRow48Dword0(static_cast<UINT>(i), &id) && id == mediaId) {
      mediaRow = i;
      break;
    }
  }
  LONG modeRow = 0;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG code = 0, id = 0;
    // Rows with flag 128 are passed over even when quality and media match, so a later row can be
    // chosen.
    if (TestRow240Flags24(static_cast<UINT>(i), 128)) continue;
    if (GetRow240Word0(static_cast<UINT>(i), &code) && code == quality && GetRow240Dword12(static_cast<UINT>(i), &id) &&
        id == mediaId) {
      modeRow = i;
      break;
    }
  }
  LONG modeSources = 0, mediaSources = 0;
  GetRow240Dword16(static_cast<UINT>(modeRow), &modeSources);
  GetRow48Dword4(static_cast<UINT>(mediaRow), &mediaSources);
  // A source stays available only if both the mode and the media allow it: 0x0F and 0x33 give
  // 0x03.
  StoreLE32(devMode + 424, static_cast<DWORD>(modeSources & mediaSources));
  DWORD flags436 = LoadLE32(devMode + 436);
  // The flag is set or cleared outright, so a value left from another media does not survive.
  if (TestRow48Flags8(static_cast<UINT>(mediaRow), 0x400000))
    flags436 |= 0x20000;
  else
    flags436 &= ~0x20000u;
  StoreLE32(devMode + 436, flags436);
}

// Stores a record at an index already made free for it (a new setting) or
// over the setting there (a replacement, which keeps its id).
LONG CUcfFile::ReplaceSaved(LONG index, BYTE* record, bool isNew) {
  RefreshSavedSourceFields(record);
  BYTE* slot = SavedSlot(static_cast<std::size_t>(index));
  // For a replacement the old id has to be read before the record is copied over the slot, which
  // would destroy it.
  const LONG id = isNew ? static_cast<LONG>(LoadLE32(record + kSavedId)) : static_cast<LONG>(LoadLE32(slot + kSavedId));
  StoreLE32(record + kSavedId, static_cast<DWORD>(id));
  StoreLE16(record + ucf::kSavedStatus, ucf::kStatusInUse);
  // The id is kept in two places in the record, and both must be written together.
  StoreLE32(record + ucf::kSavedIdCopy, static_cast<DWORD>(id));
  std::memcpy(slot, record, kSavedSize);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const WORD parts[8] = {now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
  // The time goes into the slot after the copy, so the caller's record does not receive it. The
  // day of the week comes before the day of the month, as in SYSTEMTIME.
  for (int i = 0; i < 8; ++i) StoreLE16(slot + kSavedTime + 2 * i, parts[i]);
  Save(FALSE);
  return id;
}

// Stores a setting under a name, with the same results as AddOrReplacePaper: 1 stored, 2 name
// taken, 3 full, 0 refused. A replacement keeps its place and id, while a new setting goes to the
// front. The caller's record is changed on the way: name, comment, id, status and the source
// fields are written into it. It must be a separate buffer of full record size, not a slot of the
// array.
LONG CUcfFile::StoreSaved(const WCHAR* name, const WCHAR* comment, BYTE* record, LONG* id, DWORD flags) {
  if (!name || !record || !id || !LoadIfNeeded() || m_saved.empty()) return 0;
  CopyTextIn(record, kSavedName, ucf::kSavedNameChars, name);
  CopyTextIn(record, kSavedComment, ucf::kSavedNameChars, comment ? comment : u"");
  WCHAR stored[ucf::kSavedNameChars] = {};
  // The name is read back from the record, so the comparison uses the form that was really stored
  // in the field.
  for (std::size_t i = 0; i < ucf::kSavedNameChars; ++i) stored[i] = LoadLE16(record + kSavedName + 2 * i);
  LONG index = -1;
  for (LONG i = 0; i < m_usedSaved && index < 0; ++i)
    if (SameName(SavedSlot(static_cast<std::size_t>(i)) + kSavedName, stored, ucf::kSavedNameChars)) index = i;
  if (index >= 0) {
    if (!(flags & 1)) return 2;
    *id = ReplaceSaved(index, record, false);
    return 1;
  }
  if (m_usedSaved >= m_savedCapacity) return 3;
  // The new id is chosen among the settings as they are before the others
  // move up: after the move, the first slot holds a stale copy and the last
  // setting would be missed, so a taken id could be handed out twice.
  LONG newId = ucf::kFirstId + m_usedSaved;
  // Starts over after each step for the same reason as NewPaperId: with ids 770 and 769 in use,
  // the start 770 is taken and 771 is the answer.
  for (LONG i = 0; i < m_usedSaved;) {
    if (static_cast<LONG>(LoadLE32(SavedSlot(static_cast<std::size_t>(i)) + kSavedId)) == newId) {
      ++newId;
      i = 0;
    } else {
      ++i;
    }
  }
  // Moves the settings in use up by one to free slot 0: with 3 in use, slots 0 to 2 go to 1 to 3.
  // The capacity check above guarantees room for the last one, and memmove handles the overlap.
  std::memmove(SavedSlot(1), SavedSlot(0), m_usedSaved * kSavedSize);
  ++m_usedSaved;
  // ReplaceSaved takes a new setting's id from the record, so it has to be there before the call.
  StoreLE32(record + kSavedId, static_cast<DWORD>(newId));
  *id = ReplaceSaved(0, record, true);
  return 1;
}

BOOL CUcfFile::DeleteSavedByName(const WCHAR* name) {
  const LONG index = FindSavedByName(name);
  if (index < 0) return FALSE;
  const std::size_t i = static_cast<std::size_t>(index);
  // Only settings in use have to move: with 4 in use and index 1 removed, two records move down.
  // For the last one the size is 0.
  std::memmove(SavedSlot(i), SavedSlot(i + 1), (m_usedSaved - 1 - i) * kSavedSize);
  // The slot of the former last setting now holds a stale copy. Marking it free keeps CountUsed
  // from counting it at the next load; its other bytes stay.
  StoreLE16(SavedSlot(m_usedSaved - 1u) + ucf::kSavedStatus, ucf::kStatusFree);
  --m_usedSaved;
  Save(FALSE);
  return TRUE;
}
