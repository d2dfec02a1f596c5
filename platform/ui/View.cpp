/*
 * Ties a view window to its document for the window's life and runs print jobs page by page.
 * OnCreate joins the document of the creation context, OnDestroy leaves it, and PostNcDestroy
 * deletes the object. Painting and printing both go through OnPrepareDC and, unless OnPrint is
 * overridden, end in OnDraw.
 */
#include "platform/ui/View.h"

#include "platform/framework/Document.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkMessages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PrintInfo.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() = default;

int CView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // The frame must let go of this view first, or it would keep a pointer to an object that
  // PostNcDestroy deletes.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  if (m_pDocument) m_pDocument->RemoveView(this);
  CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
  // Views live on the heap and go with their window.
  delete this;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

// By default a job runs only when the caller has already supplied the printer's context.
BOOL CView::OnPreparePrinting(CPrintInfo* info) { return info->m_hPrinterDC != nullptr; }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

BOOL CView::PrintJob(CPrintInfo* info, LPCSTR documentName) {
  if (!OnPreparePrinting(info) || info->m_hPrinterDC == nullptr) return FALSE;
  CDC dc;
  dc.Attach(info->m_hPrinterDC);
  OnBeginPrinting(&dc, info);
  BOOL printed = dc.StartDoc(documentName) > 0;
  // A range of 2 to 3 runs twice. With CPrintInfo's default last page of 0xFFFF, it is up to
  // OnPrepareDC to end the job earlier.
  for (UINT page = info->GetFromPage(); printed && page <= info->GetToPage(); ++page) {
    info->m_nCurPage = page;
    info->m_bContinuePrinting = TRUE;
    OnPrepareDC(&dc, info);
    // Leaves printed TRUE, so the pages done so far are finished with EndDoc and not aborted.
    if (!info->m_bContinuePrinting) break;
    // Undoes what OnPrint changes in the context; what OnPrepareDC set came before the save and
    // stays.
    const int saved = dc.SaveDC();
    printed = dc.StartPage() > 0;
    if (printed) OnPrint(&dc, info);
    dc.RestoreDC(saved);
    if (printed) printed = dc.EndPage() > 0;
  }
  if (printed) {
    printed = dc.EndDoc() > 0;
  } else {
    dc.AbortDoc();
  }
  OnEndPrinting(&dc, info);
  // The context belongs to whoever made it, so dc must give it up before its destructor runs.
  dc.Detach();
  return printed;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CDocumentView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView* activated, CView*) {
  if (activate && activated == this && ::IsWindow(m_hWnd)) SetFocus();
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // The view's own handlers come first; the document is asked when they decline.
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}
