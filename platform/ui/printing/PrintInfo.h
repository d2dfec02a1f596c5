#pragma once
// CPrintInfo: one print job of a view, from its preparation to its end: the
// print dialog of the job (with the printer context it made), the pages,
// and whether printing goes on. The job's printer context goes with it.

#include "platform/framework/types/Rect.h"
#include "platform/framework/types/String.h"

class CPrintDialog;

// m_dwFlags: a print asked for by a document object may ask the user
// (PRINTFLAG_PROMPTUSER), or bother the user when there is no printer.
constexpr DWORD PRINTFLAG_MAYBOTHERUSER = 0x00000001;
constexpr DWORD PRINTFLAG_PROMPTUSER = 0x00000002;

struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page);
  void SetMaxPage(UINT page);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  UINT GetFromPage() const;
  UINT GetToPage() const;

  CPrintDialog* m_pPD;
  BOOL m_bDocObject = FALSE;
  DWORD m_dwFlags = 0;
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 0;
  CString m_strPageDesc;
  CRect m_rectDraw;
};
