#include "driver/ui/config/files/WatermarkFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "driver/ui/config/files/DrvFile.h"
#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/config/driverinfo/ResourceLanguage.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/preview/PreviewModule.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"
#include "platform/system/files/KaveloFolders.h"

namespace {

using wat::MarkRecord;

// String resources of the user-interface library that make the built-in
// marks: the count, the colour letters, and per mark i its text definition,
// name and bitmap file name.
constexpr UINT kCountString = 16090;
constexpr UINT kColourString = 16091;
constexpr UINT kDefinitionBase = 16020;
constexpr UINT kNameBase = 16100;
constexpr UINT kFileNameBase = 16120;
// The names of mark 20 on would be the file names of the first marks: the
// string ranges hold twenty built-in marks.
constexpr DWORD kMaxBuiltIn = 20;
// The model's user capacity is a 16-bit word; a file claiming more is damaged.
constexpr DWORD kMaxUserCapacity = 0xFFFF;

constexpr std::size_t kIndex = offsetof(MarkRecord, index);
constexpr std::size_t kTextId = offsetof(MarkRecord, textId);
constexpr std::size_t kKind = offsetof(MarkRecord, kind);
constexpr std::size_t kName = offsetof(MarkRecord, name);
constexpr std::size_t kWord122 = offsetof(MarkRecord, word122);
constexpr std::size_t kOnValue = offsetof(MarkRecord, onValue);
constexpr std::size_t kBytes126 = offsetof(MarkRecord, bytes126);
constexpr std::size_t kSize = offsetof(MarkRecord, size);
constexpr std::size_t kColor = offsetof(MarkRecord, color);
constexpr std::size_t kDensity = offsetof(MarkRecord, density);
constexpr std::size_t kBitmapPath = offsetof(MarkRecord, bitmapPath);
constexpr std::size_t kPreparedPath = offsetof(MarkRecord, preparedPath);
constexpr std::size_t kAspect = offsetof(MarkRecord, aspect);

constexpr LONG kTextMarkKind = 3;
// A built-in picture mark: a bitmap of the resource library (type 16000,
// id 16001 + the mark's index), printed from the stamp library by that id.
constexpr LONG kResourceMarkKind = 2;
constexpr WORD kStampType = 16000;
constexpr UINT kStampFirstId = 16001;
constexpr SHORT kDefaultSize = 50;
constexpr SHORT kDefaultDensity = 20;

LONG ParseCount(const WCHAR* text) {
  LONG value = 0;
  for (; *text >= u'0' && *text <= u'9' && value < 100000; ++text) value = value * 10 + (*text - u'0');
  return value;
}

// A terminated text into a field of the record, cut to the field.
void PutText(BYTE* field, UINT chars, const WCHAR* text) {
  UINT i = 0;
  for (; text && text[i] && i + 1 < chars; ++i) StoreLE16(field + 2 * i, text[i]);
  for (; i < chars; ++i) StoreLE16(field + 2 * i, 0);
}

void GetText(const BYTE* field, UINT chars, WCHAR* text) {
  for (UINT i = 0; i < chars; ++i) text[i] = LoadLE16(field + 2 * i);
  text[chars - 1] = 0;
}

void PutHeader(BYTE* out, WORD language, DWORD builtIn, DWORD user, DWORD capacity) {
  StoreLE16(out + offsetof(wat::FileHeader, language), language);
  StoreLE32(out + offsetof(wat::FileHeader, tag), wat::kTag);
  StoreLE32(out + offsetof(wat::FileHeader, builtInCount), builtIn);
  StoreLE32(out + offsetof(wat::FileHeader, userCount), user);
  StoreLE32(out + offsetof(wat::FileHeader, userCapacity), capacity);
}

// "<folder of the list>" + file name, and (unless null) the same path with
// its extension replaced by "SWB".
void BitmapPaths(const WCHAR* listPath, const WCHAR* fileName, WCHAR* bitmapPath, WCHAR* preparedPath) {
  std::size_t cut = 0;
  for (std::size_t i = 0; listPath[i]; ++i)
    if (listPath[i] == u'/' || listPath[i] == u'\\') cut = i + 1;
  SafeStrCopyNW(bitmapPath, wat::kPathChars, listPath, cut);
  SafeStrCatW(bitmapPath, wat::kPathChars, fileName);
  if (!preparedPath) return;
  SafeStrCopyW(preparedPath, wat::kPathChars, bitmapPath);
  std::size_t dot = 0;
  for (std::size_t i = 0; preparedPath[i]; ++i)
    if (preparedPath[i] == u'.') dot = i + 1;
  if (dot == 0) return;
  preparedPath[dot] = 0;
  SafeStrCatW(preparedPath, wat::kPathChars, u"SWB");
}

// The file-name part of a path stored in a list; null when it names no
// file (nothing after the last separator, "." or "..").
const WCHAR* StoredFileName(const WCHAR* stored) {
  std::size_t cut = 0;
  for (std::size_t i = 0; stored[i]; ++i)
    if (stored[i] == u'/' || stored[i] == u'\\') cut = i + 1;
  const WCHAR* fileName = stored + cut;
  if (const WStringView name(fileName); name.empty() || name == u"." || name == u"..") return nullptr;
  return fileName;
}

// Where the driver keeps the bitmap of a text mark: the folder of the list,
// under the file name of the stored path. A list is outside input, so its
// path is only a name to look up there; it never says where to write.
// False when the stored path names no file.
bool CachedMarkPath(const WCHAR* listPath, const WCHAR* stored, WCHAR* path) {
  const WCHAR* fileName = StoredFileName(stored);
  if (!fileName) return false;
  BitmapPaths(listPath, fileName, path, nullptr);
  return true;
}

}  // namespace

