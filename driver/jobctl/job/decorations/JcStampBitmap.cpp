/*
 * Draws the bitmap watermark of a page from the settings in its mapped page header. The mark is
 * read from a resource library or a user's file into a packed bitmap, which is faded inside an
 * image payload, scaled and positioned on the page, and sent as an image record. User file errors
 * set bits in the job's error word, while a built-in mark that cannot be loaded fails without one.
 * The payload owns the faded bitmap, so the record has to be filled before the payload is
 * destroyed.
 */
#include "driver/jobctl/job/decorations/JcStampBitmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "driver/gfx/RecordBuilder.h"
#include "driver/jobctl/job/decorations/JcBmpReader.h"
#include "driver/jobctl/job/displaylist/JcImageData.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/helpers/JcLanguage.h"
#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/decorations/JcSynthesisedRecord.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

constexpr std::size_t kPathChars = 260;

// The watermark fields of a page header, copied out of the mapped view.
struct Mark {
  // Only kind 0 draws a bitmap here.
  SHORT kind;
  // Bit 0x8 selects a built-in mark; bits 0x6 switch on the last argument of the fade.
  WORD flags;
  // One element longer than the field in the header, so the path stays zero-terminated even when
  // all 260 characters are used. For a built-in mark the first element holds the resource id
  // instead.
  WCHAR path[kPathChars + 1];
  DWORD colour;
  SHORT fade;
  SHORT position;
  SHORT size;
  SHORT xOffset;
  SHORT yOffset;
};

// Reads little-endian fields up to offset 651, so the mapped header must hold at least 652 bytes.
Mark ReadMark(const BYTE* header) {
  Mark m{};
  m.kind = static_cast<SHORT>(LoadLE16(header + 106));
  m.flags = LoadLE16(header + 108);
  for (std::size_t i = 0; i < kPathChars; ++i) m.path[i] = static_cast<WCHAR>(LoadLE16(header + 112 + 2 * i));
  m.colour = LoadLE32(header + 636);
  m.fade = static_cast<SHORT>(LoadLE16(header + 640));
  m.position = static_cast<SHORT>(LoadLE16(header + 644));
  m.size = static_cast<SHORT>(LoadLE16(header + 646));
  m.xOffset = static_cast<SHORT>(LoadLE16(header + 648));
  m.yOffset = static_cast<SHORT>(LoadLE16(header + 650));
  return m;
}

// The printer the job prints to, from the page's job data when there is
// one (byte 8 of the JobDataBlock), else from the settings.
WString PrinterName(const JcJobContext* job) {
  // Both sources hold UTF-16 characters read up to the first zero, or 259 of them at most.
  const BYTE* at = job->jobIdentity ? job->jobIdentity + 8 : job->settings + jcs::kPrinterName;
  WString name;
  for (std::size_t i = 0; i < kPathChars - 1; ++i) {
    const auto c = static_cast<WCHAR>(LoadLE16(at + 2 * i));
    if (c == u'\0') break;
    name.push_back(c);
  }
  return name;
}

// A built-in mark of the stamp resource library; false without an error bit.
bool ReadBuiltIn(JcJobContext* job, WORD id, std::vector<BYTE>* packed) {
  WCHAR path[kPathChars] = {};
  if (!JcGetModulePath(nullptr, kModuleStampResources, path, reinterpret_cast<LPCWSTR>(job->settings + jcs::kDataFilePath)) ||
      path[0] == u'\0') {
    return false;
  }
  const WString printer = PrinterName(job);
  // Rewrites the path in place for the printer's language, so it has to run before the library is
  // loaded.
  JcLocalizeModulePath(printer.c_str(), path, kPathChars, &job->registryUtility);
  // Mapped as data only: resources can be read, but none of the library's code runs.
  HMODULE library = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) return false;
  bool ok = false;
  if (HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kStampResourceType))) {
    HGLOBAL loaded = LoadResource(library, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    // The resource bytes belong to the library, so the bitmap is unpacked before FreeLibrary.
    if (bytes) ok = JcReadBmp(bytes, SizeofResource(library, found), JcBmpPixels::kAfterPalette, packed, nullptr);
  }
  FreeLibrary(library);
  return ok;
}

// The user's BMP file.
bool ReadUserFile(JcJobContext* job, const WCHAR* path, std::vector<BYTE>* packed) {
  const int fd = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // Directories, devices and files of 4 GiB or more are refused. The descriptor may be open or not
  // at this point, hence the check before closing it.
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size >= (off_t{1} << 32)) {
    if (fd >= 0) close(fd);
    job->errorWord |= kErrorPageFile;
    return false;
  }
  const auto bytes = static_cast<std::size_t>(info.st_size);
  // An empty file is not mapped, since mmap rejects a length of 0. It then counts as an unreadable
  // file, not as a mapping failure.
  void* view = bytes ? mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (view == MAP_FAILED) {
    job->errorWord |= bytes ? kErrorMapping : kErrorPageFile;
    return false;
  }
  const bool ok = JcReadBmp(static_cast<const BYTE*>(view), bytes, JcBmpPixels::kFileOffset, packed, nullptr);
  munmap(view, bytes);
  // A file that holds no usable bitmap is unreadable as a mark.
  if (!ok) job->errorWord |= kErrorPageFile;
  return ok;
}

}  // namespace

