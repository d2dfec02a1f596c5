#pragma once
// CWMF holds one Windows metafile or enhanced metafile as its bits in
// movable global memory, with its bounds and units: it reads ".WMF" files
// (with or without the placeable header) and ".EMF" files, plays itself into
// a rectangle through our metafile player, renders itself into a packed
// bitmap and stores itself in documents.
//
// Archive form: WORD units per inch, DWORD width, DWORD height, four LONG
// bounds, DWORD size N, the N bytes of the bits, DWORD enhanced flag.

#include "platform/framework/core/Object.h"

class CDC;

class CWMF : public CObject {
  DECLARE_SERIAL(CWMF)
 public:
  CWMF() = default;
  ~CWMF() override;

  void Free();
  BOOL Copy(const CWMF& other);
  // 0 ok, 1 no memory, 3 not a supported metafile, 4 cannot be opened or
  // read. A failed load leaves the fallback bounds (0, 0, 2540, 2540) at 254
  // units per inch, so the object still has a drawable size.
  int LoadFile(LPCSTR path);
  void Play(CDC* dc, const RECT* rect);
  // A packed bitmap of the metafile at screen resolution on white: 0 ok,
  // 1 no memory, 3 the pixels cannot be read. The window names the screen;
  // every screen here has the display's resolution.
  int RenderToDib(HWND window, HGLOBAL* dib);
  void Serialize(CArchive& ar) override;

  BOOL IsEnhanced() const { return m_bEnhanced; }
  const RECT& GetBounds() const { return m_bounds; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  WORD GetUnitsPerInch() const { return m_wUnitsPerInch; }
  DWORD GetSize() const { return m_dwSize; }
  HGLOBAL GetBits() const { return m_hBits; }

 private:
  int ReadWindowsMetafile(class CVwFile& file);
  int ReadEnhancedMetafile(class CVwFile& file);

  BOOL m_bEnhanced = FALSE;
  RECT m_bounds{0, 0, 0, 0};
  int m_nWidth = 0;
  int m_nHeight = 0;
  WORD m_wUnitsPerInch = 100;
  DWORD m_dwSize = 0;
  HGLOBAL m_hBits = nullptr;
};
