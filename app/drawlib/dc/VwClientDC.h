#pragma once
// A client device context of a view for the length of a scope, prepared by
// the view with its mapping unless asked not to (the rubber band draws in
// device pixels).

#include "app/drawlib/view/VwView.h"

class CVwClientDC {
 public:
  explicit CVwClientDC(CVwView* view, bool prepare = true) : m_pView(view), m_pDC(view->GetClientDC()) {
    if (prepare) view->OnPrepareDC(m_pDC);
  }
  ~CVwClientDC() { m_pView->ReleaseClientDC(m_pDC); }
  CVwClientDC(const CVwClientDC&) = delete;
  CVwClientDC& operator=(const CVwClientDC&) = delete;

  CDC* operator->() const { return m_pDC; }
  CDC* Get() const { return m_pDC; }

 private:
  CVwView* m_pView;
  CDC* m_pDC;
};
