#pragma once
// CView: a child window of a frame that shows a document. It paints through
// OnDraw, is started by OnInitialUpdate, is told of document changes by
// OnUpdate, and passes commands it does not handle to its document. It is
// added to the document of its creation context when its window is made
// and removed when the window goes.

#include "platform/framework/DocumentView.h"
#include "platform/ui/Wnd.h"

struct CCreateContext;
struct CPrintInfo;

// The style a frame gives its views.
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE;

class CView : public CWnd, public CDocumentView {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  virtual void OnDraw(CDC* dc) = 0;
  // Sets up the context for drawing: on the screen (no print information)
  // or for the page of a print job being printed.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnInitialUpdate();
  // The document changed; the default repaints the whole view.
  void OnUpdate(CDocumentView* sender, LPARAM hint, CObject* hintObject) override;
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

  // The framework's print loop. OnPreparePrinting gives the job its
  // printer (FALSE: no job); the pages from the first to the last of the
  // range are prepared and printed while the view lets printing go on.
  // FALSE when the job could not start or a page failed.
  BOOL PrintJob(CPrintInfo* info, LPCSTR documentName);
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  // Draws the page; the default draws the view's content.
  virtual void OnPrint(CDC* dc, CPrintInfo* info);

 protected:
  void PostNcDestroy() override;

  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnPaint();
  LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
