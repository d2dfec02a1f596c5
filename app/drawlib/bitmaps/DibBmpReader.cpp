// Reading BMP files into a packed bitmap: the info and the core header,
// colour tables of either entry size, bit fields, run-length 4 and 8 bits,
// top-down files, and the conversion of 16 and 32 bits to 24.

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/DibPixel.h"
#include "app/drawlib/bitmaps/VwFile.h"
#include "app/drawlib/view/WaitCursor.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/files/FileException.h"
#include "platform/imaging/LoaderResult.h"

namespace {

constexpr WORD kBmpType = 0x4D42;  // "BM"
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kCoreHeaderSize = 12;
// Three 32-bit colour masks, red first, stored where a colour table would otherwise stand.
constexpr DWORD kMaskBytes = 12;
// Run-length data never holds more than this many bytes of pixels per byte
// of its own: runs give at most 255 pixels for two bytes, and the rows and
// areas that end-of-line and delta codes skip stay at index 0. A file whose
// picture would need more is damaged, and nothing is allocated for it.
constexpr ULONGLONG kMaxRunLengthExpansion = 4096;

// File positions without exceptions: false when the file refuses.
bool Tell(CVwFile& file, ULONGLONG* position) {
  try {
    *position = file.GetPosition();
    return true;
  } catch (CFileException* e) {
    // The file gets to see the exception before Delete releases it; the framework throws file
    // exceptions by pointer, so leaving out Delete would leak the object.
    file.OnFileException(e);
    e->Delete();
    return false;
  }
}

// The position is signed so that a move from the current place can go backwards, as ReadBmp does
// after a core header.
bool SeekTo(CVwFile& file, LONGLONG position, UINT from) {
  try {
    file.Seek(position, from);
    return true;
  } catch (CFileException* e) {
    file.OnFileException(e);
    e->Delete();
    return false;
  }
}

// The rows of the block being filled; pixels outside them are dropped.
class RunLengthDecoder {
 public:
  // Keeps a reference to the file and a bare pointer to the pixels, so both must outlive the
  // decoder. The pixels must be zero beforehand, because what the codes skip is not written.
  RunLengthDecoder(CVwFile& file, BYTE* bits, LONG width, LONG height, DWORD stride, int bitCount)
      : m_file(file), m_bits(bits), m_width(width), m_height(height), m_stride(stride), m_bitCount(bitCount) {}

  // Works through byte pairs: a count with a value, or a zero count with a code. Success comes
  // from the end-of-bitmap code 1 alone, so data that stops without it is reported as unreadable
  // even when the whole picture has been filled.
  int Decode() {
    for (;;) {
      const int count = m_file.ReadByte();
      const int value = m_file.ReadByte();
      if (count < 0 || value < 0) return kLoadUnreadable;
      if (count > 0) {
        // With 4 bits the value holds two indexes that take turns, high half first: count 5 with
        // value 0x3A gives 3, A, 3, A, 3.
        for (int i = 0; i < count; ++i) Put(m_bitCount == 8 ? value : (i & 1) ? (value & 0x0F) : (value >> 4));
        continue;
      }
      switch (value) {
        case 0:
          // Row 0 is the bottom one, so the next line lies higher up in the picture.
          m_x = 0;
          ++m_y;
          break;
        case 1: return kLoadOk;
        case 2: {
          // The two distances are unsigned bytes, so a delta can move right and up but not back.
          // The pixels passed over keep index 0.
          const int dx = m_file.ReadByte();
          const int dy = m_file.ReadByte();
          if (dx < 0 || dy < 0) return kLoadUnreadable;
          m_x += dx;
          m_y += dy;
          break;
        }
        default:
          // Codes 3 to 255 are themselves the number of single pixels that follow.
          if (!Absolute(value)) return kLoadUnreadable;
      }
    }
  }

 private:
  // v pixels given one by one, read in whole 16-bit groups.
  bool Absolute(int v) {
    // The padding has to be read as well, or the next pair would start at the wrong byte. With 4
    // bits and v = 5, the pixels take 3 bytes and 4 are read; the pixel count stops at 5, so the
    // last half of byte 3 and all of byte 4 are dropped.
    const int bytes = m_bitCount == 8 ? v : (v + 1) / 2;
    const int padded = (bytes + 1) & ~1;
    int pixels = 0;
    for (int i = 0; i < padded; ++i) {
      const int b = m_file.ReadByte();
      if (b < 0) return false;
      if (m_bitCount == 8) {
        if (pixels < v) Put(b), ++pixels;
      } else {
        if (pixels < v) Put(b >> 4), ++pixels;
        if (pixels < v) Put(b & 0x0F), ++pixels;
      }
    }
    return true;
  }