// Scales the mark to the largest whole percentage that fits the page, then by size. A 200 x 100
// mark on a 1000 x 2000 page with square pixels fits at min(500, 2000) = 500 percent; size 50
// gives s = 25000 and a mark of 500 x 250. Position 0 centres it at x = 250, y = 875.
JcStampPlace JcPlaceStamp(DWORD pw, DWORD ph, DWORD bw, DWORD bh, SHORT size, SHORT position, SHORT xOffset,
                          SHORT yOffset, bool fineOffsets, LONG across, LONG down) {
  // Without a usable resolution the page's pixels are taken as square, which also avoids dividing
  // by zero.
  if (across <= 0 || down <= 0) across = down = 1;
  // The mark's height in the page's pixels down, for its width in pixels
  // across.
  const std::int64_t high = (std::int64_t{bh} * down + across / 2) / across;
  // Both values are divisors below; an empty mark gets an all-zero rectangle.
  if (bw == 0 || high == 0) return JcStampPlace{};
  const std::int64_t fit = std::min<std::int64_t>(std::int64_t{pw} * 100 / bw, std::int64_t{ph} * 100 / high);
  const std::int64_t s = fit * size;
  const std::int64_t mw = s * bw / 10000, mh = s * high / 10000;
  const std::int64_t dx = std::int64_t{pw} - mw, dy = std::int64_t{ph} - mh;
  std::int64_t x = 0, y = 0;
  // dx and dy are the free space beside the mark, so half of one centres it and the whole puts it
  // at the right or bottom edge. Codes not listed, 1 among them, leave it at the top left.
  switch (position) {
    case 0: x = dx / 2; y = dy / 2; break;
    case 2: x = dx; break;
    case 3: y = dy; break;
    case 4: x = dx; y = dy; break;
    case 5: x = dx / 2; break;
    case 6: y = dy / 2; break;
    case 7: x = dx; y = dy / 2; break;
    case 8: x = dx / 2; y = dy; break;
    default: break;
  }
  // An offset of 250 on a page 1000 wide moves the mark 25 pixels in fine units and 2500 in whole
  // percents. The result is not clamped to the page.
  const std::int64_t scale = fineOffsets ? 10000 : 100;
  x += std::int64_t{pw} * xOffset / scale;
  y += std::int64_t{ph} * yOffset / scale;
  return JcStampPlace{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + mw), static_cast<LONG>(y + mh)};
}

int JcLoadStampBitmap(JcPageContext* page) {
  JcJobContext* job = page->job;
  if (!JcEnsurePageChain(page)) return 0;
  const BYTE* header = JcMapPageHeader(*page->chainSlot);
  if (!header) return 0;
  const Mark mark = ReadMark(header);
  // A size of 0 means no mark. This returns before the first-page test at the end, so
  // kJobWatermark is left as it is.
  if (mark.size == 0) return 1;
  const CByteFields s = JcSettings(job);
  // Other kinds skip the drawing but still reach the first-page test below.
  if (mark.kind == 0) {
    std::vector<BYTE> packed;
    const bool read = (mark.flags & 0x8) ? ReadBuiltIn(job, static_cast<WORD>(mark.path[0]), &packed)
                                         : ReadUserFile(job, mark.path, &packed);
    if (!read) return 0;
    // The payload widens 16-bit rows; the mark is faded in the payload's
    // bitmap, which the record then carries.
    JcImageData payload;
    JcMakeImageData(&payload, nullptr, 0, packed.data(), static_cast<DWORD>(packed.size()), 0, std::string(), 0, 0);
    BYTE* bitmap = JcImageBitmap(&payload);
    if (!bitmap) {
      JcDestroyImageData(&payload);
      job->errorWord |= kErrorMapping;
      return 0;
    }
    // The bytes go in from high to low: 0x00112233 becomes 11, 22, 33.
    const BYTE colour[3] = {static_cast<BYTE>(mark.colour >> 16), static_cast<BYTE>(mark.colour >> 8),
                            static_cast<BYTE>(mark.colour)};
    // A negative fade is raised to 0 first, since -1 cast to DWORD would become 4294967295.
    JcFadeBitmap(bitmap, static_cast<DWORD>(std::max<SHORT>(mark.fade, 0)), colour, (mark.flags & 0x6) ? 1 : 0);
    // The sizes come from the payload's bitmap and not from packed, because widened rows change
    // them.
    const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
    const DWORD bitmapBytes = static_cast<DWORD>(kBitmapHeaderSize) + h.paletteBytes + h.pixelBytes;
    const JcSheetResolution r = JcSheetResolutionOf(job);
    const JcStampPlace place = JcPlaceStamp(s.U32(jcs::kPageWidth), s.U32(jcs::kPageHeight), h.width, h.height,
                                            mark.size, mark.position, mark.xOffset, mark.yOffset,
                                            s.I16(jcs::kLayoutKind) == 3, r.x, r.y);
    CRecordBuilder image;
    image.U8(0x42).U8(0x01).U8(0x88).U8(0x88);
    image.I32(place.left).I32(place.top).I32(place.right).I32(place.bottom);
    // The source rectangle covers the whole bitmap, and the byte count excludes the padding added
    // after it.
    image.I32(0).I32(0).I32(static_cast<LONG>(h.width)).I32(static_cast<LONG>(h.height)).U32(bitmapBytes);
    image.Bytes(bitmap, bitmapBytes).Pad4();
    JcDestroyImageData(&payload);
    std::vector<BYTE> record = image.Get();
    const DWORD saved = JcJobFlags(job);
    // Banding is off only while the mark is drawn; the saved flags bring back its former state.
    JcClearJobFlags(job, kJobBanding);
    JcDrawSynthesised(job, record, true);
    JcRestoreJobFlags(job, kJobBanding, saved);
  }
  // With this layout flag the first page that gets here turns the watermark off for the rest of
  // the job.
  if (s.U16(jcs::kLayoutFlags) & kLayoutWatermarkFirstPage) JcClearJobFlags(job, kJobWatermark);
  return 1;
}
