/*
 * Implements a single-document program whose objects the framework makes itself: the application
 * registers a template naming three run-time classes, and document, frame and view are created
 * from it. Commands then arrive through the message maps, and their handlers add a name to the
 * shared list handled, from which the routing can be read. Nothing here empties that list, so
 * entries pile up until its reader clears it.
 */
#include "platform/ui/tests/NoteFrame.h"

#include "platform/framework/archive/Archive.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/tests/data/FrameTest.h"

namespace uitest {

std::vector<std::string> handled;

IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)
BEGIN_MESSAGE_MAP(CNoteDoc, CDocument)
  ON_COMMAND(ID_DOC_COMMAND, &CNoteDoc::OnDocCommand)
END_MESSAGE_MAP()

void CNoteDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << text;
  } else {
    ar >> text;
  }
}

IMPLEMENT_DYNCREATE(CNoteView, CScrollView)
BEGIN_MESSAGE_MAP(CNoteView, CScrollView)
  ON_COMMAND(ID_VIEW_COMMAND, &CNoteView::OnViewCommand)
END_MESSAGE_MAP()

void CNoteView::OnDraw(CDC* dc) {
  dc->FillSolidRect(0, 0, 1000, 2000, RGB(255, 255, 255));
  dc->Rectangle(10, 10, 990, 1990);
  dc->MoveTo(10, 10);
  dc->LineTo(990, 1990);
  if (auto* doc = dynamic_cast<CNoteDoc*>(GetDocument())) dc->TextOut(20, 20, doc->text.IsEmpty() ? "(empty note)" : doc->text);
}

void CNoteView::OnInitialUpdate() {
  // The extent equals the area OnDraw fills, so scrolling reaches all of the drawing and nothing
  // beyond it.
  SetScrollSizes(MM_TEXT, CSize(1000, 2000));
  CScrollView::OnInitialUpdate();
}

void CNoteView::OnUpdate(CDocumentView* sender, LPARAM hint, CObject* object) {
  ++updates;
  CScrollView::OnUpdate(sender, hint, object);
}

IMPLEMENT_DYNCREATE(CNoteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CNoteFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_FRAME_COMMAND, &CNoteFrame::OnFrameCommand)
  ON_UPDATE_COMMAND_UI(ID_CHECKED, &CNoteFrame::OnUpdateChecked)
  ON_UPDATE_COMMAND_UI(IDC_BAR_EDIT, &CNoteFrame::OnUpdateBox)
  ON_UPDATE_COMMAND_UI(IDC_BAR_SIZES, &CNoteFrame::OnUpdateBox)
END_MESSAGE_MAP()

int CNoteFrame::OnCreate(LPCREATESTRUCT cs) {
  // Returning -1 while handling WM_CREATE makes the creation of the window fail, so no frame stays
  // up with a bar missing.
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_OWN, ID_INDICATOR_CAPS};
  if (!status.Create(this) || !status.SetIndicators(indicators, 3)) return -1;
  // Pane 0 stretches over the width that the two indicator panes leave.
  status.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_STRETCH, 0);
  if (!top.Create(this, IDD_TOPBAR, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_DIALOGBAR)) return -1;
  // The second bar takes the next id, as the frame tells its bars apart by their ids.
  if (!side.Create(this, IDD_SIDEBAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, AFX_IDW_DIALOGBAR + 1)) return -1;
  return 0;
}

void CNoteFrame::OnUpdateChecked(CCmdUI* cmdUI) { cmdUI->SetCheck(1); }

void CNoteFrame::OnUpdateBox(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

BEGIN_MESSAGE_MAP(CNoteApp, CWinApp)
  ON_COMMAND(ID_APP_COMMAND, &CNoteApp::OnAppCommand)
END_MESSAGE_MAP()

CNoteApp::CNoteApp() {
  // Only a program name is passed, so the command line names no document to open.
  const char* argv[] = {"frame_test"};
  SetCommandLine(1, argv);
}

CSingleDocTemplate* CNoteApp::AddNoteTemplate() {
  auto* docTemplate = new CSingleDocTemplate(IDR_NOTE, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CNoteFrame),
                                             RUNTIME_CLASS(CNoteView));
  AddDocTemplate(docTemplate);
  return docTemplate;
}

}  // namespace uitest
