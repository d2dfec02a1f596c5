#pragma once
// What a document knows of a view showing it: the document the view belongs
// to and the call that tells it the document changed. The window layer's
// views implement it; tests and tools that need no window use their own.
// A view is attached with CDocument::AddView and detached with RemoveView;
// the document never owns its views.

#include "platform/base/types/WinTypes.h"

class CDocument;
class CObject;

class CDocumentView {
 public:
  CDocumentView() = default;
  virtual ~CDocumentView() = default;
  CDocumentView(const CDocumentView&) = delete;
  CDocumentView& operator=(const CDocumentView&) = delete;

  CDocument* GetDocument() const { return m_pDocument; }

  // The document changed; hint and hintObject say what, as the caller of
  // CDocument::UpdateAllViews gave them (0 and null: everything).
  virtual void OnUpdate(CDocumentView* sender, LPARAM hint, CObject* hintObject) = 0;

 protected:
  // Set by CDocument::AddView, cleared by RemoveView.
  CDocument* m_pDocument = nullptr;
  friend class CDocument;
};
