/*
 * Builds one view for each CSDIDocTemplate of the application and swaps them in a single pane.
 * Creation stores each view in its template, and SwitchView later finds both the shown and the
 * wanted view through those pointers. The pane is whichever view has the id AFX_IDW_PANE_FIRST;
 * the others carry 0. A switch also brings in the menu, accelerators, help id and title of the
 * target's template.
 */
#include "app/shell/SDIFrameWnd.h"

#include "app/shell/SDIDocTemplate.h"
#include "app/shell/SDIWinApp.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/frames/View.h"

IMPLEMENT_DYNCREATE(CSDIFrameWnd, CFrameWnd)

BOOL CSDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  auto* app = dynamic_cast<CSDIWinApp*>(AfxGetApp());
  if (!app || !context) return TRUE;
  for (int i = 0; i < app->GetDocTemplateCount(); ++i) {
    auto* docTemplate = dynamic_cast<CSDIDocTemplate*>(app->GetDocTemplate(i));
    if (!docTemplate) continue;
    context->m_pNewViewClass = docTemplate->GetViewClass();
    auto* view = dynamic_cast<CView*>(CreateView(context, AFX_IDW_PANE_FIRST));
    if (!view) return FALSE;
    docTemplate->m_pView = view;
    // No view is the pane until one is switched to.
    view->SetDlgCtrlID(0);
  }
  // With no active view, SwitchView finds no current template, so it neither returns early nor
  // hides anything.
  SetActiveView(nullptr, FALSE);
  if (CSDIDocTemplate* first = app->GetFirstDocTemplate()) SwitchView(first->GetViewClass());
  return TRUE;
}

void CSDIFrameWnd::SwitchView(const CRuntimeClass* viewClass) {
  auto* app = dynamic_cast<CSDIWinApp*>(AfxGetApp());
  if (!app) return;
  CSDIDocTemplate* target = app->FindTemplateOfViewClass(viewClass);
  CSDIDocTemplate* current = app->FindTemplateOfView(GetActiveView());
  if (!target || target == current) return;
  if (current) {
    // The old view gives up the pane id before the new one takes it, so RecalcLayout meets one
    // pane.
    current->m_pView->SetDlgCtrlID(0);
    current->m_pView->ShowWindow(SW_HIDE);
  }
  target->m_pView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
  target->m_pView->ShowWindow(SW_SHOW);
  ApplyTemplateResources(target);
  SetActiveView(target->m_pView, TRUE);
  RecalcLayout();
}

void CSDIFrameWnd::ApplyTemplateResources(CSDIDocTemplate* docTemplate) {
  const HMENU present = ::GetMenu(m_hWnd);
  const HINSTANCE module = AfxGetResourceHandle();
  const UINT id = docTemplate->GetResourceId();
  HMENU menu = ::LoadMenuA(module, MAKEINTRESOURCEA(id));
  ::SetMenu(m_hWnd, menu ? menu : m_hMenuDefault);
  // SetMenu does not free the menu it replaces, so that is done here, except for the default menu,
  // which stays as the fallback.
  if (present && present != m_hMenuDefault && present != menu) ::DestroyMenu(present);
  HACCEL accelerators = ::LoadAcceleratorsA(module, MAKEINTRESOURCEA(id));
  if (!accelerators) {
    auto* app = dynamic_cast<CSDIWinApp*>(AfxGetApp());
    if (CSDIDocTemplate* first = app ? app->GetFirstDocTemplate() : nullptr) {
      accelerators = ::LoadAcceleratorsA(module, MAKEINTRESOURCEA(first->GetResourceId()));
    }
  }
  m_hAccelTable = accelerators;
  m_nIDHelp = id;
  CString title;
  docTemplate->GetDocString(title, CDocTemplate::windowTitle);
  m_strTitle = title;
  OnUpdateFrameTitle(TRUE);
}
