#pragma once
// CSDIFrameWnd: a frame that makes one view per template of the
// application and shows one of them as its pane, with that template's
// menu, accelerators, help id and title.

#include "platform/ui/frames/FrameWnd.h"

class CSDIDocTemplate;

class CSDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CSDIFrameWnd)

 public:
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  // Shows the view of the first template whose view is of the class; no
  // such template, or the one shown already, changes nothing.
  void SwitchView(const CRuntimeClass* viewClass);
  // The template's menu (else the default menu), accelerators (else the
  // first template's), help id and title.
  void ApplyTemplateResources(CSDIDocTemplate* docTemplate);
  // Activates the frame's tool bars, in their order; the template calls it
  // at the first update while the program starts. None here.
  virtual void ActivateToolBars() {}
};
