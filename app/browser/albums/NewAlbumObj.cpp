/*
 * Makes thumbnails from picture files, shrinks them and archives them. LoadFile passes the decoded
 * block to Attach, FitWithin replaces it with a smaller copy, and Detach hands it to the caller. A
 * nonzero result from Attach leaves the block with the caller, which is why the failure paths here
 * free it.
 */
#include "app/browser/albums/NewAlbumObj.h"

#include <algorithm>

#include "app/browser/albums/PictureLoaders.h"
#include "platform/imaging/LoaderResult.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"

IMPLEMENT_SERIAL(CNewAlbumObj, CAlbumObj, 0)

HGLOBAL CNewAlbumObj::Detach() {
  HGLOBAL block = m_hDib;
  m_hDib = nullptr;
  m_dwSize = 0;
  m_nWidth = 0;
  m_nHeight = 0;
  m_nBitCount = 0;
  return block;
}

void CNewAlbumObj::Free() {
  CAlbumObj::Free();
  m_nBitCount = 0;
}

int CNewAlbumObj::Attach(HGLOBAL hDib) {
  // TakeBlock calls the base Free, which does not clear the bit count, and sets the count only on
  // success.
  m_nBitCount = 0;
  return TakeBlock(hDib, &m_nBitCount);
}

int CNewAlbumObj::FitWithin(int maxWidth, int maxHeight) {
  if (maxHeight == 0) maxHeight = maxWidth;
  if (m_nWidth <= 0 || m_nHeight <= 0 || !m_hDib) return 2;
  if (m_nWidth <= maxWidth && m_nHeight <= maxHeight) return 0;
  // The smaller ratio makes both sides fit: 600 by 400 in a box of 150 by 150 scales by 0.25 to
  // 150 by 100.
  const long double scale = std::min(static_cast<long double>(maxHeight) / m_nHeight,
                                     static_cast<long double>(maxWidth) / m_nWidth);
  const int width = static_cast<int>(m_nWidth * scale + 0.5L);
  const int height = static_cast<int>(m_nHeight * scale + 0.5L);
  HGLOBAL resized = ResizeDibNearest(m_hDib, width, height);
  if (!resized) return 1;
  // The old bitmap goes only once the new one is taken.
  HGLOBAL old = Detach();
  if (Attach(resized) != 0) {
    GlobalFree(resized);
    Attach(old);
    return 1;
  }
  GlobalFree(old);
  return 0;
}

int CNewAlbumObj::LoadFile(LPCSTR path) {
  Free();
  HGLOBAL block = DecodePictureForThumbnail(path, &m_nLoadResult);
  if (!block) {
    // A failed load must not report kLoadOk, or the entry would not count as unreadable.
    if (m_nLoadResult == kLoadOk) m_nLoadResult = kLoadInvalid;
    return 3;
  }
  const int result = Attach(block);
  if (result != 0) {
    GlobalFree(block);
    m_nLoadResult = result == 1 ? kLoadNoMemory : kLoadInvalid;
  }
  return result;
}

void CNewAlbumObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName << m_strPath << m_timeModified << m_dwFileSize;
    // A picture lends the bitmap for the write (a bitmap it refuses is
    // stored as an empty picture) and gives it back whatever happens.
    CDIB borrowed;
    // Declared after the picture and so destroyed before it, even when the write throws; otherwise
    // both objects would free the same block.
    struct GiveBack {
      CDIB& dib;
      bool lent;
      ~GiveBack() {
        if (lent) dib.Detach();
      }
    } giveBack{borrowed, m_hDib != nullptr && borrowed.Attach(m_hDib) == 0};
    borrowed.Serialize(ar);
    return;
  }
  Free();
  // The order must match the storing branch, as the archive carries no field names.
  ar >> m_strName >> m_strPath >> m_timeModified >> m_dwFileSize;
  CDIB picture;
  picture.Serialize(ar);
  m_dwSize = picture.GetSize();
  m_nWidth = picture.GetWidth();
  m_nHeight = picture.GetHeight();
  // Detaching moves the block to this entry, so the local picture does not free it.
  m_hDib = picture.Detach();
  m_nBitCount = 0;
}
