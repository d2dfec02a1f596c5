/*
 * Searches the application's templates in registration order, by the view stored in each or by
 * that view's class; templates of another type are skipped.
 */
#include "app/shell/SDIWinApp.h"

#include "app/shell/SDIDocTemplate.h"
#include "platform/ui/frames/View.h"

CSDIDocTemplate* CSDIWinApp::FindTemplateOfView(const CView* view) const {
  for (int i = 0; i < GetDocTemplateCount(); ++i) {
    auto* docTemplate = dynamic_cast<CSDIDocTemplate*>(GetDocTemplate(i));
    // A null view must match nothing: without the test it would equal the null m_pView of a
    // template whose view is not made yet.
    if (docTemplate && view && docTemplate->m_pView == view) return docTemplate;
  }
  return nullptr;
}

CSDIDocTemplate* CSDIWinApp::FindTemplateOfViewClass(const CRuntimeClass* viewClass) const {
  for (int i = 0; i < GetDocTemplateCount(); ++i) {
    auto* docTemplate = dynamic_cast<CSDIDocTemplate*>(GetDocTemplate(i));
    if (docTemplate && docTemplate->m_pView && docTemplate->m_pView->IsKindOf(viewClass)) return docTemplate;
  }
  return nullptr;
}

CSDIDocTemplate* CSDIWinApp::GetFirstDocTemplate() const {
  return GetDocTemplateCount() > 0 ? dynamic_cast<CSDIDocTemplate*>(GetDocTemplate(0)) : nullptr;
}