DWORD WatermarkColourOfLetter(WCHAR letter) {
  switch (letter) {
    case u'A': return 0x00FFFF;
    case u'B': return 0x0000FF;
    case u'F': return 0xFF00FF;
    case u'R': return 0xFF0000;
    case u'L': return 0x00FF00;
    case u'Y': return 0xFFFF00;
    default: return 0;
  }
}

bool ReadMarkBitmapSize(const BYTE* image, std::size_t size, LONG* width, LONG* height) {
  if (!image || size < kMarkBitmapHeadSize || LoadLE16(image) != 0x4D42) return false;
  const BYTE* header = image + 14;
  if (LoadLE32(header) == 12) {
    *width = LoadLE16(header + 4);
    *height = LoadLE16(header + 6);
  } else {
    *width = static_cast<LONG>(LoadLE32(header + 4));
    *height = static_cast<LONG>(LoadLE32(header + 8));
  }
  return true;
}

CWatermarkFile::CWatermarkFile() = default;

CWatermarkFile::~CWatermarkFile() {
  if (m_resourceModule) FreeLibrary(m_resourceModule);
}

// ---- loading -------------------------------------------------------------

BOOL CWatermarkFile::Load() {
  if (TestModelFlags20(128)) return FALSE;
  if (!DriverInfo().GetUiResModulePath(m_resourcePath, MAX_PATH)) m_resourcePath[0] = 0;
  if (!DriverInfo().GetWatermarkFilePath(m_path, MAX_PATH) || !m_path[0]) return FALSE;
  if (!CDrvFile::Exists(m_path)) Rebuild();
  // A tag of another file, counts the file cannot hold or records cut
  // short: the list is made anew, and marks that cannot be read are lost.
  if (!m_loaded && ReadList() == ReadResult::Damaged) Rebuild();
  if (!m_loaded) return FALSE;
  RemakeAllTextMarks();
  return TRUE;
}

