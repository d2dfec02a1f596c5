#pragma once
// CView: a child window of a frame that shows a document. It paints through
// OnDraw, is started by OnInitialUpdate, is told of document changes by
// OnUpdate, and passes commands it does not handle to its document. It is
// added to the document of its creation context when its window is made
// and removed when the window goes.

#include "platform/framework/DocumentView.h"
#include "platform/ui/Wnd.h"

struct CCreateContext;

// The style a frame gives its views.
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE;

class CView : public CWnd, public CDocumentView {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnPrepareDC(CDC* dc);
  virtual void OnInitialUpdate();
  // The document changed; the default repaints the whole view.
  void OnUpdate(CDocumentView* sender, LPARAM hint, CObject* hintObject) override;
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

 protected:
  void PostNcDestroy() override;

  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnPaint();
  LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
