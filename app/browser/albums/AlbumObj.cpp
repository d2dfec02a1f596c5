/*
 * Takes over packed bitmap blocks, releases them and draws them. TakeBlock checks a block while it
 * is locked and records the handle and sizes only after it passes, so a refused block leaves an
 * empty entry.
 */
#include "app/browser/albums/AlbumObj.h"

#include "platform/framework/archive/Archive.h"

#include <vector>

#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObject.h"

IMPLEMENT_SERIAL(CAlbumObj, CObject, 0)

CAlbumObj::~CAlbumObj() { Free(); }

void CAlbumObj::Free() {
  if (m_hDib) GlobalFree(m_hDib);
  m_hDib = nullptr;
  m_dwSize = 0;
  m_nWidth = 0;
  m_nHeight = 0;
}

int CAlbumObj::TakeBlock(HGLOBAL hDib, int* bitCount) {
  // The block passed in must not be the one already held, since that one is freed here before the
  // checks.
  Free();
  if (!hDib) return 2;
  DibHeader header;
  DibLayout layout;
  {
    LockedDib dib(hDib);
    if (dib.LockFailed()) return 1;
    if (!dib.Ok()) return 2;
    header = dib.Header();
    layout = dib.Layout();
    // The pixel-data size: what readers of the header rely on.
    header.sizeImage = layout.imageBytes;
    WriteDibHeader(dib.Base(), header);
  }
  // Ownership passes here; after the earlier returns the caller still has to free the block.
  m_hDib = hDib;
  m_dwSize = layout.totalBytes;
  m_nWidth = header.width;
  m_nHeight = header.height;
  if (bitCount) *bitCount = header.bitCount;
  return 0;
}

BOOL CAlbumObj::Attach(HGLOBAL hDib) { return TakeBlock(hDib, nullptr) == 0; }

void CAlbumObj::Draw(CDC* dc, const RECT& rect, BOOL realizePalette, BOOL paletteBackground) const {
  LockedDib dib(m_hDib);
  if (!dib.Ok()) return;
  CPalette palette;
  CPalette* previous = nullptr;
  const DWORD colours = dib.TableLength();
  if (realizePalette && colours > 0) {
    // LOGPALETTE already contains one entry, so this holds one more than needed.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(colours);
    for (DWORD i = 0; i < colours; ++i) {
      const BYTE* e = dib.Table() + 4 * i;
      // Colour table entries are stored blue, green, red: the bytes 10, 20, 30 become red 30,
      // green 20, blue 10.
      log->palPalEntry[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
    }
    if (palette.CreatePalette(log)) {
      previous = dc->SelectPalette(&palette, paletteBackground);
      dc->RealizePalette();
    }
  }
  dc->SetBrushOrg(1, 1);
  dc->SetStretchBltMode(HALFTONE);
  StretchDIBits(dc->m_hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, dib.Width(),
                dib.Height(), dib.Bits(), reinterpret_cast<const BITMAPINFO*>(dib.Base()), DIB_RGB_COLORS, SRCCOPY);
  // The local palette must be deselected before its destructor deletes it.
  if (previous) dc->SelectPalette(previous, paletteBackground);
}
