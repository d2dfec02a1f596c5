/*
 * Ties a window to a document for as long as the window lives: creation adds the view to the
 * document of its context, destruction takes it out again, and PostNcDestroy deletes the object at
 * the end. Painting and document changes meet in OnDraw, since OnUpdate only invalidates and the
 * next WM_PAINT draws.
 */
#include "platform/ui/frames/View.h"

#include "platform/framework/documents/Document.h"
#include "platform/ui/application/CreateContext.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/FrameworkMessages.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/printing/PrintInfo.h"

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
  // The frame must drop its pointer to the view first, because PostNcDestroy deletes the view soon
  // after.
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

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // A maximum page of 0xFFFF stands for an unknown count: page 1 then prints and page 2 ends the
  // job. With a known maximum the flag stays TRUE here.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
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
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}
