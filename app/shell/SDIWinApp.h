#pragma once
// The single-frame framework with several document templates: one main
// frame holds a view per template and shows one of them at a time. The
// application registers one template, so in practice the frame holds one
// view, but the classes work for any number.

#include "platform/ui/application/WinApp.h"

class CSDIDocTemplate;
class CView;

class CSDIWinApp : public CWinApp {
 public:
  explicit CSDIWinApp(LPCTSTR appName = nullptr) : CWinApp(appName) {}

  // The template whose view is this view, or null.
  CSDIDocTemplate* FindTemplateOfView(const CView* view) const;
  // The first template (in registration order) whose view is of the class
  // (or derived from it), or null.
  CSDIDocTemplate* FindTemplateOfViewClass(const CRuntimeClass* viewClass) const;
  CSDIDocTemplate* GetFirstDocTemplate() const;
};
