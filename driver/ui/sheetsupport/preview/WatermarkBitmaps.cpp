/*
 * Turns the selected mark into a small DIB and then into the tinted copy that gets painted.
 * LoadWatermarkBitmap opens a byte source, tries the disk cache through LoadCachedWatermarkDib,
 * and otherwise runs ParseBitmap and MakeScaledWatermarkDib, which writes the cache again through
 * SaveSwbFile. The steps hand one WorkingDib along, and at the end its block passes to the
 * SheetState. BuildWatermarkDisplayBitmap needs that load first, since it fills the display block
 * allocated there. Marks are addressed by record number: those below the built-in count belong to
 * the driver, the later ones to the user.
 */
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/ui/config/files/DrvFile.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DibUtilities.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SwbFile.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/files/AtomicFile.h"
#include "platform/system/files/FileAttributes.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

// Byte offsets in a raw mark record: a 4-byte size at 962, then two 2-byte words, the date at 966
// and the time at 968. They are read and written in little-endian order, so they must keep step
// with the record's layout.
constexpr std::size_t kSourceSize = 962, kSourceDate = 966, kSourceTime = 968;
constexpr std::size_t kPreparedPath = offsetof(wat::MarkRecord, preparedPath);
constexpr WORD kStampType = 16000;
// The resource id is this value plus the record number, so record 2 is looked up as 16003. The
// file names of the built-in marks are numbered from 16120 in the same way.
constexpr UINT kStampFirstId = 16001;
constexpr UINT kBuiltInFileNames = 16120;
constexpr LONG kTextMark = 3, kResourceMark = 2;
// A side longer than this makes no watermark.
constexpr LONG kLargestSide = 32767;

// Sizes are computed in 64 bits by the callers and checked here before they are narrowed, so an
// oversized bitmap gives null instead of a block that is too short. GHND memory is movable and
// zeroed, which is why it is locked at once; the pointer is to be released with FreeBlock.
BYTE* TakeBlock(std::uint64_t size) {
  if (size == 0 || size > 0xFFFFFFFFull) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(size));
  return block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
}

void FreeBlock(BYTE*& block) { FreeGlobalBlock(reinterpret_cast<void**>(&block)); }

LONG BuiltInCount(CDriverSettings* settings) {
  LONG count = 0;
  settings->GetBuiltInCount(&count);
  return count;
}

// Reads one numeric field through a pointer to its getter. The value starts at 0, so a getter that
// writes nothing yields 0.
LONG MarkField(CDriverSettings* settings, BOOL (CWatermarkFile::*getter)(LONG, LONG*), LONG record) {
  LONG value = 0;
  (settings->*getter)(record, &value);
  return value;
}

// The name's extension (after its last dot) replaced by "SWB".
void ReplaceExtension(WCHAR* name, UINT capacity) {
  size_t dot = 0, slash = 0;
  bool hasDot = false;
  for (size_t i = 0; name[i]; ++i) {
    if (name[i] == u'/' || name[i] == u'\\') slash = i + 1;
    if (name[i] == u'.') {
      dot = i;
      hasDot = true;
    }
  }
  // A dot counts only when it lies behind the last separator. In "C:\a.b\mark" the dot is at 4 and
  // the name starts at 7, so ".SWB" is appended; in "mark.bmp" the text after the dot is cut and
  // "SWB" put in its place.
  if (hasDot && dot >= slash) name[dot + 1] = 0;
  else SafeStrCatW(name, capacity, u".");
  SafeStrCatW(name, capacity, u"SWB");
}

const WCHAR* FileNamePart(const WCHAR* path) {
  const WCHAR* name = path;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == u'/' || *p == u'\\') name = p + 1;
  return name;
}

// Where the bytes of a mark come from: its file, or the resource module.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads exactly count bytes at an absolute offset or answers false; a short read counts as a
  // failure.
  virtual bool Read(std::uint64_t offset, void* out, std::size_t count) = 0;
  virtual std::uint64_t Size() = 0;
  // Lets ParseBitmap apply the file size limit to files and not to resources.
  virtual bool FromFile() const = 0;
};