CWatermarkFile::ReadResult CWatermarkFile::ReadList() {
  CDrvFile file(m_path);
  if (!file.Open(0)) return ReadResult::Unreadable;
  // A read that fails says nothing of the list: it is left as it is, with
  // the user's marks, and the failure is told.
  const auto unread = [&] {
    ShowError(Utf8ToUtf16(file.ReadFailure("watermark list")).c_str());
    return ReadResult::Unreadable;
  };
  const DWORD fileSize = file.GetSize();
  BYTE header[wat::kHeaderSize] = {};
  const DWORD got = file.Read(header, sizeof header, nullptr);
  if (got == CDrvFile::kFailed) return unread();
  if (got != sizeof header) return ReadResult::Damaged;
  if (LoadLE32(header + offsetof(wat::FileHeader, tag)) != wat::kTag) return ReadResult::Damaged;
  const DWORD builtIn = LoadLE32(header + offsetof(wat::FileHeader, builtInCount));
  const DWORD user = LoadLE32(header + offsetof(wat::FileHeader, userCount));
  const DWORD capacity = LoadLE32(header + offsetof(wat::FileHeader, userCapacity));
  // Every count is checked against the file before anything is allocated.
  const std::size_t recordsInFile =
      fileSize == 0xFFFFFFFF || fileSize < wat::kHeaderSize ? 0 : (fileSize - wat::kHeaderSize) / wat::kRecordSize;
  if (capacity > kMaxUserCapacity || user > capacity || builtIn > recordsInFile ||
      std::size_t{builtIn} + user > recordsInFile)
    return ReadResult::Damaged;
  std::vector<BYTE> records;
  try {
    records.assign((std::size_t{builtIn} + capacity) * wat::kRecordSize, 0);
  } catch (const std::bad_alloc&) {
    return ReadResult::Unreadable;
  }
  const DWORD total = builtIn + user;
  const DWORD bytes = static_cast<DWORD>(total * wat::kRecordSize);
  const DWORD read = bytes ? file.Read(records.data(), bytes, nullptr) : 0;
  if (read == CDrvFile::kFailed) return unread();
  if (read != bytes) return ReadResult::Damaged;
  file.Close();

  m_language = LoadLE16(header);
  m_builtInCount = builtIn;
  m_userCount = user;
  m_userCapacity = capacity;
  m_totalCount = total;
  // Every reader of the list (job control prints the marks from it) sees a
  // text mark's bitmap where the driver keeps it, whatever the file said.
  for (DWORD k = 0; k < total; ++k) {
    BYTE* record = records.data() + std::size_t{k} * wat::kRecordSize;
    if (LoadLE32(record + kTextId) == 0) continue;
    WCHAR stored[wat::kPathChars] = {}, path[wat::kPathChars] = {};
    GetText(record + kBitmapPath, wat::kPathChars, stored);
    if (!CachedMarkPath(m_path, stored, path)) path[0] = 0;
    PutText(record + kBitmapPath, wat::kPathChars, path);
  }
  m_records.swap(records);
  m_loaded = true;

  if (m_language != GetResourceLanguage()) {
    // The built-in marks of the other language are replaced; the user's
    // marks move behind the new ones.
    const std::vector<BYTE> oldRecords = m_records;
    const DWORD oldBuiltIn = m_builtInCount, oldUser = m_userCount;
    if (Rebuild()) KeepUserMarks(oldRecords, oldBuiltIn, oldUser);
  }
  return ReadResult::Read;
}

void CWatermarkFile::KeepUserMarks(const std::vector<BYTE>& oldRecords, DWORD oldBuiltIn, DWORD oldUser) {
  // A model that now allows fewer user marks keeps the first ones.
  const DWORD kept = std::min(oldUser, m_userCapacity);
  for (DWORD k = 0; k < kept; ++k) {
    BYTE* to = m_records.data() + (std::size_t{m_builtInCount} + k) * wat::kRecordSize;
    std::memcpy(to, oldRecords.data() + (std::size_t{oldBuiltIn} + k) * wat::kRecordSize, wat::kRecordSize);
    StoreLE16(to + kIndex, static_cast<WORD>(m_builtInCount + k));
  }
  m_userCount = kept;
  m_totalCount = m_builtInCount + kept;
  Save();
}

