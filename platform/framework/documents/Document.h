#pragma once
// CDocument, the framework's document: the data a user opens, edits and
// saves, with its path name, title, modified flag and the views showing it.
// It opens and saves through CArchive and reports failures through the
// document host (DocumentHost.h), so it needs no window; the window layer's
// document templates, frames and views build on it.
//
// Saving never destroys the file being replaced: the archive is written to
// a temporary file in the same folder, flushed to disk and renamed over the
// target only when the whole write succeeded; on failure only the temporary
// file is removed. Nor does it replace unseen what another program (another
// user's copy of this one) wrote: the document keeps the state on disk of
// the file it last read or wrote (FileStamp.h), and a save over that file
// once it is in another state replaces it only when ReplaceChangedFile says
// so. The state is looked at once the new content is written, just before
// the rename; a write that comes between the two is replaced unseen.

#include <optional>

#include "platform/base/strings/WideString.h"
#include "platform/framework/core/MessageMap.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/files/FileStamp.h"
#include "platform/framework/types/String.h"

class CArchive;
class CDocTemplate;
class CDocumentView;
class CException;
class CFile;
class CFileException;

// Framework string ids the document uses (with their English text built in
// for a program that has no string table for them).
constexpr UINT AFX_IDS_UNTITLED = 61443;            // "Untitled"
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;  // "Failed to open document."
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61698;  // "Failed to save document."
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61699;         // "Save changes to %1?"

// The string resource `id`, or `fallback` when the program's string table
// does not have it.
CString AfxLoadStringOr(UINT id, LPCSTR fallback);

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  // Detaches any views still attached (they are not deleted).
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR lpszTitle);
  // The title as a window shows it. The title is text of the ANSI code
  // page, which may lack letters of a file's name: a title that is the
  // file's name shows the name itself, whatever letters it has.
  WString GetDisplayTitle() const;
  // A file's name in the text of a message: the path as a person reads it,
  // every letter of it.
  static WString DisplayName(LPCSTR path);
  const CString& GetPathName() const { return m_strPathName; }
  // The full path becomes the path name and its file name the title; with
  // bAddToMRU the path goes to the host's recent-file list.
  virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
  virtual void ClearPathName();
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  // Views, in the order they were added.
  virtual void AddView(CDocumentView* pView);
  virtual void RemoveView(CDocumentView* pView);
  POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  CDocumentView* GetNextView(POSITION& rPosition) const;
  // Calls OnUpdate of every view but the sender.
  void UpdateAllViews(CDocumentView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

  // Overridables of the document's life.
  // Empties the document for a new one: DeleteContents, no path, not
  // modified, no file read or written.
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize. A failure is reported
  // (ReportSaveLoadException with "Failed to open document.") and answers
  // FALSE; the document is then as it was before the read when it could
  // keep its contents aside (RestoreContentsSetAside), and not modified;
  // otherwise it is emptied and left modified.
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  // Writes the document through Serialize, replacing the file only when the
  // whole write succeeded; a failure is reported and FALSE answered. The
  // file the document last read or wrote, changed on disk since, is
  // replaced only when ReplaceChangedFile answers TRUE; otherwise nothing
  // is written and FALSE answered, the document still modified.
  virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
  // Whether a save replaces the file the document last read or wrote,
  // which has changed on disk since. The base replaces it, as a save
  // always did; a document whose user decides overrides it and asks.
  virtual BOOL ReplaceChangedFile(LPCSTR lpszPathName);
  // Detaches every view, empties the document and, when m_bAutoDelete is
  // set, deletes it.
  virtual void OnCloseDocument();
  // Frees everything the document holds; the base does nothing.
  virtual void DeleteContents();
  // Tells the user what went wrong while loading or saving: nothing for a
  // CUserException (already reported), else the default message with the
  // exception's own text, through the host's message box; a load ended by
  // an invalid argument, a value of the file the reader could not take, is
  // told as the archive's bad format of the file.
  virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  // The file Serialize works on, opened by path; null with pError filled on
  // failure. ReleaseFile closes it (without raising anything when bAbort).
  virtual CFile* GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
  virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
  // Asks whether to save a modified document: Yes saves (FALSE when that
  // fails), No goes on, Cancel answers FALSE. TRUE when not modified.
  virtual BOOL SaveModified();
  // "Save changes to %1?" with the document's name: its file's name, else
  // its title (or "Untitled").
  WString SaveChangesPrompt() const;
  // Saves to lpszPathName, or asks the host for a name when it is null or
  // empty; with bReplace the saved path becomes the document's path name.
  virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
  // File Save: under the path name when the file may be written, else as
  // Save As.
  virtual BOOL DoFileSave();

  // The File Save and File Save As commands (ID_FILE_SAVE, ID_FILE_SAVE_AS),
  // which the views pass on to their document.
  void OnFileSave() { DoFileSave(); }
  void OnFileSaveAs() { DoSave(nullptr); }

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;
  // Set for documents the framework made on the heap: closing deletes them.
  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

 protected:
  // The last view was removed: a document that deletes itself closes.
  virtual void OnChangedViewList();

  // A read replaces what the document holds only once the whole file was
  // read. The base keeps nothing aside: it empties the document before the
  // read and again after a failed one. A document that can keep its
  // contents moves them aside before the read (leaving itself empty for
  // it), drops them once the read succeeded, and after a failed read puts
  // them back over what was half read, answering TRUE when they are back.
  virtual void SetContentsAside() { DeleteContents(); }
  virtual void DropContentsSetAside() {}
  virtual BOOL RestoreContentsSetAside() {
    DeleteContents();
    return FALSE;
  }

  DECLARE_MESSAGE_MAP()

 private:
  // Whether the file at the full path is the one the document last read or
  // wrote, in another state on disk now (not merely gone).
  bool ChangedOnDisk(const CString& path) const;

  // The full path of the file the document last read or wrote, and its
  // state on disk then (none for a file not on disk).
  CString m_strStampedPath;
  std::optional<FileStamp> m_stamp;
};