  // The column advances even when the pixel is dropped, so a run that passes the right edge does
  // not wrap into the next row: 12 pixels from column 0 in a picture 10 wide store 10 and leave
  // the column at 12, until an end-of-line code resets it.
  void Put(int index) {
    if (m_x < m_width && m_y < m_height)
      SetRawPixel(m_bits + static_cast<SIZE_T>(m_y) * m_stride, m_x, m_bitCount, static_cast<DWORD>(index));
    ++m_x;
  }

  CVwFile& m_file;
  BYTE* m_bits;
  LONG m_width;
  LONG m_height;
  DWORD m_stride;
  int m_bitCount;
  LONG m_x = 0;
  LONG m_y = 0;
};

// 16 and 32 bits become 24 in a new block; 0 with the new block, or 4 when
// the layout is not one the conversion knows.
int ConvertTo24(HGLOBAL block, DibHeader header, HGLOBAL* out) {
  // The source block stays the caller's on success and on failure, and is unlocked on the ways out
  // that follow its lock. The out handle is written on success alone.
  if (header.compression != kDibRgb && header.compression != kDibBitFields) return kLoadUnreadable;
  auto* src = static_cast<BYTE*>(GlobalLock(block));
  if (!src) return kLoadNoMemory;
  const LONG w = header.width;
  const LONG h = header.height;
  const DWORD srcStride = static_cast<DWORD>(DibStride(w, header.bitCount));
  // Pixels follow the header directly, or the three masks when there are bit fields. This counts
  // on 16 and 32 bit blocks having no colour table.
  const BYTE* srcBits = src + kDibHeaderSize + (header.compression == kDibBitFields ? kMaskBytes : 0);
  bool sixFiveFive = false;
  if (header.bitCount == 16 && header.compression == kDibBitFields) {
    // The red mask alone picks the 16-bit layout: 0xF800 is 5-6-5 and 0x7C00 is 5-5-5. Without bit
    // fields 5-5-5 is assumed.
    const DWORD redMask = LoadLE32(src + kDibHeaderSize);
    if (redMask == 0xF800)
      sixFiveFive = true;
    else if (redMask != 0x7C00) {
      GlobalUnlock(block);
      return kLoadUnreadable;
    }
  }
  DibHeader target = header;
  target.bitCount = 24;
  target.compression = kDibRgb;
  DibLayout layout;
  if (!ComputeDibLayout(target, &layout)) {
    GlobalUnlock(block);
    return kLoadUnreadable;
  }
  target.sizeImage = layout.imageBytes;
  // GHND fills the block with zeros, so the padding at the end of the rows needs no writing.
  HGLOBAL converted = GlobalAlloc(GHND, layout.totalBytes);
  auto* dst = converted ? static_cast<BYTE*>(GlobalLock(converted)) : nullptr;
  if (!dst) {
    if (converted) GlobalFree(converted);
    GlobalUnlock(block);
    return kLoadNoMemory;
  }
  WriteDibHeader(dst, target);
  BYTE* dstBits = dst + kDibHeaderSize + layout.tableBytes;
  for (LONG y = 0; y < h; ++y) {
    const BYTE* from = srcBits + static_cast<SIZE_T>(y) * srcStride;
    BYTE* to = dstBits + static_cast<SIZE_T>(y) * layout.stride;
    for (LONG x = 0; x < w; ++x, to += 3) {
      if (header.bitCount == 32) {
        // Both formats store blue, green, red in that order, so three bytes are copied and the
        // fourth is left behind.
        std::memcpy(to, from + 4 * static_cast<SIZE_T>(x), 3);
        continue;
      }
      const WORD p = LoadLE16(from + 2 * static_cast<SIZE_T>(x));
      // The fields are scaled by shifting up, without filling the low bits: 0x7FFF in 5-5-5
      // becomes 248, 248, 248, and a full green of 63 in 5-6-5 becomes 252.
      to[0] = static_cast<BYTE>((p & 0x1F) * 8);
      if (sixFiveFive) {
        to[1] = static_cast<BYTE>(((p >> 5) & 0x3F) * 4);
        to[2] = static_cast<BYTE>(((p >> 11) & 0x1F) * 8);
      } else {
        to[1] = static_cast<BYTE>(((p >> 5) & 0x1F) * 8);
        to[2] = static_cast<BYTE>(((p >> 10) & 0x1F) * 8);
      }
    }
  }
  GlobalUnlock(converted);
  GlobalUnlock(block);
  *out = converted;
  return kLoadOk;
}

// Top-down files store their top row first; the packed bitmap is always
// bottom-up.
void FlipRows(BYTE* bits, LONG height, DWORD stride) {
  // Rows are exchanged from the outside inwards through one spare row. With height 5, rows 0 and 4
  // and then 1 and 3 change places, and row 2 stays.
  std::vector<BYTE> swap(stride);
  for (LONG a = 0, b = height - 1; a < b; ++a, --b) {
    BYTE* ra = bits + static_cast<SIZE_T>(a) * stride;
    BYTE* rb = bits + static_cast<SIZE_T>(b) * stride;
    std::memcpy(swap.data(), ra, stride);
    std::memcpy(ra, rb, stride);
    std::memcpy(rb, swap.data(), stride);
  }
}

bool IsBmpDepth(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

}  // namespace

// Opens the file and leaves the parsing to ReadBmp. The result is kept until the file has been
// closed, so success and failure share one way out.
int CDIB::LoadBmpFile(LPCSTR path) {
  Free();
  CVwFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareExclusive)) return kLoadUnreadable;
  int result;
  {
    CWaitCursorScope wait;
    result = ReadBmp(file);
  }
  // Closes the file whatever the result was; in this framework Abort, unlike Close, does not
  // throw.
  file.Abort();
  return result;
}

