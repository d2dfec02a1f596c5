/*
 * Wraps the framework's first frame update: while the application's start flag is set, the stored
 * placement goes onto the frame hidden, the framework then shows it, and the tool bars follow.
 */
#include "app/shell/SDIDocTemplate.h"

#include "app/shell/SDIFrameWnd.h"
#include "app/shell/ShellApp.h"

IMPLEMENT_DYNAMIC(CSDIDocTemplate, CSingleDocTemplate)

CSDIDocTemplate::CSDIDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                 CRuntimeClass* viewClass)
    : CSingleDocTemplate(resourceId, documentClass, frameClass, viewClass) {}

void CSDIDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
  CLbxShellApp* app = CLbxShellApp::Get();
  const bool starting = app != nullptr && app->m_bNewWithoutDialog;
  if (starting && frame != nullptr) {
    WINDOWPLACEMENT placement = app->m_wpMainFrame;
    placement.length = sizeof placement;
    // Shown by the framework's update below, not yet.
    const UINT show = placement.showCmd;
    placement.showCmd = SW_HIDE;
    ::SetWindowPlacement(frame->m_hWnd, &placement);
    // Only maximized survives as a show state; a placement stored minimized, for example, comes up
    // as SW_SHOW.
    app->m_nCmdShow = show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOW;
  }
  CSingleDocTemplate::InitialUpdateFrame(frame, document, makeVisible);
  // Read again because the flag can change during the update above.
  if (starting && app->m_bNewWithoutDialog) {
    if (auto* sdiFrame = dynamic_cast<CSDIFrameWnd*>(frame)) sdiFrame->ActivateToolBars();
  }
}