// Borrows the open file and does not close it, so the CDrvFile must outlive the source.
class FileSource : public ByteSource {
 public:
  FileSource(CDrvFile* file, std::uint64_t size) : file_(file), size_(size) {}
  bool Read(std::uint64_t offset, void* out, std::size_t count) override {
    // The offset is passed to Seek as a signed LONG, so positions beyond 0x7FFFFFFF are refused
    // before the cast could make them negative.
    if (offset + count > size_ || offset > 0x7FFFFFFF) return false;
    file_->Seek(FILE_BEGIN, static_cast<LONG>(offset), nullptr);
    return file_->Read(out, static_cast<DWORD>(count), nullptr) == count;
  }
  std::uint64_t Size() override { return size_; }
  bool FromFile() const override { return true; }

 private:
  CDrvFile* file_;
  std::uint64_t size_;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const BYTE* bytes, std::uint64_t size) : bytes_(bytes), size_(size) {}
  bool Read(std::uint64_t offset, void* out, std::size_t count) override {
    // Written as a subtraction so that a huge count cannot wrap the sum round and pass the test.
    if (offset > size_ || count > size_ - offset) return false;
    std::memcpy(out, bytes_ + offset, count);
    return true;
  }
  std::uint64_t Size() override { return size_; }
  bool FromFile() const override { return false; }

 private:
  const BYTE* bytes_;
  std::uint64_t size_;
};

// A context of the display: the window's, or one compatible with the
// screen when there is no window.
class DisplayDc {
 public:
  explicit DisplayDc(HWND window) : window_(window), dc_(window ? GetDC(window) : nullptr) {
    // Also reached when GetDC fails for a given window. memory_ records which way the context was
    // obtained, because one from GetDC has to be released and a created one deleted.
    if (!dc_) {
      dc_ = CreateCompatibleDC(nullptr);
      memory_ = true;
    }
  }
  ~DisplayDc() {
    if (memory_) DeleteDC(dc_);
    else ReleaseDC(window_, dc_);
  }
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  bool memory_ = false;
};