bool CWatermarkFile::LoadResourceModule() {
  if (!m_resourceModule && m_resourcePath[0])
    m_resourceModule = LoadLibraryExW(m_resourcePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return m_resourceModule != nullptr;
}

BOOL CWatermarkFile::Rebuild() {
  CDrvFile file(m_path);
  if (!file.Create(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr)) return FALSE;
  if (!LoadResourceModule()) return FALSE;
  WCHAR text[MAX_PATH] = {};
  LoadStringW(m_resourceModule, kCountString, text, MAX_PATH);
  const DWORD builtIn = std::min<DWORD>(static_cast<DWORD>(ParseCount(text)), kMaxBuiltIn);
  WCHAR colours[MAX_PATH] = {};
  const int colourCount = LoadStringW(m_resourceModule, kColourString, colours, MAX_PATH);
  LONG capacity = 0;
  GetModelWord62(&capacity);

  BYTE header[wat::kHeaderSize] = {};
  PutHeader(header, GetResourceLanguage(), builtIn, 0, static_cast<DWORD>(capacity) & 0xFFFF);
  bool written = file.Write(header, sizeof header, nullptr) == sizeof header;
  for (DWORD i = 0; written && i < builtIn; ++i) {
    BYTE record[wat::kRecordSize] = {};
    // A built-in mark without a text definition whose picture the library
    // holds is that picture.
    const bool picture = LoadStringW(m_resourceModule, kDefinitionBase + i, text, MAX_PATH) == 0 &&
                         FindResourceW(m_resourceModule, MAKEINTRESOURCEW(kStampFirstId + i), MAKEINTRESOURCEW(kStampType));
    StoreLE16(record + kIndex, static_cast<WORD>(i));
    StoreLE32(record + kTextId, picture ? kStampFirstId + i : kDefinitionBase + i);
    StoreLE32(record + kKind, picture ? kResourceMarkKind : kTextMarkKind);
    LoadStringW(m_resourceModule, kNameBase + i, text, MAX_PATH);
    PutText(record + kName, wat::kNameChars, text);
    StoreLE16(record + kOnValue, 1);
    StoreLE16(record + kSize, static_cast<WORD>(kDefaultSize));
    StoreLE32(record + kColor, static_cast<int>(i) < colourCount ? WatermarkColourOfLetter(colours[i]) : 0);
    StoreLE16(record + kDensity, static_cast<WORD>(kDefaultDensity));
    if (picture) {
      StoreLE16(record + kAspect, static_cast<WORD>(PictureAspect(kStampFirstId + i)));
      written = file.Write(record, sizeof record, nullptr) == sizeof record;
      continue;
    }
    WCHAR fileName[MAX_PATH] = {}, bitmapPath[wat::kPathChars] = {}, preparedPath[wat::kPathChars] = {};
    LoadStringW(m_resourceModule, kFileNameBase + i, fileName, MAX_PATH);
    BitmapPaths(m_path, fileName, bitmapPath, preparedPath);
    PutText(record + kBitmapPath, wat::kPathChars, bitmapPath);
    PutText(record + kPreparedPath, wat::kPathChars, preparedPath);
    StoreLE16(record + kAspect, static_cast<WORD>(GetMarkScale(record, static_cast<LONG>(i), FALSE)));
    written = file.Write(record, sizeof record, nullptr) == sizeof record;
  }
  file.Close();
  if (!written) return FALSE;
  m_loaded = false;
  return ReadList() == ReadResult::Read && m_loaded;
}

WORD CWatermarkFile::GetResourceLanguage() { return ReadResourceLanguage(m_resourcePath[0] ? m_resourcePath : nullptr); }

// ---- text-mark bitmaps and their aspect ----------------------------------------

BOOL CWatermarkFile::DrawTextMark(LONG index, const WCHAR* storedPath) {
  WCHAR bitmapPath[wat::kPathChars] = {};
  if (!CachedMarkPath(m_path, storedPath, bitmapPath)) return FALSE;
  if (CDrvFile::Exists(bitmapPath)) return TRUE;
  if (!m_resourcePath[0]) return FALSE;
  HMODULE library = LoadLibraryExW(m_resourcePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) return FALSE;
  WCHAR definition[MAX_PATH] = {};
  BOOL result = FALSE;
  if (LoadStringW(library, kDefinitionBase + static_cast<UINT>(index), definition, MAX_PATH) > 0) {
    WCHAR modulePath[MAX_PATH] = {};
    HMODULE preview =
        DriverInfo().GetPreviewModulePath(modulePath, MAX_PATH) ? LoadLibraryW(modulePath) : nullptr;
    if (preview) {
      auto parse = reinterpret_cast<PreParseWBFCreateInfoProc>(GetProcAddress(preview, "PreParseWBFCreateInfo"));
      auto create = reinterpret_cast<PreCreateTextWBFProc>(GetProcAddress(preview, "PreCreateTextWBF"));
      BYTE info[kTextMarkInfoSize] = {};
      result = parse ? parse(definition, info) : FALSE;
      if (create) result = create(library, info, bitmapPath);
      FreeLibrary(preview);
    }
  }
  FreeLibrary(library);
  return result;
}

BOOL CWatermarkFile::MakeTextMarkBitmap(LONG index) {
  const BYTE* mark = MarkNoLoad(index);
  if (!mark) return FALSE;
  WCHAR path[wat::kPathChars] = {};
  GetText(mark + kBitmapPath, wat::kPathChars, path);
  return DrawTextMark(index, path);
}

BOOL CWatermarkFile::RemakeAllTextMarks() {
  for (DWORD i = 0; m_loaded && i < m_builtInCount; ++i) MakeTextMarkBitmap(static_cast<LONG>(i));
  return TRUE;
}

namespace {

// A mark's width in hundredths of its height (either may be negative).
LONG AspectOf(LONG width, LONG height) {
  const std::int64_t w = width < 0 ? -std::int64_t{width} : width;
  const std::int64_t h = height < 0 ? -std::int64_t{height} : height;
  return static_cast<SHORT>(units::Divide(w * 100, h));
}

}  // namespace

LONG CWatermarkFile::PictureAspect(UINT id) {
  HRSRC found = FindResourceW(m_resourceModule, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kStampType));
  HGLOBAL loaded = found ? LoadResource(m_resourceModule, found) : nullptr;
  const auto* image = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  LONG width = 0, height = 0;
  if (!image || !ReadMarkBitmapSize(image, SizeofResource(m_resourceModule, found), &width, &height)) return 0;
  return AspectOf(width, height);
}

