#pragma once
// A small program of the frame tests: a note document with one text, a
// scrolling view, a frame with a status bar and two dialog bars, and an
// application that makes them from the resources of FrameTest.rc. Each
// command handler records which object handled it.

#include <string>
#include <vector>

#include "platform/framework/documents/Document.h"
#include "platform/ui/frames/DialogBar.h"
#include "platform/ui/application/DocTemplate.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/ScrollView.h"
#include "platform/ui/frames/StatusBar.h"
#include "platform/ui/application/WinApp.h"

namespace uitest {

extern std::vector<std::string> handled;

class CNoteDoc : public CDocument {
  DECLARE_DYNCREATE(CNoteDoc)

 public:
  CString text;
  void Serialize(CArchive& ar) override;
  void DeleteContents() override { text.Empty(); }
  void OnDocCommand() { handled.push_back("document"); }

  DECLARE_MESSAGE_MAP()
};

class CNoteView : public CScrollView {
  DECLARE_DYNCREATE(CNoteView)

 public:
  int updates = 0;
  // A frame, a diagonal and the note's text, so that pictures show it.
  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  void OnUpdate(CDocumentView* sender, LPARAM hint, CObject* object) override;
  void OnViewCommand() { handled.push_back("view"); }
  CSize Line() const { return m_lineDev; }
  CSize Page() const { return m_pageDev; }

  DECLARE_MESSAGE_MAP()
};

class CNoteFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CNoteFrame)

 public:
  CStatusBar status;
  CDialogBar top;
  CDialogBar side;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnFrameCommand() { handled.push_back("frame"); }
  void OnUpdateChecked(CCmdUI* cmdUI);
  // The bar's boxes, which send no commands, are enabled as a program's
  // own bar keeps its boxes.
  void OnUpdateBox(CCmdUI* cmdUI);

  DECLARE_MESSAGE_MAP()
};

class CNoteApp : public CWinApp {
 public:
  CNoteApp();
  CSingleDocTemplate* AddNoteTemplate();
  CNoteFrame* Frame() const { return static_cast<CNoteFrame*>(m_pMainWnd); }
  CNoteView* View() const { return static_cast<CNoteView*>(Frame()->GetActiveView()); }
  void OnAppCommand() { handled.push_back("application"); }

  DECLARE_MESSAGE_MAP()
};

}  // namespace uitest