// Answers 0 when the attributes cannot be read, which the callers treat like a file too short to
// hold a header.
std::uint64_t FileSize(LPCWSTR path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// Reads the info header at `at` (after the 14-byte file header or at the
// start of a resource's data) and the colour table and pixels behind it
// into a new working DIB with a 40-byte header.
LONG ParseBitmap(ByteSource& source, std::uint64_t at, WorkingDib* working) {
  BYTE sizeBytes[4];
  if (!source.Read(at, sizeBytes, 4)) return kWatermarkNotABitmap;
  const DWORD headerSize = LoadLE32(sizeBytes);
  BITMAPINFOHEADER header{};
  bool core = false;
  // The old 12-byte header has 16-bit sides and neither compression nor image size. Those fields
  // stay zero in the widened header, so the checks below work for both forms.
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    BYTE b[12];
    if (!source.Read(at, b, 12)) return kWatermarkNotABitmap;
    header.biWidth = LoadLE16(b + 4);
    header.biHeight = LoadLE16(b + 6);
    header.biPlanes = LoadLE16(b + 8);
    header.biBitCount = LoadLE16(b + 10);
    core = true;
  } else if (headerSize == sizeof(BITMAPINFOHEADER) || headerSize == 108) {
    // Of a 108-byte header only the first 40 bytes are used. The rest is dropped, but headerSize
    // still places the colour table behind the full header.
    BYTE b[40];
    if (!source.Read(at, b, 40) || !ReadBitmapInfoHeader(b, 40, header)) return kWatermarkNotABitmap;
  } else {
    return kWatermarkNotABitmap;
  }
  // The height is made positive in 64 bits for the checks and the size, since negating the
  // smallest LONG would overflow. The header itself keeps the sign, which tells a top-down bitmap.
  const std::int64_t width = header.biWidth, height = header.biHeight < 0 ? -std::int64_t{header.biHeight}
                                                                           : header.biHeight;
  const WORD bits = header.biBitCount;
  const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide || !knownDepth ||
      header.biCompression != 0)
    return kWatermarkNotABitmap;
  // For example, 100 by 50 pixels at 24 bits take 300 bytes a row and 15000 in all. A stored image
  // size may be larger than that but not smaller, or later drawing would read past the block.
  const std::uint64_t rows = std::uint64_t{DibRowBytes(header.biWidth, bits)} * static_cast<std::uint64_t>(height);
  const std::uint64_t image = header.biSizeImage ? header.biSizeImage : rows;
  if (image < rows) return kWatermarkNotABitmap;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biSizeImage = static_cast<DWORD>(image);
  BYTE headerBytes[40];
  WriteBitmapInfoHeader(header, headerBytes);
  // A core header has no count field, so its table is taken as full: 2, 16 or 256 entries for 1, 4
  // or 8 bits. Counts above 256, and tables on deeper bitmaps, are refused.
  const DWORD colours = core ? (bits <= 8 ? (1u << bits) : 0) : GetDibColorCount(headerBytes);
  if (colours > 256 || (bits > 8 && colours != 0)) return kWatermarkNotABitmap;
  const std::uint64_t tableAt = at + headerSize;
  const std::uint64_t entryBytes = core ? 3 : 4;
  const std::uint64_t pixelsAt = tableAt + entryBytes * colours;
  // Tested before the old DIB is freed and the new block taken, so a refused file leaves the
  // working DIB as it was.
  if (source.FromFile() && source.Size() > kWatermarkFileLimit) return kWatermarkTooLarge;
  working->Free();
  const std::uint64_t size = sizeof(BITMAPINFOHEADER) + 4ull * colours + image;
  working->dib = TakeBlock(size);
  if (!working->dib) return kWatermarkNoMemory;
  working->size = static_cast<DWORD>(size);
  if (core) StoreLE32(headerBytes + 32, colours);  // the widened table is whole
  std::memcpy(working->dib, headerBytes, sizeof headerBytes);
  BYTE* table = working->dib + sizeof(BITMAPINFOHEADER);
  for (DWORD i = 0; i < colours; ++i) {
    // Entries are read one by one because a core table has 3 bytes an entry and the working DIB 4.
    // Entry 5 of a core table comes from byte 15 and goes to byte 20, with its fourth byte
    // cleared.
    if (!source.Read(tableAt + entryBytes * i, table + 4 * i, static_cast<std::size_t>(entryBytes))) {
      working->Free();
      return kWatermarkReadFailed;
    }
    if (core) table[4 * i + 3] = 0;
  }
  // The pixels are read straight behind the colour table. On failure the half-filled block is
  // freed, so the caller gets either a whole DIB or none.
  if (!source.Read(pixelsAt, table + 4 * colours, static_cast<std::size_t>(image))) {
    working->Free();
    return kWatermarkReadFailed;
  }
  return kWatermarkLoaded;
}

// The record's stored size and DOS time of its source file.
struct SourceStamp {
  DWORD size;
  WORD date, time;
  bool operator==(const SourceStamp&) const = default;
};

// DOS times count in steps of two seconds and the size is its low 32 bits, so two stamps may agree
// although the files differ slightly. False means that the file could not be queried or its time
// not converted.
bool StampOf(LPCWSTR path, SourceStamp* stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
  FILETIME local{};
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  stamp->size = data.nFileSizeLow;
  return FileTimeToDosDateTime(&local, &stamp->date, &stamp->time) != 0;
}

}  // namespace

void WorkingDib::Free() {
  FreeBlock(dib);
  size = 0;
}

// "C:\pics\logo.bmp" becomes "logo-" followed by eight hex digits and ".SWB". The hash takes the
// path's characters as they are, so the same path in other letter case gives another name.
void UserSwbFileName(LPCWSTR sourcePath, LPWSTR out, UINT capacity) {
  // FNV-1a over the path's UTF-16 units.
  std::uint32_t hash = 2166136261u;
  for (const WCHAR* p = sourcePath; *p; ++p) {
    hash ^= static_cast<std::uint16_t>(*p);
    hash *= 16777619u;
  }
  WCHAR stem[MAX_PATH] = {};
  SafeStrCopyW(stem, MAX_PATH, FileNamePart(sourcePath));
  for (size_t i = static_cast<size_t>(lstrlenW(stem)); i > 0; --i)
    if (stem[i - 1] == u'.') {
      stem[i - 1] = 0;
      break;
    }
  SafeStrPrintfW(out, capacity, u"%s-%08X.SWB", stem, static_cast<unsigned>(hash));
}

