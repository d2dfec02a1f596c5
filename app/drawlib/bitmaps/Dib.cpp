/*
 * Holds one packed bitmap in global memory and keeps its handle, byte size, width, height and
 * depth in step. Attach and Copy empty the object before looking at their argument, so a failure
 * in either leaves it empty.
 */
#include "app/drawlib/bitmaps/Dib.h"

#include <cstring>

#include "app/drawlib/bitmaps/DibPixel.h"
#include "platform/framework/archive/Archive.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/LoaderResult.h"

IMPLEMENT_SERIAL(CDIB, CObject, 0)

CDIB::CDIB() = default;

CDIB::~CDIB() { Free(); }

BOOL CDIB::Free() {
  if (m_hDib) GlobalFree(m_hDib);
  m_hDib = nullptr;
  m_dwSize = 0;
  m_nWidth = 0;
  m_nHeight = 0;
  m_nBitCount = 0;
  ReleaseTransformCache();
  return TRUE;
}

void CDIB::ReleaseTransformCache() {
  if (m_hCache) GlobalFree(m_hCache);
  m_hCache = nullptr;
  m_nCacheWidth = 1;
  m_nCacheHeight = 1;
  m_nCacheFlags = 0;
  m_nCacheAngle = 0;
}

HGLOBAL CDIB::Detach() {
  HGLOBAL block = m_hDib;
  m_hDib = nullptr;
  m_dwSize = 0;
  m_nWidth = 0;
  m_nHeight = 0;
  m_nBitCount = 0;
  return block;
}

// Overwrites the handle without freeing it, so the object must already be empty, as Attach
// ensures.
void CDIB::Take(HGLOBAL hDib, DWORD size, const DibHeader& header) {
  m_hDib = hDib;
  m_dwSize = size;
  m_nWidth = header.width;
  m_nHeight = header.height;
  m_nBitCount = header.bitCount;
}

// The block must not be the one already held, because Free would release it before the check.
int CDIB::Attach(HGLOBAL hDib) {
  Free();
  DibLayout layout;
  DibHeader header;
  {
    LockedDib dib(hDib);
    if (dib.LockFailed()) return kLoadNoMemory;
    if (!dib.Ok()) return kLoadInvalid;
    layout = dib.Layout();
    header = dib.Header();
    header.sizeImage = layout.imageBytes;
    WriteDibHeader(dib.Base(), header);
  }
  Take(hDib, layout.totalBytes, header);
  return kLoadOk;
}

// Copying an object onto itself frees the source first and returns FALSE.
BOOL CDIB::Copy(const CDIB& other) {
  Free();
  if (!other.m_hDib) return FALSE;
  HGLOBAL block = GlobalAlloc(GHND, other.m_dwSize);
  if (!block) return FALSE;
  void* to = GlobalLock(block);
  const void* from = GlobalLock(other.m_hDib);
  if (!to || !from) {
    if (to) GlobalUnlock(block);
    if (from) GlobalUnlock(other.m_hDib);
    GlobalFree(block);
    return FALSE;
  }
  std::memcpy(to, from, other.m_dwSize);
  GlobalUnlock(other.m_hDib);
  GlobalUnlock(block);
  m_hDib = block;
  m_dwSize = other.m_dwSize;
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  m_nBitCount = other.m_nBitCount;
  return TRUE;
}

COLORREF CDIB::GetPixel(int x, int y) const {
  LockedDib dib(m_hDib);
  if (!dib.Ok() || !dib.HasWorkingDepth() || x < 0 || y < 0 || x >= dib.Width() || y >= dib.Height()) return 0;
  // Rows are stored bottom up: in a picture 10 lines high, y = 0 reads row 9.
  const DWORD value = GetRawPixel(dib.Row(dib.Height() - 1 - y), x, dib.BitCount());
  if (dib.BitCount() == 24) return RGB(value >> 16, value >> 8, value);
  // An index beyond a short colour table gives 0 instead of a read past its end.
  if (value >= dib.TableLength()) return 0;
  const BYTE* entry = dib.Table() + 4 * value;
  // Table entries hold blue, green, red in that order.
  return RGB(entry[2], entry[1], entry[0]);
}
