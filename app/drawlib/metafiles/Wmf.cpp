/*
 * Loads a WMF or EMF file into one block of global memory and replays it from there. LoadFile
 * empties the object and picks a reader by extension; the reader sets the members only once the
 * whole metafile is in memory, so block, size, bounds and flag change together. Play hands the
 * locked block to the metafile player, and RenderToDib draws through Play into a bitmap sized from
 * the bounds and units. Each object owns its block until Free, so Copy duplicates the bytes.
 */
#include "app/drawlib/metafiles/Wmf.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/drawlib/metafiles/MetafilePlayer.h"
#include "app/drawlib/bitmaps/VwFile.h"
#include "app/drawlib/view/WaitCursor.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/imaging/PackedDib.h"

IMPLEMENT_SERIAL(CWMF, CObject, 0)

namespace {

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr DWORD kPlaceableSize = 22;
constexpr DWORD kEnhancedSignature = 0x464D4520;  // " EMF"

bool SeekTo(CVwFile& file, LONGLONG position) {
  try {
    file.Seek(position, CFile::begin);
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

ULONGLONG LengthOf(CVwFile& file) {
  try {
    return file.GetLength();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

}  // namespace

CWMF::~CWMF() { Free(); }

void CWMF::Free() {
  if (m_hBits) GlobalFree(m_hBits);
  m_hBits = nullptr;
  m_bounds = RECT{0, 0, 0, 0};
  m_nWidth = m_nHeight = 0;
  m_dwSize = 0;
  m_bEnhanced = FALSE;
  m_wUnitsPerInch = 100;
}

// The target is emptied before the source is looked at, so a copy that fails leaves it empty, and
// `other` must be a different object.
BOOL CWMF::Copy(const CWMF& other) {
  Free();
  if (!other.m_hBits) return FALSE;
  HGLOBAL block = GlobalAlloc(GHND, other.m_dwSize);
  if (!block) return FALSE;
  void* to = GlobalLock(block);
  const void* from = GlobalLock(other.m_hBits);
  if (to && from) std::memcpy(to, from, other.m_dwSize);
  if (from) GlobalUnlock(other.m_hBits);
  if (to) GlobalUnlock(block);
  if (!to || !from) {
    GlobalFree(block);
    return FALSE;
  }
  m_hBits = block;
  m_dwSize = other.m_dwSize;
  m_bounds = other.m_bounds;
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  m_wUnitsPerInch = other.m_wUnitsPerInch;
  m_bEnhanced = other.m_bEnhanced;
  return TRUE;
}

int CWMF::LoadFile(LPCSTR path) {
  Free();
  const size_t length = path ? std::strlen(path) : 0;
  // Only the last four characters decide, in either case: "a.emf" has length 5 and is compared
  // from offset 1. Other names go to the WMF reader.
  const bool enhanced = length >= 4 && strcasecmp(path + length - 4, ".EMF") == 0;
  int result = kLoadUnreadable;
  CVwFile file;
  if (path && file.Open(path, CFile::modeRead | CFile::shareExclusive)) {
    CWaitCursorScope wait;
    result = enhanced ? ReadEnhancedMetafile(file) : ReadWindowsMetafile(file);
    file.Abort();
  }
  // Free zeroed both sizes and the readers set them only on success, so a failed load gets the
  // fallback here: 2540 units at 254 per inch, a square of 10 inches.
  if (result != kLoadOk && (m_nWidth <= 0 || m_nHeight <= 0)) {
    m_bounds = RECT{0, 0, 2540, 2540};
    m_nWidth = m_nHeight = 2540;
    m_wUnitsPerInch = 254;
  }
  return result;
}

int CWMF::ReadWindowsMetafile(CVwFile& file) {
  BYTE head[kPlaceableSize];
  if (file.SafeRead(head, sizeof head) < sizeof head) return kLoadUnreadable;
  const bool placeable = LoadLE32(head) == kPlaceableKey;
  DWORD start = 0;
  // Without a placeable header nothing gives the picture's size, so it counts as 254 units at 254
  // per inch, one inch square.
  RECT bounds{0, 0, 254, 254};
  WORD unitsPerInch = 254;
  if (placeable) {
    start = kPlaceableSize;
    bounds = RECT{static_cast<SHORT>(LoadLE16(head + 6)), static_cast<SHORT>(LoadLE16(head + 8)),
                  static_cast<SHORT>(LoadLE16(head + 10)), static_cast<SHORT>(LoadLE16(head + 12))};
    unitsPerInch = LoadLE16(head + 14);
  }
  BYTE header[18];
  if (!SeekTo(file, start) || file.SafeRead(header, sizeof header) < sizeof header) return kLoadUnreadable;
  const WORD type = LoadLE16(header);
  const WORD version = LoadLE16(header + 4);
  if (type != 1 || (version != 0x300 && version != 0x100)) return kLoadInvalid;
  // The size is in 16-bit words; some writers count the placeable header in it.
  const ULONGLONG length = LengthOf(file);
  ULONGLONG size = ULONGLONG{LoadLE32(header + 6)} * 2;
  // In a file of 1022 bytes, a count of 511 words gives 1022, the whole file, so the 22 header
  // bytes come off and 1000 are left.
  if (placeable && size == length) size -= kPlaceableSize;
  if (size < sizeof header) return kLoadInvalid;
  // A size the file does not hold is never allocated for.
  if (size > length - start) return kLoadUnreadable;
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return kLoadNoMemory;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  const bool read = p && SeekTo(file, start) && file.SafeRead(p, static_cast<UINT>(size)) == size;
  if (p) GlobalUnlock(block);
  if (!read) {
    GlobalFree(block);
    return p ? kLoadUnreadable : kLoadNoMemory;
  }
  m_hBits = block;
  m_dwSize = static_cast<DWORD>(size);
  m_bounds = bounds;
  m_nWidth = bounds.right - bounds.left;
  m_nHeight = bounds.bottom - bounds.top;
  m_wUnitsPerInch = unitsPerInch;
  m_bEnhanced = FALSE;
  return kLoadOk;
}

int CWMF::ReadEnhancedMetafile(CVwFile& file) {
  BYTE header[100];
  if (file.SafeRead(header, sizeof header) < sizeof header) return kLoadUnreadable;
  if (LoadLE32(header) != 1 || LoadLE32(header + 40) != kEnhancedSignature || LoadLE32(header + 44) != 0x10000)
    return kLoadInvalid;
  const DWORD size = LoadLE32(header + 48);
  if (size < sizeof header) return kLoadInvalid;
  // The frame's width and height must be ints, worked in 64 bits.
  const RECT frame{static_cast<LONG>(LoadLE32(header + 24)), static_cast<LONG>(LoadLE32(header + 28)),
                   static_cast<LONG>(LoadLE32(header + 32)), static_cast<LONG>(LoadLE32(header + 36))};
  // A frame from -2000000000 to 2000000000 is 4000000000 wide, more than an int holds, and is
  // turned away instead of wrapping to a negative width.
  const long long width = static_cast<long long>(frame.right) - frame.left;
  const long long height = static_cast<long long>(frame.bottom) - frame.top;
  if (width < INT_MIN || width > INT_MAX || height < INT_MIN || height > INT_MAX) return kLoadInvalid;
  // A size the file does not hold is never allocated for.
  if (size > LengthOf(file)) return kLoadUnreadable;
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return kLoadNoMemory;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  const bool read = p && SeekTo(file, 0) && file.SafeRead(p, size) == size;
  if (p) GlobalUnlock(block);
  if (!read) {
    GlobalFree(block);
    return p ? kLoadUnreadable : kLoadNoMemory;
  }
  m_hBits = block;
  m_dwSize = size;
  m_bounds = frame;
  m_nWidth = static_cast<int>(width);
  m_nHeight = static_cast<int>(height);
  m_wUnitsPerInch = 2560;
  m_bEnhanced = TRUE;
  return kLoadOk;
}

// The records may change pens, mapping and clipping, so the state is saved first and RestoreDC(-1)
// brings back the latest save. The block stays locked throughout because the player reads straight
// from it. Without bits nothing is drawn.
void CWMF::Play(CDC* dc, const RECT* rect) {
  if (!m_hBits) return;
  const auto* p = static_cast<const BYTE*>(GlobalLock(m_hBits));
  if (!p) return;
  dc->SaveDC();
  if (m_bEnhanced)
    PlayEnhancedMetafile(dc, p, m_dwSize, *rect);
  else
    PlayWindowsMetafile(dc, p, m_dwSize, m_bounds, *rect);
  dc->RestoreDC(-1);
  GlobalUnlock(m_hBits);
}

// Draws into a memory bitmap and reads the pixels back into a packed DIB. *dib stays null on every
// failure; on success the caller owns the block.
int CWMF::RenderToDib(HWND, HGLOBAL* dib) {
  *dib = nullptr;
  CDC memory;
  if (!memory.Attach(CreateCompatibleDC(nullptr))) return kLoadNoMemory;
  // A placeable header may hold 0 units per inch, which would divide by zero below.
  const int upi = m_wUnitsPerInch != 0 ? m_wUnitsPerInch : 1;
  // The right and bottom edges count as inside, hence the + 1. The fallback bounds on a 96 dpi
  // screen give 2541 * 96 / 254 = 960 pixels, rounded down.
  const int w = std::abs(m_bounds.right + 1 - m_bounds.left) * memory.GetDeviceCaps(LOGPIXELSX) / upi;
  const int h = std::abs(m_bounds.bottom + 1 - m_bounds.top) * memory.GetDeviceCaps(LOGPIXELSY) / upi;
  const int depth = memory.GetDeviceCaps(BITSPIXEL) * memory.GetDeviceCaps(PLANES);
  const WORD bitCount = depth >= 9 ? 24 : depth >= 5 ? 8 : depth >= 2 ? 4 : 1;
  CBitmap bitmap;
  if (w <= 0 || h <= 0 || !bitmap.CreateCompatibleBitmap(&memory, w, h)) return kLoadNoMemory;
  CBitmap* old = memory.SelectObject(&bitmap);
  // The mode comes first because extents are ignored in the fixed-scale modes. The left bound then
  // falls on pixel 0 and right + 1 on pixel w, so playing into m_bounds fills the bitmap.
  memory.SetMapMode(MM_ANISOTROPIC);
  memory.SetWindowOrg(m_bounds.left, m_bounds.top);
  memory.SetWindowExt(m_bounds.right + 1 - m_bounds.left, m_bounds.bottom + 1 - m_bounds.top);
  memory.SetViewportOrg(0, 0);
  memory.SetViewportExt(w, h);
  // A new bitmap's pixels are undefined, and a metafile need not paint its own background.
  memory.PatBlt(m_bounds.left, m_bounds.top, m_bounds.right + 1 - m_bounds.left, m_bounds.bottom + 1 - m_bounds.top,
                WHITENESS);
  Play(&memory, &m_bounds);
  // GetDIBits requires that the bitmap is not selected into a device context, so this has to come
  // before it.
  memory.SelectObject(old);
  HGLOBAL block = NewPackedDib(w, h, bitCount);
  if (!block) return kLoadNoMemory;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  const DibHeader header = ReadDibHeader(p);
  const int lines = GetDIBits(memory.m_hDC, static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, h,
                              p + kDibHeaderSize + 4 * DibTableLength(header), reinterpret_cast<BITMAPINFO*>(p),
                              DIB_RGB_COLORS);
  GlobalUnlock(block);
  if (lines == 0) {
    GlobalFree(block);
    return kLoadInvalid;
  }
  *dib = block;
  return kLoadOk;
}

void CWMF::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_wUnitsPerInch << static_cast<DWORD>(m_nWidth) << static_cast<DWORD>(m_nHeight);
    ar << static_cast<LONG>(m_bounds.left) << static_cast<LONG>(m_bounds.top) << static_cast<LONG>(m_bounds.right)
       << static_cast<LONG>(m_bounds.bottom) << m_dwSize;
    if (m_dwSize > 0) {
      const void* p = GlobalLock(m_hBits);
      if (!p) AfxThrowMemoryException();
      ar.Write(p, m_dwSize);
      GlobalUnlock(m_hBits);
    }
    ar << static_cast<DWORD>(m_bEnhanced);
    return;
  }
  Free();
  DWORD width = 0, height = 0, size = 0, enhanced = 0;
  LONG l = 0, t = 0, r = 0, b = 0;
  // All but the units go into locals, so a read that throws here leaves the object without bits
  // and with size 0.
  ar >> m_wUnitsPerInch >> width >> height >> l >> t >> r >> b >> size;
  ar.CheckCount(size, 1);
  // The bits are read into their block; a block that cannot be had raises
  // before anything is consumed, so the archive never loses its place.
  HGLOBAL block = size ? GlobalAlloc(GHND, size) : nullptr;
  if (size && !block) AfxThrowMemoryException();
  if (block) {
    // Nothing owns the block yet, so a failed read has to free it here before the exception goes
    // on.
    try {
      ar.ReadExact(GlobalLock(block), size);
      GlobalUnlock(block);
    } catch (...) {
      GlobalUnlock(block);
      GlobalFree(block);
      throw;
    }
  }
  ar >> enhanced;
  m_hBits = block;
  m_dwSize = size;
  m_nWidth = static_cast<int>(width);
  m_nHeight = static_cast<int>(height);
  m_bounds = RECT{l, t, r, b};
  m_bEnhanced = enhanced != 0;
}