void FillWatermarkCombo(HWND dialog, const SheetContext* context) {
  CDriverSettings* settings = context->settings;
  HWND combo = GetDlgItem(dialog, 3285);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  WCHAR text[260] = {};
  if (context->resources) context->resources->LoadString(16140, text, 260);
  LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The first entry carries -1 instead of a record number and is the one selected while the
  // watermark is off.
  SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(-1));
  LONG total = 0;
  settings->GetTotalCount(&total);
  for (LONG n = 0; n < total; ++n) {
    WCHAR name[wat::kNameChars] = {};
    settings->CopyMarkName(n, name, wat::kNameChars);
    item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), n);
  }
  // Mark n is expected at position n + 1, behind the first entry, so mark 0 selects entry 1. This
  // holds as long as the combo box keeps the order in which strings are added.
  SendMessageW(combo, CB_SETCURSEL, settings->IsWatermarkOn() ? settings->GetWatermarkIndex() + 1 : 0, 0);
}

// On success the file is left open for the caller. The name is set before opening, so after a
// failed open the file object still carries the cache's path.
BOOL OpenBuiltInSwbFile(const SheetContext* context, LONG record, CDrvFile* file) {
  WCHAR folder[MAX_PATH] = {}, name[MAX_PATH] = {}, path[MAX_PATH] = {};
  if (!context->settings->CopyMarkCacheFolder(record, folder, MAX_PATH)) return FALSE;
  if (context->resources) context->resources->LoadString(kBuiltInFileNames + static_cast<UINT>(record), name, MAX_PATH);
  // Folder and name are joined without a separator, so the folder text has to end with its own.
  SafeStrPrintfW(path, MAX_PATH, u"%s%s", folder, name);
  ReplaceExtension(path, MAX_PATH);
  file->SetFileName(path);
  return file->Open(0);
}

// Failures are silent: the DIB in memory stays usable, and the record gets the cache path only
// after the file has been written.
void SaveSwbFile(HWND, const WorkingDib& working, SheetContext* context, LPCWSTR sourcePath, LONG record) {
  CDriverSettings* settings = context->settings;
  WCHAR folder[MAX_PATH] = {}, name[MAX_PATH] = {}, path[MAX_PATH] = {};
  // The driver decides where caches live, never the path a record stores.
  if (!settings->CopyMarkCacheFolder(record, folder, MAX_PATH)) return;
  if (record < BuiltInCount(settings)) {
    SafeStrCopyW(name, MAX_PATH, FileNamePart(sourcePath));
    ReplaceExtension(name, MAX_PATH);
  } else {
    UserSwbFileName(sourcePath, name, MAX_PATH);
  }
  SafeStrPrintfW(path, MAX_PATH, u"%s%s", folder, name);
  const std::vector<BYTE> bytes = MakeSwbFile(working.dib, working.size);
  // The copy is made anew under a name of its own and renamed over the
  // old one whole; a user's mark is a copy of their picture, for them alone.
  const mode_t mode = record < BuiltInCount(settings) ? kNewFileMode : kPrivateFileMode;
  if (ReplaceFileContents(Utf16ToUtf8(WStringView(path)),
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), mode) != 0)
    return;
  // The record names its cache, so that the next load reads it back.
  BYTE mark[wat::kRecordSize];
  // The whole record is read afresh and written back with just the path changed, so a source stamp
  // stored earlier in the same load is kept. The rest of the path field is filled with zeros.
  if (!settings->CopyMarkRecord(record, mark, sizeof mark)) return;
  for (UINT i = 0; i < wat::kPathChars; ++i)
    StoreLE16(mark + kPreparedPath + 2 * i, static_cast<WORD>(i < static_cast<UINT>(lstrlenW(path)) ? path[i] : 0));
  settings->SetMarkRecord(record, mark, sizeof mark);
}