LONG CWatermarkFile::GetMarkScale(const BYTE* record, LONG index, BOOL loadFirst) {
  if (!record || (loadFirst && !EnsureListLoaded())) return 0;
  WCHAR path[wat::kPathChars] = {};
  GetText(record + kBitmapPath, wat::kPathChars, path);
  // A text mark's bitmap is the driver's own drawing in its folder; any
  // other mark's is a picture the user chose, only ever read.
  const bool textMark = static_cast<LONG>(LoadLE32(record + kTextId)) != 0;
  WCHAR stored[wat::kPathChars] = {};
  if (textMark) {
    SafeStrCopyW(stored, wat::kPathChars, path);
    if (!CachedMarkPath(m_path, stored, path)) return 0;
  }
  CDrvFile file(path);
  if (!file.Open(0x10)) {
    if (!textMark) return 0;
    DrawTextMark(index, stored);
    if (!file.Open(0x10)) return 0;
  }
  BYTE head[kMarkBitmapHeadSize] = {};
  const DWORD got = file.Read(head, sizeof head, nullptr);
  LONG width = 0, height = 0;
  if (got != sizeof head || !ReadMarkBitmapSize(head, got, &width, &height)) return 0;
  return AspectOf(width, height);
}

// ---- saving --------------------------------------------------------------------

BOOL CWatermarkFile::Save() {
  if (!EnsureListLoaded()) return FALSE;
  CDrvFile file(m_path);
  if (!file.Create(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr)) return FALSE;
  BYTE header[wat::kHeaderSize] = {};
  PutHeader(header, m_language, m_builtInCount, m_userCount, m_userCapacity);
  const DWORD bytes = static_cast<DWORD>(m_totalCount * wat::kRecordSize);
  return file.Write(header, sizeof header, nullptr) == sizeof header &&
         (bytes == 0 || file.Write(m_records.data(), bytes, nullptr) == bytes);
}

// ---- counts -----------------------------------------------------------------------

namespace {

BOOL Answer(LONG* out, DWORD value) {
  if (!out) return FALSE;
  *out = static_cast<LONG>(value);
  return TRUE;
}

}  // namespace

