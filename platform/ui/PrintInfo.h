#pragma once
// CPrintInfo: what the framework's print loop and a view share while a
// document prints: the printer's device context, the page range, the page
// being printed, and whether printing goes on. A view's OnPreparePrinting
// fills in the printer (from its print dialog, or the default printer for
// direct printing); OnPrepareDC may stop the loop by clearing
// m_bContinuePrinting.

#include "platform/framework/String.h"
#include "platform/ui/WinUser.h"

struct CPrintInfo {
  // The printer's device context, owned by whoever made it (the print
  // dialog, or the caller that asked for direct printing).
  HDC m_hPrinterDC = nullptr;
  // Print without asking (the Print Direct command) and print preview.
  BOOL m_bDirect = FALSE;
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;

  void SetMinPage(UINT page) { m_nMinPage = page; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }
  void SetFromPage(UINT page) { m_nFromPage = page; }
  void SetToPage(UINT page) { m_nToPage = page; }

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
};
