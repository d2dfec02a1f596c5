#pragma once
// CDocTemplate: how a kind of document is shown: its document, frame and
// view classes and one resource number for its menu, accelerators, icon
// and strings. The string of that number holds seven parts separated by
// line feeds: window title, document name, name for File New, filter name,
// extension (".kv4"), registry type id and registry type name.
//
// The template owns the documents it makes and deletes them when they are
// closed or when it goes.

#include <vector>

#include "platform/framework/core/MessageMap.h"
#include "platform/framework/types/String.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

  CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
  ~CDocTemplate() override;

  UINT GetResourceId() const { return m_nIDResource; }
  CRuntimeClass* GetDocClass() const { return m_pDocClass; }
  CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
  CRuntimeClass* GetViewClass() const { return m_pViewClass; }
  // FALSE (and an empty text) when the part is missing.
  virtual BOOL GetDocString(CString& text, DocStringIndex index) const;

  int GetDocumentCount() const { return static_cast<int>(m_documents.size()); }
  CDocument* GetDocument(int index) const { return m_documents[static_cast<size_t>(index)]; }

  virtual CDocument* CreateNewDocument();
  // A frame for a document (its view made by the frame from the context).
  virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
  // Null path: a new document. Answers the document, or null.
  virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* document);

  // How well this template fits a file: the open document of that path, or
  // the file's extension (compared without regard to case).
  virtual Confidence MatchDocType(LPCTSTR path, CDocument*& match) const;

  virtual BOOL SaveAllModified();
  // Destroys the frames of each document's views and closes the document.
  virtual void CloseAllDocuments(BOOL endSession);

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

 protected:
  void AddDocument(CDocument* document);
  void RemoveDocument(CDocument* document);
  // Destroys the frames showing the document's views.
  static void DestroyFramesOf(CDocument* document);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  std::vector<CDocument*> m_documents;
};

// The template of single-document programs: one document, reused for each
// File New and File Open (after asking to save it), shown in the main frame.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  CSingleDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                     CRuntimeClass* viewClass);
  ~CSingleDocTemplate() override;

  CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;

 protected:
  // Drops a document made for an opening that failed, with its frame.
  void Discard(CDocument* document, CFrameWnd* frame);
  CDocument* OnlyDocument() const { return m_documents.empty() ? nullptr : m_documents.front(); }
};
