// The framework's print loop of a view.

#include <algorithm>
#include <optional>
#include <string>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/FileNames.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/frames/View.h"
#include "platform/ui/application/WinApp.h"

namespace {

constexpr UINT AFX_IDP_PRINT_CANCELLED = 61716;  // "The print job was cancelled. ..." (Framework.rc)

// The job's abort procedure: a job may wait for its printer's port for as
// long as the port keeps it waiting (one another job holds, a pipe nobody
// reads yet), and meanwhile the program's windows are drawn and answer the
// window system, and the driver's own window (a program of its own) can
// cancel it. The program still takes no input: its main window is
// disabled while the job prints. The quit message stays for the program's
// own loop.
BOOL KeepWindowsAnswering(HDC, int) {
  MSG msg{};
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return TRUE;
}

}  // namespace

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  PRINTDLGA& pd = info->m_pPD->m_pd;
  if (pd.nMinPage > pd.nMaxPage) pd.nMaxPage = pd.nMinPage;
  pd.nFromPage = static_cast<WORD>(info->GetMinPage());
  pd.nToPage = static_cast<WORD>(info->GetMaxPage());
  if (info->m_bPreview || info->m_bDirect || (info->m_bDocObject && !(info->m_dwFlags & PRINTFLAG_PROMPTUSER))) {
    if (!pd.hDC) {
      // Without a printer the user is asked for one, unless nobody may be.
      if (!app->GetPrinterDeviceDefaults(&pd) &&
          (!info->m_bDocObject || (info->m_dwFlags & PRINTFLAG_MAYBOTHERUSER)) &&
          app->DoPrintDialog(info->m_pPD) != IDOK) {
        return FALSE;
      }
      if (!pd.hDC && !info->m_pPD->CreatePrinterDC()) return FALSE;
    }
  } else if (app->DoPrintDialog(info->m_pPD) != IDOK) {
    return FALSE;
  }
  if (!pd.hDC) return FALSE;
  info->m_nNumPreviewPages = app->m_nNumPreviewPages;
  if (!info->m_strPageDesc.LoadString(AFX_IDS_PREVIEWPAGEDESC)) info->m_strPageDesc = "Page %u\nPages %u-%u\n";
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (const MSG* msg = GetCurrentMessage(); msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT) {
    info.m_bDirect = TRUE;
  }
  if (!OnPreparePrinting(&info)) return;
  // The print dialog has closed, and the job takes no look at the window
  // system's events while it prints its pages: what the dialog covered is
  // drawn again first.
  ui::CurrentBackend().DrawUncovered();
  CDC dc;
  dc.Attach(info.m_pPD->m_pd.hDC);
  dc.m_bPrinting = TRUE;
  dc.SetAbortProc(&KeepWindowsAnswering);
  OnBeginPrinting(&dc, &info);
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  if (title.GetLength() > 31) title = title.Left(31);
  DOCINFOA doc{sizeof(DOCINFOA), title, nullptr, nullptr, 0};
  CWnd* main = AfxGetMainWnd();
  // The job's context goes with the job, before the user is told how the
  // job went: that ends the driver's part of it, whose own window (a
  // progress window) has then shown how the job ended, so that the message
  // comes after it, above it, with the keyboard.
  const auto endContext = [&] {
    DeleteDC(dc.Detach());
    info.m_pPD->m_pd.hDC = nullptr;
  };
  // Why and where a call of the job failed as the print system told it, as
  // the last line of the message that tells the failure.
  const auto toldWhy = [] { return FailureInWords(GetLastError(), GetLastErrorPlace(), GetLastErrorFileValue()); };
  const auto tell = [](UINT id, const std::string& reason) {
    CString failed;
    failed.LoadString(id);
    WString message = AnsiToWide(failed.GetString());
    if (!reason.empty()) message += u'\n' + FileNameToWide(reason);
    AfxMessageBox(message.c_str());
  };
  SetLastError(ERROR_SUCCESS);
  if (dc.StartDoc(&doc) <= 0) {
    const std::string reason = toldWhy();
    OnEndPrinting(&dc, &info);
    endContext();
    tell(AFX_IDP_FAILED_TO_START_PRINT, reason);
    return;
  }
  // The program takes no input while the job prints.
  if (main) main->EnableWindow(FALSE);
  const UINT first = std::clamp(info.GetFromPage(), info.GetMinPage(), info.GetMaxPage());
  const UINT last = std::clamp(info.GetToPage(), info.GetMinPage(), info.GetMaxPage());
  const int step = last >= first ? 1 : -1;
  // The first failing answer of the job, if any, and why and where it
  // failed as the print system told it.
  std::optional<int> failure;
  std::string reason;
  const auto fails = [&](auto call) {
    SetLastError(ERROR_SUCCESS);
    const int answer = call();
    if (answer > 0) return false;
    failure = answer;
    reason = toldWhy();
    return true;
  };
  for (info.m_nCurPage = first; info.m_nCurPage != last + step; info.m_nCurPage += step) {
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    if (fails([&] { return dc.StartPage(); })) break;
    // A new page resets the context: it is prepared again.
    OnPrepareDC(&dc, &info);
    OnPrint(&dc, &info);
    if (fails([&] { return dc.EndPage(); })) break;
  }
  if (failure) {
    dc.AbortDoc();
  } else {
    fails([&] { return dc.EndDoc(); });
  }
  if (main) main->EnableWindow(TRUE);
  OnEndPrinting(&dc, &info);
  endContext();
  // A job the program stopped ended as meant. One the user cancelled (in
  // the print system, or in the driver's progress window) is said to be
  // cancelled, so that nobody takes it as printed; any other failure left
  // pages unprinted, and the user must not take the job as done; the
  // reason, when the print system gave one, is the message's last line.
  if (failure && *failure == SP_USERABORT) {
    AfxMessageBox(AFX_IDP_PRINT_CANCELLED);
  } else if (failure && *failure != SP_APPABORT) {
    tell(AFX_IDP_FAILED_TO_PRINT, reason);
  }
}