BOOL CWatermarkFile::GetTotalCount(LONG* count) { return EnsureListLoaded() && Answer(count, m_totalCount); }
BOOL CWatermarkFile::GetBuiltInCount(LONG* count) { return EnsureListLoaded() && Answer(count, m_builtInCount); }
BOOL CWatermarkFile::GetUserCount(LONG* count) { return EnsureListLoaded() && Answer(count, m_userCount); }
BOOL CWatermarkFile::GetUserCapacity(LONG* count) { return EnsureListLoaded() && Answer(count, m_userCapacity); }

BOOL CWatermarkFile::SetUserCount(LONG count) {
  if (!EnsureListLoaded() || count < 0 || static_cast<DWORD>(count) > m_userCapacity) return FALSE;
  m_userCount = static_cast<DWORD>(count);
  return TRUE;
}

BOOL CWatermarkFile::SetTotalCount(LONG count) {
  if (!EnsureListLoaded() || count < 0 || static_cast<std::size_t>(count) > RecordRoom()) return FALSE;
  m_totalCount = static_cast<DWORD>(count);
  return TRUE;
}

// ---- mark fields --------------------------------------------------------------------

BYTE* CWatermarkFile::MarkNoLoad(LONG index) {
  if (!m_loaded || index < 0 || static_cast<DWORD>(index) >= m_totalCount) return nullptr;
  return m_records.data() + static_cast<std::size_t>(index) * wat::kRecordSize;
}

BYTE* CWatermarkFile::Mark(LONG index) { return EnsureListLoaded() ? MarkNoLoad(index) : nullptr; }

BOOL CWatermarkFile::ReadField(LONG index, std::size_t offset, bool isSigned16, LONG* value) {
  const BYTE* mark = Mark(index);
  if (!mark || !value) return FALSE;
  *value = isSigned16 ? static_cast<SHORT>(LoadLE16(mark + offset)) : static_cast<LONG>(LoadLE16(mark + offset));
  return TRUE;
}

BOOL CWatermarkFile::WriteField16(LONG index, std::size_t offset, LONG value) {
  BYTE* mark = Mark(index);
  if (!mark) return FALSE;
  StoreLE16(mark + offset, static_cast<WORD>(value));
  return TRUE;
}

BOOL CWatermarkFile::CopyFieldOut(LONG index, std::size_t offset, UINT fieldSize, void* buffer, UINT size) {
  const BYTE* mark = Mark(index);
  if (!mark || !buffer || !IsExactSize(size, fieldSize)) return FALSE;
  std::memcpy(buffer, mark + offset, fieldSize);
  return TRUE;
}

BOOL CWatermarkFile::CopyFieldIn(LONG index, std::size_t offset, UINT fieldSize, const void* data, UINT size) {
  BYTE* mark = Mark(index);
  if (!mark || !data || !IsExactSize(size, fieldSize)) return FALSE;
  std::memcpy(mark + offset, data, fieldSize);
  return TRUE;
}

BOOL CWatermarkFile::CopyTextOut(LONG index, std::size_t offset, WCHAR* text, UINT count) {
  const BYTE* mark = Mark(index);
  if (!mark || !text || count == 0) return FALSE;
  const UINT chars = offset == kName ? wat::kNameChars : wat::kPathChars;
  WCHAR field[wat::kPathChars] = {};
  GetText(mark + offset, chars, field);
  return SafeStrCopyW(text, count, field);
}

