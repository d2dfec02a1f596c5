#pragma once
// CSDIDocTemplate: a single-document template that remembers the view the
// frame made for it. Its first frame update applies the main window's
// stored placement and activates the three tool bars while the program is
// starting (the first new label is still to come).

#include "platform/ui/application/DocTemplate.h"

class CView;

class CSDIDocTemplate : public CSingleDocTemplate {
  DECLARE_DYNAMIC(CSDIDocTemplate)

 public:
  CSDIDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);

  void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE) override;

  // Null until the frame makes it.
  CView* m_pView = nullptr;
};
