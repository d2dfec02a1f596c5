#pragma once
// CView: a child window of a frame that shows a document. It paints through
// OnDraw, is started by OnInitialUpdate, is told of document changes by
// OnUpdate, and passes commands it does not handle to its document. It is
// added to the document of its creation context when its window is made
// and removed when the window goes.

#include "platform/framework/documents/DocumentView.h"
#include "platform/ui/frames/Wnd.h"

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
  // Sets the context up for the paint or the printed page; when printing,
  // the default prints one page unless the job knows how many it has.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnInitialUpdate();
  // The document changed; the default repaints the whole view.
  void OnUpdate(CDocumentView* sender, LPARAM hint, CObject* hintObject) override;
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

  // Printing (ViewPrinting.cpp). A view prints when it maps ID_FILE_PRINT
  // (and ID_FILE_PRINT_DIRECT, which does not ask) to OnFilePrint: the job
  // is prepared (OnPreparePrinting, which must make the job's printer
  // context, as DoPreparePrinting does through the print dialog), begun,
  // printed page by page (OnPrepareDC, then OnPrint) while the job says it
  // goes on, and ended.
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  // The framework's preparation: the print dialog, or the current printer
  // without asking for direct printing and previews.
  BOOL DoPreparePrinting(CPrintInfo* info);
  void OnFilePrint();

 protected:
  void PostNcDestroy() override;

  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnPaint();
  LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