// Answers the size of the cached DIB, or 0 when the caller must build it from the source. The
// working DIB is replaced only after the cache has been read and decoded.
DWORD LoadCachedWatermarkDib(HWND, LONG record, SheetContext* context, LPCWSTR sourcePath, WorkingDib* working) {
  CDriverSettings* settings = context->settings;
  LONG total = 0;
  settings->GetTotalCount(&total);
  SourceStamp now{};
  if (record >= 0 && record < total && sourcePath && StampOf(sourcePath, &now)) {
    BYTE mark[wat::kRecordSize];
    if (settings->CopyMarkRecord(record, mark, sizeof mark)) {
      const SourceStamp stored{LoadLE32(mark + kSourceSize), LoadLE16(mark + kSourceDate), LoadLE16(mark + kSourceTime)};
      // A changed source, say 5000 bytes recorded and 6200 found, makes the cache stale: the new
      // stamp is stored and the caller told to rebuild. A source that cannot be stamped skips this
      // test, and its cache is still tried.
      if (!(stored == now)) {
        StoreLE32(mark + kSourceSize, now.size);
        StoreLE16(mark + kSourceDate, now.date);
        StoreLE16(mark + kSourceTime, now.time);
        settings->SetMarkRecord(record, mark, sizeof mark);
        return 0;
      }
    }
  }
  WCHAR cachePath[MAX_PATH] = {};
  settings->CopyMarkPreparedPath(record, cachePath, MAX_PATH);
  CDrvFile cache(cachePath);
  const std::uint64_t size = FileSize(cachePath);
  // The bounds come before the allocation, so a missing, cut-off or oversized file costs no
  // memory.
  if (size < kSwbHeaderSize || size > kWatermarkFileLimit || !cache.Open(0)) return 0;
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  const bool read = cache.Read(bytes.data(), static_cast<DWORD>(size), nullptr) == size;
  std::vector<BYTE> dib;
  if (!read || !ReadSwbDib(bytes.data(), bytes.size(), &dib)) return 0;
  working->Free();
  working->dib = TakeBlock(dib.size());
  if (!working->dib) return 0;
  std::memcpy(working->dib, dib.data(), dib.size());
  working->size = static_cast<DWORD>(dib.size());
  return working->size;
}

// Draws the working DIB at the reduced size into a bitmap compatible with the display, reads that
// back at the wanted depth, and saves the result as the cache. Answers the new size, or 0 with the
// working DIB left as it was.
DWORD MakeScaledWatermarkDib(HWND window, SheetContext* context, WORD bits, LPCWSTR sourcePath, LONG record,
                             WorkingDib* working) {
  if (!working->dib) return 0;
  const LONG width = GetDibWidth(working->dib), height = GetDibHeight(working->dib);
  LONG tw = 0, th = 0;
  SwbTargetSize(width, height, &tw, &th);
  const DWORD colours = 1u << bits;
  const DWORD size = SwbDibSize(tw, th, bits);
  const std::uint64_t rows = std::uint64_t{DibRowBytes(tw, bits)} * static_cast<std::uint64_t>(th);
  // GetDIBits will write the header, table and rows into a block of this size, so they must fit.
  // With 8 bits the table takes 1024 bytes and the pixels start at 1064; with 1 bit it takes 8 and
  // they start at 48.
  if (sizeof(BITMAPINFOHEADER) + 4ull * colours + rows > size) return 0;
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * colours);
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), tw, th, 1, bits, 0, 0, 0, 0, colours, 0};
  WriteBitmapInfoHeader(header, info.data());
  DisplayDc screen(window);
  HBITMAP target = CreateDIBitmap(screen, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  // Without a pixel buffer this call only fills in the format information, which is copied to the
  // front of the result below.
  GetDIBits(screen, target, 0, static_cast<UINT>(th), nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
            DIB_RGB_COLORS);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(memory, target);
  // This mode drops surplus rows and columns instead of combining them, so shrinking mixes no
  // colours.
  SetStretchBltMode(memory, COLORONCOLOR);
  HPALETTE palette = nullptr, previousPalette = nullptr;
  // On a palette display of 8 bits or fewer the DIB's own colours are realized first; otherwise
  // they would be matched to whatever the default palette holds.
  if ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(screen, BITSPIXEL) <= 8) {
    palette = CreateDibPalette(working->dib);
    if (palette) {
      previousPalette = SelectPalette(memory, palette, FALSE);
      RealizePalette(memory);
    }
  }
  StretchDIBits(memory, 0, 0, tw, th, 0, 0, width, height, GetDibBits(working->dib),
                reinterpret_cast<const BITMAPINFO*>(working->dib), DIB_RGB_COLORS, SRCCOPY);
  if (palette) {
    SelectPalette(memory, previousPalette, FALSE);
    DeleteObject(palette);
  }
  // GetDIBits requires that the bitmap is not selected into a device context, so the old one goes
  // back before the pixels are read.
  SelectObject(memory, previous);
  BYTE* reduced = TakeBlock(size);
  if (reduced) {
    std::memcpy(reduced, info.data(), info.size());
    GetDIBits(screen, target, 0, static_cast<UINT>(th), reduced + info.size(), reinterpret_cast<BITMAPINFO*>(reduced),
              DIB_RGB_COLORS);
    // The table is whole: biClrUsed names every entry.
    StoreLE32(reduced + 32, colours);
    StoreLE32(reduced + 20, static_cast<DWORD>(rows));
  }
  DeleteDC(memory);
  DeleteObject(target);
  if (!reduced) return 0;
  // The old DIB was the source of the stretch, so it can be given up only now, when the reduced
  // one is complete.
  working->Free();
  working->dib = reduced;
  working->size = size;
  SaveSwbFile(window, *working, context, sourcePath, record);
  return size;
}