BOOL CWatermarkFile::CopyMarkName(LONG index, WCHAR* text, UINT count) { return CopyTextOut(index, kName, text, count); }
BOOL CWatermarkFile::CopyMarkBitmapPath(LONG index, WCHAR* text, UINT count) {
  return CopyTextOut(index, kBitmapPath, text, count);
}
BOOL CWatermarkFile::CopyMarkCacheFolder(LONG index, WCHAR* folder, UINT count) {
  if (!Mark(index) || !folder || count == 0) return FALSE;
  if (static_cast<DWORD>(index) < m_builtInCount) {
    WCHAR listFolder[wat::kPathChars] = {};
    BitmapPaths(m_path, u"", listFolder, nullptr);
    return SafeStrCopyW(folder, count, listFolder);
  }
  // A mark the user added is a copy of the user's own picture: it stays in
  // the user's private folder, never in one that others can read or write.
  const std::string cache = KaveloUserPrivateFolder("watermarks");
  if (cache.empty() || !SafeStrCopyW(folder, count, Utf8ToUtf16(cache + "/").c_str())) {
    folder[0] = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL CWatermarkFile::CopyMarkPreparedPath(LONG index, WCHAR* text, UINT count) {
  WCHAR stored[wat::kPathChars] = {};
  if (!text || count == 0 || !CopyTextOut(index, kPreparedPath, stored, wat::kPathChars)) return FALSE;
  // The stored path is outside input: only its file name counts, looked up
  // in the folder the driver keeps the mark's cache in. A name that does not
  // fit there whole is no name, so the cache is made anew.
  WCHAR path[wat::kPathChars] = {};
  const WCHAR* fileName = StoredFileName(stored);
  if (!fileName || !CopyMarkCacheFolder(index, path, wat::kPathChars) || !SafeStrCatW(path, wat::kPathChars, fileName))
    path[0] = 0;
  return SafeStrCopyW(text, count, path);
}

BOOL CWatermarkFile::GetMarkKind(LONG index, LONG* value) {
  const BYTE* mark = Mark(index);
  if (!mark || !value) return FALSE;
  *value = static_cast<LONG>(LoadLE32(mark + kKind));
  return TRUE;
}

BOOL CWatermarkFile::GetMarkTextId(LONG index, LONG* value) {
  const BYTE* mark = Mark(index);
  if (!mark || !value) return FALSE;
  *value = static_cast<LONG>(LoadLE32(mark + kTextId));
  return TRUE;
}

BOOL CWatermarkFile::GetMarkColor(LONG index, void* buffer, UINT size) { return CopyFieldOut(index, kColor, 4, buffer, size); }
BOOL CWatermarkFile::GetMarkDensity(LONG index, LONG* value) { return ReadField(index, kDensity, true, value); }
BOOL CWatermarkFile::GetMarkWord122(LONG index, LONG* value) { return ReadField(index, kWord122, true, value); }
BOOL CWatermarkFile::CopyMarkBytes126(LONG index, void* buffer, UINT size) {
  return CopyFieldOut(index, kBytes126, 16, buffer, size);
}
BOOL CWatermarkFile::GetMarkSize(LONG index, LONG* value) { return ReadField(index, kSize, true, value); }
BOOL CWatermarkFile::GetMarkOnValue(LONG index, LONG* value) { return ReadField(index, kOnValue, false, value); }
BOOL CWatermarkFile::CopyMarkRecord(LONG index, void* buffer, UINT size) {
  return CopyFieldOut(index, 0, wat::kRecordSize, buffer, size);
}
BOOL CWatermarkFile::GetMarkAspect(LONG index, LONG* value) { return ReadField(index, kAspect, true, value); }

BOOL CWatermarkFile::SetMarkWord122(LONG index, LONG value) { return WriteField16(index, kWord122, value); }
BOOL CWatermarkFile::SetMarkBytes126(LONG index, const void* data, UINT size) {
  return CopyFieldIn(index, kBytes126, 16, data, size);
}
BOOL CWatermarkFile::SetMarkSize(LONG index, LONG value) { return WriteField16(index, kSize, value); }
BOOL CWatermarkFile::SetMarkOnValue(LONG index, LONG value) { return WriteField16(index, kOnValue, value); }
BOOL CWatermarkFile::SetMarkRecord(LONG index, const void* data, UINT size) {
  return CopyFieldIn(index, 0, wat::kRecordSize, data, size);
}
BOOL CWatermarkFile::SetMarkAspect(LONG index, LONG value) { return WriteField16(index, kAspect, value); }

BYTE* CWatermarkFile::GetRecords() { return EnsureListLoaded() ? m_records.data() : nullptr; }

BOOL CWatermarkFile::ReplaceRecords(const void* buffer, UINT size) {
  if (!EnsureListLoaded() || !buffer || size > RecordRoom() * wat::kRecordSize) return FALSE;
  std::memcpy(m_records.data(), buffer, size);
  return TRUE;
}