// Reads from the file's current position, so a bitmap may start in the middle of a larger file.
// The headers are checked and the sizes compared with the file length before memory is allocated.
// The old picture is freed first, so a failed load leaves none behind.
int CDIB::ReadBmp(CVwFile& file) {
  Free();
  ULONGLONG p0 = 0;
  if (!Tell(file, &p0)) return kLoadUnreadable;
  BYTE fileHeader[kFileHeaderSize];
  if (file.SafeRead(fileHeader, kFileHeaderSize) < kFileHeaderSize) return kLoadUnreadable;
  if (LoadLE16(fileHeader) != kBmpType) return kLoadUnsupported;
  // Counted from the start of the bitmap, p0, not of the file. A 0 is taken to mean that the
  // pixels follow the header and table directly.
  const DWORD bitsOffset = LoadLE32(fileHeader + 10);

  BYTE info[kDibHeaderSize];
  if (file.SafeRead(info, kDibHeaderSize) < kDibHeaderSize) return kLoadUnreadable;
  const bool core = LoadLE32(info) == kCoreHeaderSize;
  if (core) {
    // A core header packs width and height into 16 bits each: 0x00C80140 is 320 wide and 200 high.
    // Both parts must be saved before the memset. Planes and bit count form the same pair of
    // 16-bit fields in both headers, so that word moves over whole.
    const DWORD size = LoadLE32(info + 4);
    const DWORD planes = LoadLE32(info + 8);
    std::memset(info, 0, sizeof info);
    StoreLE32(info, kDibHeaderSize);
    StoreLE32(info + 4, size & 0xFFFF);
    StoreLE32(info + 8, size >> 16);
    StoreLE32(info + 12, planes);
    // The full 40 bytes were read although a core header has 12, so the file goes back 28 bytes to
    // where the colour table starts.
    if (!SeekTo(file, -28, CFile::current)) return kLoadUnreadable;
  } else if (LoadLE32(info) != kDibHeaderSize) {
    return kLoadUnsupported;
  }
  DibHeader header = ReadDibHeader(info);
  if (header.compression > kDibBitFields || !IsBmpDepth(header.bitCount)) return kLoadUnsupported;
  const bool runLength = header.compression == kDibRle8 || header.compression == kDibRle4;
  // Run-length 8 and 4 need exactly that depth, and bit fields need 16 or 32 bits; other pairs are
  // refused here, before the layout is worked out.
  if ((header.compression == kDibRle8 && header.bitCount != 8) ||
      (header.compression == kDibRle4 && header.bitCount != 4) ||
      (header.compression == kDibBitFields && header.bitCount != 16 && header.bitCount != 32))
    return kLoadUnsupported;
  // A negative height is a top-down file; run-length files cannot be.
  const bool topDown = header.height < 0 && header.height != LONG(0x80000000);
  // The lowest LONG has no positive counterpart, so it is not negated and goes on to the size
  // check as it stands.
  if (topDown) {
    if (runLength) return kLoadUnreadable;
    header.height = -header.height;
  }
  // The file's own entry count must be taken before clrUsed is cleared. The layout then gets a
  // table size that no longer depends on how many entries the file stores.
  const DWORD fileTable = DibTableLength(header);
  header.clrUsed = 0;
  DibLayout layout;
  if (!IsReadablePictureSize(header.width, header.height) || !ComputeDibLayout(header, &layout))
    return kLoadUnreadable;
  // The pixels must fit in what the file holds after their start (the
  // offset of the header, or just past the colour table when there is none)
  // before a block is allocated for them.
  ULONGLONG fileLength = 0;
  try {
    fileLength = file.GetLength();
  } catch (CFileException* e) {
    file.OnFileException(e);
    e->Delete();
    return kLoadUnreadable;
  }
  const ULONGLONG headerInFile = core ? kCoreHeaderSize : kDibHeaderSize;
  // As much of the colour table (or the masks) as is read below.
  const ULONGLONG tableEntries = std::min(fileTable, layout.tableBytes / 4);
  // Table entries take 3 bytes after a core header and 4 after the info header. Masks count only
  // when there is no table, matching the order of the reads below.
  const ULONGLONG tableInFile = core                                    ? 3 * tableEntries
                                : tableEntries > 0                      ? 4 * tableEntries
                                : header.compression == kDibBitFields ? kMaskBytes
                                                                        : 0;
  // For example, a core file with 16 colours and no offset has its pixels at p0 + 14 + 12 + 48,
  // which is p0 + 74.
  const ULONGLONG bitsStart = bitsOffset != 0 ? p0 + bitsOffset : p0 + kFileHeaderSize + headerInFile + tableInFile;
  // The values are unsigned, so a start beyond the end of the file must give 0 instead of wrapping
  // to a huge number.
  const ULONGLONG bytesLeft = fileLength > bitsStart ? fileLength - bitsStart : 0;
  if (runLength ? layout.imageBytes > bytesLeft * kMaxRunLengthExpansion : layout.imageBytes > bytesLeft)
    return kLoadUnreadable;
  header.sizeImage = layout.imageBytes;
  // The block will hold decoded pixels, so its header has to say they are plain. From here on
  // runLength alone remembers how the file stores them.
  if (runLength) header.compression = kDibRgb;
  const bool masks = header.compression == kDibBitFields;
  const DWORD tableBytes = layout.tableBytes;
  const SIZE_T blockSize = SIZE_T(kDibHeaderSize) + tableBytes + (masks ? kMaskBytes : 0) + layout.imageBytes;
  // The zero fill matters: it supplies the pixels that run-length data skips, the table entries
  // the file leaves out and the fourth byte of core table entries.
  HGLOBAL block = GlobalAlloc(GHND, blockSize);
  if (!block) return kLoadNoMemory;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return kLoadNoMemory;
  }
  WriteDibHeader(p, header);

  // From here until the unlock, failures are only noted in result, so that unlocking and freeing
  // the block happen in one place.
  int result = kLoadOk;
  BYTE* table = p + kDibHeaderSize;
  const DWORD fullTable = tableBytes / 4;
  if (core) {
    const DWORD entries = std::min(fileTable, fullTable);
    // Three-byte entries are read one at a time into four-byte slots; the loop ends at the first
    // short read.
    for (DWORD i = 0; i < entries && result == kLoadOk; ++i)
      if (file.SafeRead(table + 4 * i, 3) < 3) result = kLoadUnreadable;
  } else if (fullTable > 0) {
    // With fileTable 16 and fullTable 256, 64 bytes are read and entries 16 to 255 stay black.
    const DWORD bytes = 4 * std::min(fileTable, fullTable);
    if (file.SafeRead(table, bytes) < bytes) result = kLoadUnreadable;
  } else if (masks) {
    if (file.SafeRead(table, kMaskBytes) < kMaskBytes) result = kLoadUnreadable;
  }
  // The seek also passes over whatever lies between the table and the pixels. Without an offset
  // the file already stands in the right place after the reads above.
  if (result == kLoadOk && bitsOffset != 0 && !SeekTo(file, static_cast<LONGLONG>(p0 + bitsOffset), CFile::begin))
    result = kLoadUnreadable;

  BYTE* bits = table + tableBytes + (masks ? kMaskBytes : 0);
  if (result == kLoadOk) {
    if (!runLength) {
      if (file.SafeRead(bits, layout.imageBytes) < layout.imageBytes)
        result = kLoadUnreadable;
      else if (topDown)
        FlipRows(bits, header.height, layout.stride);
    } else if (!file.BeginBuffer(0)) {
      result = kLoadNoMemory;
    } else {
      // Decoding asks for single bytes, so it runs with the file's buffer switched on. EndBuffer
      // follows whether decoding worked or not.
      result = RunLengthDecoder(file, bits, header.width, header.height, layout.stride, header.bitCount).Decode();
      file.EndBuffer();
    }
  }
  GlobalUnlock(block);
  if (result != kLoadOk) {
    GlobalFree(block);
    return result;
  }
  if (header.bitCount == 16 || header.bitCount == 32) {
    HGLOBAL converted = nullptr;
    result = ConvertTo24(block, header, &converted);
    // The source block has served its purpose whether or not the conversion worked; on success the
    // new block takes its place.
    GlobalFree(block);
    if (result != kLoadOk) return result == kLoadNoMemory ? kLoadNoMemory : kLoadUnreadable;
    block = converted;
    header.bitCount = 24;
    ComputeDibLayout(header, &layout);
  }
  // The block is handed over here and is no longer freed by this function.
  Take(block, kDibHeaderSize + layout.tableBytes + layout.imageBytes, header);
  return kLoadOk;
}
