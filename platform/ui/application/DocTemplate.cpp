/*
 * Makes documents and frames from runtime classes, owns the documents through m_documents and
 * opens files into them. CSingleDocTemplate::OpenDocumentFile runs the whole path: it reuses or
 * makes the document, finds or makes its frame, fills the document, then calls InitialUpdateFrame.
 * A document must leave the list through RemoveDocument before other code deletes it, because the
 * destructor deletes whatever is still listed.
 */
#include "platform/ui/application/DocTemplate.h"

#include <algorithm>

#include "platform/base/strings/WideString.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/CreateContext.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/View.h"
#include "platform/ui/application/WaitCursor.h"
#include "platform/ui/application/WinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
  m_strDocStrings.LoadString(resourceId);
}

CDocTemplate::~CDocTemplate() {
  for (CDocument* document : m_documents) {
    // Cleared before the delete, so that the document cannot reach back through it and change the
    // list being walked.
    document->m_pDocTemplate = nullptr;
    delete document;
  }
}

// Skips one line feed for each part before the wanted one. In "App\nDoc\nNew" part 1 starts at 4
// and ends at the line feed at 7, which gives "Doc". The last part has no line feed after it and
// runs to the end. A part that is present but empty answers FALSE, like a missing one.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
  text.Empty();
  int start = 0;
  for (int part = 0; part < index; ++part) {
    const int newline = m_strDocStrings.Find('\n', start);
    if (newline < 0) return FALSE;
    start = newline + 1;
  }
  const int end = m_strDocStrings.Find('\n', start);
  text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return !text.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* document) {
  m_documents.push_back(document);
  document->m_pDocTemplate = this;
  // The template deletes its documents itself.
  document->m_bAutoDelete = FALSE;
}

// Takes the document off the list without deleting it; from then on the caller must do that.
void CDocTemplate::RemoveDocument(CDocument* document) {
  std::erase(m_documents, document);
  document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  auto* document = dynamic_cast<CDocument*>(object);
  if (!document) {
    // An object of another class than CDocument is dropped here; with no object at all this
    // deletes null, which does nothing.
    delete object;
    return nullptr;
  }
  AddDocument(document);
  return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd*) {
  CCreateContext context;
  context.m_pCurrentDoc = document;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  // The context is a local, good only until LoadFrame returns, so a frame or view must copy what
  // it wants to keep.
  context.m_pCurrentFrame = frame;
  // A frame that fails has deleted itself, with or without its window.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
  frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* document) {
  CString title;
  if (!GetDocString(title, docName)) title = AfxLoadStringOr(AFX_IDS_UNTITLED, "Untitled");
  document->SetTitle(title);
}

// An open document with this path wins over the extension. Any other file still answers
// yesAttemptForeign, so this template refuses none.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR path, CDocument*& match) const {
  match = nullptr;
  for (CDocument* document : m_documents) {
    if (document->GetPathName() == path) {
      match = document;
      return yesAlreadyOpen;
    }
  }
  CString extension;
  if (GetDocString(extension, filterExt) && !extension.IsEmpty()) {
    const std::string name = path ? path : "";
    const std::string ext = static_cast<LPCTSTR>(extension);
    // Compares the end of the name: for "plan.KV4" and ".kv4" the last four characters match. The
    // size test must come first, as the subtraction would wrap round for a name shorter than the
    // extension.
    if (name.size() >= ext.size() && StrCmpIAscii(std::string_view(name).substr(name.size() - ext.size()), ext) == 0) {
      return yesAttemptNative;
    }
  }
  return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
  // Walks a copy, so the list may change while a document is being saved. The first refusal stops
  // the loop; documents handled before it stay saved.
  for (CDocument* document : std::vector<CDocument*>(m_documents)) {
    if (!document->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::DestroyFramesOf(CDocument* document) {
  // Window handles are collected before any frame is destroyed, since destroying one removes views
  // from the list being read. Each frame is taken once, even when it shows several views.
  std::vector<HWND> frames;
  for (POSITION pos = document->GetFirstViewPosition(); pos;) {
    auto* view = dynamic_cast<CView*>(document->GetNextView(pos));
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (frame && std::find(frames.begin(), frames.end(), frame->m_hWnd) == frames.end()) frames.push_back(frame->m_hWnd);
  }
  for (HWND frame : frames) {
    // A frame may already have gone along with an earlier one.
    if (::IsWindow(frame)) ::DestroyWindow(frame);
  }
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  for (CDocument* document : std::vector<CDocument*>(m_documents)) {
    // The frames go first so that their views leave the document while it still exists. It is then
    // taken off the list, closed and deleted, over a copy of the list because RemoveDocument
    // shortens the real one.
    DestroyFramesOf(document);
    RemoveDocument(document);
    document->OnCloseDocument();
    delete document;
  }
}

BOOL CDocTemplate::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                       CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() = default;

void CSingleDocTemplate::Discard(CDocument* document, CFrameWnd* frame) {
  // The frame goes before the document for the same reason: its views still refer to the document.
  frame->DestroyWindow();
  RemoveDocument(document);
  delete document;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
  CDocument* document = OnlyDocument();
  CFrameWnd* frame = nullptr;
  bool created = false;
  CWinApp* app = AfxGetApp();
  if (document) {
    // The one document is reused; its changes are saved (or dropped) first.
    if (!document->SaveModified()) return nullptr;
    // Stays null when there is no main window yet, and a frame is then made below even for a
    // reused document.
    frame = app && app->m_pMainWnd ? app->m_pMainWnd->GetTopLevelFrame() : nullptr;
  } else {
    document = CreateNewDocument();
    if (!document) return nullptr;
    created = true;
  }
  if (!frame) {
    frame = CreateNewFrame(document, nullptr);
    if (!frame) {
      // Only a document made by this call is dropped; a reused one stays listed.
      if (created) {
        RemoveDocument(document);
        delete document;
      }
      return nullptr;
    }
  }
  if (!path) {
    SetDefaultTitle(document);
    if (!makeVisible) document->m_bEmbedded = TRUE;
    if (!document->OnNewDocument()) {
      if (created) Discard(document, frame);
      return nullptr;
    }
  } else {
    CWaitCursor wait;
    const BOOL wasModified = document->IsModified();
    // Cleared so that the flag tells, after a failed read, whether the document was touched. If it
    // is still clear, the old contents stand and get their old flag back; if it is set, they are
    // lost.
    document->SetModifiedFlag(FALSE);
    if (!document->OnOpenDocument(path)) {
      if (created) {
        Discard(document, frame);
      } else if (!document->IsModified()) {
        document->SetModifiedFlag(wasModified);
      } else {
        // The failed read emptied the document: it becomes a new one.
        SetDefaultTitle(document);
        document->OnNewDocument();
      }
      return nullptr;
    }
    // Named only after the read worked, so a failed one does not give the document this path.
    document->SetPathName(path);
  }
  // A main window the program already has is not replaced.
  if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  // Comes last, so that the views first update from a filled document.
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}