// Up to the point where the sheet's two blocks are freed, each failure returns without touching
// them, so an earlier mark's DIBs survive a failed load.
LONG LoadWatermarkBitmap(HWND owner, LPCWSTR sourcePath, SheetContext* context, LONG record) {
  CDriverSettings* settings = context->settings;
  const LONG kind = MarkField(settings, &CWatermarkFile::GetMarkKind, record);
  const bool builtIn = record >= 0 && record < BuiltInCount(settings);
  WorkingDib working;
  CDrvFile file(sourcePath ? sourcePath : u"");
  bool cacheOpen = builtIn && OpenBuiltInSwbFile(context, record, &file);
  std::uint64_t fileSize = 0;
  bool checkCache = true;
  // A user's mark must have its source file at hand even when a cache exists; without it the load
  // ends here.
  if (!cacheOpen && !builtIn) {
    file.SetFileName(sourcePath ? sourcePath : u"");
    if (!file.Open(0)) return kWatermarkCannotOpen;
  }
  if (kind == kTextMark) {
    if (builtIn) settings->MakeTextMarkBitmap(record);
    if (!cacheOpen) {
      // A text mark without its cache parses its file, without the cache test.
      file.SetFileName(sourcePath ? sourcePath : u"");
      if (!file.Open(0)) return kWatermarkCannotOpen;
      checkCache = false;
    }
  }
  std::unique_ptr<ByteSource> source;
  std::uint64_t infoAt = kSwbHeaderSize;
  HGLOBAL resource = nullptr;
  if (kind == kResourceMark && builtIn && !cacheOpen) {
    UiResourceServices* resources = context->resources;
    HRSRC found = resources ? resources->FindResource(kStampFirstId + static_cast<UINT>(record), MAKEINTRESOURCEW(kStampType)) : nullptr;
    resource = found ? resources->LoadResource(found) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(resource ? LockResource(resource) : nullptr);
    if (!bytes) return kWatermarkNoResource;
    // The source points into the resource's memory and does not own it; the resource's size bounds
    // the reads.
    source = std::make_unique<MemorySource>(bytes, SizeofResource(resources->BitmapModule(), found));
  } else {
    fileSize = FileSize(file.GetFileName());
    source = std::make_unique<FileSource>(&file, fileSize);
    BYTE head[kSwbHeaderSize];
    BITMAPFILEHEADER fileHeader{};
    if (!source->Read(0, head, sizeof head) || !ReadBitmapFileHeader(head, sizeof head, fileHeader))
      return kWatermarkCannotOpen;
    BYTE info[40];
    if (fileHeader.bfType != kBitmapFileType || !source->Read(kSwbHeaderSize, info, 4)) return kWatermarkNotABitmap;
    // A cache hit drops the source, and with it the parsing and scaling below. On a miss the
    // source stays and is read again from its info header.
    if (checkCache && LoadCachedWatermarkDib(owner, record, context, sourcePath, &working) != 0) source.reset();
  }
  if (source) {
    if (const LONG result = ParseBitmap(*source, infoAt, &working); result != kWatermarkLoaded) return result;
    const LONG subKind = MarkField(settings, &CWatermarkFile::GetMarkTextId, record);
    // Kind 1 is reduced to 8 bits unless its text id is 1; the other kinds become 1-bit DIBs.
    if (MakeScaledWatermarkDib(owner, context, kind == 1 && subKind != 1 ? 8 : 1, sourcePath, record, &working) == 0) {
      // WorkingDib has no destructor, so the parsed DIB must be freed by hand on this way out.
      working.Free();
      return kWatermarkNoMemory;
    }
  }
  file.Close();
  SheetState* state = context->state;
  FreeBlock(state->watermarkDib);
  FreeBlock(state->watermarkDisplayDib);
  state->watermarkDib = working.dib;
  state->watermarkDibSize = working.size;
  // The sheet state owns the block from here on.
  working.dib = nullptr;
  // Allocated here but filled by BuildWatermarkDisplayBitmap. If this fails the loaded DIB stays
  // without a display copy, which that function checks for.
  state->watermarkDisplayDib = TakeBlock(state->watermarkDibSize);
  return state->watermarkDisplayDib ? kWatermarkLoaded : kWatermarkNoMemory;
}

BOOL LoadCurrentWatermarkBitmap(HWND owner, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  const LONG record = settings->GetWatermarkIndex();
  WCHAR path[MAX_PATH] = {};
  settings->CopyMarkBitmapPath(record, path, MAX_PATH);
  // Only the size limit is reported to the user; other failures pass without a message, and the
  // function answers 1 in either case.
  if (LoadWatermarkBitmap(owner, path, context, record) == kWatermarkTooLarge)
    ShowDriverMessage(owner, context, MB_OK, 10);
  if (context->state->watermarkDisplayDib)
    BuildWatermarkDisplayBitmap(owner, context);
  else
    settings->ResetWatermarkDefaults();
  return 1;
}

void BuildWatermarkDisplayBitmap(HWND window, SheetContext* context) {
  SheetState* state = context->state;
  if (!state->watermarkDib || !state->watermarkDisplayDib) return;
  CDriverSettings* settings = context->settings;
  BYTE* dib = state->watermarkDisplayDib;
  // Starts from the untouched DIB each time, so changing colour or density repeatedly does not add
  // up.
  std::memcpy(dib, state->watermarkDib, state->watermarkDibSize);
  const LONG record = settings->GetWatermarkIndex();
  BYTE* table = dib + sizeof(BITMAPINFOHEADER);
  const WORD bits = LoadLE16(dib + 14);
  if (bits == 1) {
    BYTE colour[4] = {0, 0, 0, 0};
    if (settings->GetColourMode() == 1) settings->GetMarkColor(record, colour, sizeof colour);
    const int first = table[0] + table[1] + table[2], second = table[4] + table[5] + table[6];
    if (second < first) {
      table[0] = table[1] = table[2] = 0xFF;
    } else {
      std::memcpy(table, colour, 3);
    }
  }
  LONG density = MarkField(settings, &CWatermarkFile::GetMarkDensity, record);
  // A display with fewer than 5 bits a pixel has too few colours for the lighter shades, so the
  // mark is shown at full density. The temporary context lives until the end of this condition.
  if (GetDeviceCaps(DisplayDc(window), BITSPIXEL) < 5) density = 100;
  if (density != 100) {
    DWORD entries = LoadLE32(dib + 32);
    // A count of zero in the header stands for a full table at 8 bits or fewer, and for no table
    // at greater depths.
    if (!entries) entries = bits <= 8 ? 1u << bits : 0;
    // Each component moves towards white while the pixels stay as they are. At density 50 a value
    // of 55 becomes 255 - 200 * 50 / 100 = 155, white stays 255, and density 0 turns the table
    // white. The result fits a byte for densities from 0 to 100.
    for (DWORD i = 0; i < entries && i < 256; ++i)
      for (int c = 0; c < 3; ++c) table[4 * i + c] = static_cast<BYTE>(255 - (255 - table[4 * i + c]) * density / 100);
  }
  const LONG height = GetDibHeight(dib);
  // The aspect is the width as a percentage of the height: 300 by 200 gives 150. The test keeps a
  // zero height from being divided by.
  if (height > 0) settings->SetWatermarkAspect(GetDibWidth(dib) * 100 / height);
}
