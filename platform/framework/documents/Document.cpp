/*
 * Carries a document through opening, editing, saving and closing, and keeps its views attached
 * meanwhile. The File Save commands go through DoFileSave and DoSave to OnSaveDocument, which
 * serializes into a replacement file; OnOpenDocument runs the same Serialize the other way. Both
 * finish by recording the file's full path and stamp, which the next save compares with the disk.
 * Failures inside the read or write arrive as exceptions, are reported through the document host
 * and become a FALSE result. Removing the last view can delete the document, so callers must not
 * touch it afterwards unless m_bAutoDelete is off.
 */
#include "platform/framework/documents/Document.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/FileNames.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/framework/documents/DocumentView.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/FileException.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/framework/core/MessageMap.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/system/files/AtomicFile.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// Joins a relative path to the working directory: "a.txt" in "/home" gives "/home/a.txt", and in
// "/" gives "/a.txt" without a doubled slash. Null, empty and absolute paths pass through, as does
// a path whose working directory cannot be read. Parts such as ".." and links are not resolved.
CString FullPath(LPCSTR path) {
  if (path == nullptr || *path == '\0' || path[0] == '/') return CString(path);
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return CString(path);
  CString full(cwd);
  if (full.Right(1) != "/") full += '/';
  return full + path;
}

// Without a slash ReverseFind gives -1, so Mid starts at 0 and the whole string is the name.
CString FileNameOf(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

}  // namespace

CString AfxLoadStringOr(UINT id, LPCSTR fallback) {
  CString text;
  if (!text.LoadString(id)) text = fallback;
  return text;
}

CDocument::CDocument() = default;

// Clears the back pointers directly instead of calling RemoveView, which would reach
// OnChangedViewList and start closing a document already being destroyed.
CDocument::~CDocument() {
  while (!m_viewList.IsEmpty()) static_cast<CDocumentView*>(m_viewList.RemoveHead())->m_pDocument = nullptr;
}

void CDocument::SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }

WString CDocument::GetDisplayTitle() const {
  const CString name = FileNameOf(m_strPathName);
  // The title is compared with the same ANSI conversion SetPathName made it from. A title set to
  // something else fails the test and is widened as it stands.
  if (!name.IsEmpty() && m_strTitle == CString(FileNameToAnsi(name.GetString()).c_str())) {
    return FileNameToWide(name.GetString());
  }
  return AnsiToWide(m_strTitle.GetString());
}

WString CDocument::DisplayName(LPCSTR path) { return FileNameToWide(path != nullptr ? path : ""); }

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = FullPath(lpszPathName);
  // The title is shown: the file's name as a person reads it.
  SetTitle(FileNameToAnsi(FileNameOf(m_strPathName).GetString()).c_str());
  if (bAddToMRU) AfxGetDocumentHost()->AddToRecentFileList(m_strPathName);
}

void CDocument::ClearPathName() { m_strPathName.Empty(); }

void CDocument::AddView(CDocumentView* pView) {
  if (pView == nullptr || pView->m_pDocument == this) return;
  // A view belongs to one document at a time. If this was the other document's last view, that
  // document may close and delete itself here.
  if (pView->m_pDocument != nullptr) pView->m_pDocument->RemoveView(pView);
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CDocumentView* pView) {
  // A view of another document, or one already detached, is ignored, so a second call does
  // nothing.
  if (pView == nullptr || pView->m_pDocument != this) return;
  for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos past the element it returns, so the element's own position is kept for
    // RemoveAt.
    const POSITION here = pos;
    if (m_viewList.GetNext(pos) == pView) {
      m_viewList.RemoveAt(here);
      break;
    }
  }
  pView->m_pDocument = nullptr;
  // Must stay last: with no views left and m_bAutoDelete set, this call deletes the document.
  OnChangedViewList();
}

CDocumentView* CDocument::GetNextView(POSITION& rPosition) const {
  return static_cast<CDocumentView*>(m_viewList.GetNext(rPosition));
}

void CDocument::UpdateAllViews(CDocumentView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
    // pos has moved on before OnUpdate runs, so a view may detach itself from within that call. A
    // null sender matches no view, and all are told.
    CDocumentView* view = GetNextView(pos);
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) OnCloseDocument();
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  // Forgetting the stamp keeps a later save from comparing its target with the previous document's
  // file.
  m_strStampedPath.Empty();
  m_stamp.reset();
  SetModifiedFlag(FALSE);
  return TRUE;
}

CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  auto file = std::make_unique<CFile>();
  if (!file->Open(lpszFileName, nOpenFlags, pError)) return nullptr;
  // The caller owns the file from here and gives it back through ReleaseFile.
  return file.release();
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  if (bAbort) {
    pFile->Abort();
  } else {
    // Close can throw, and then the delete below is not reached: the caller still owns the file
    // and must release it again with bAbort TRUE, as the catch blocks of opening and saving do.
    pFile->Close();
  }
  delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  CFileException fe;
  CFile* file = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (file == nullptr) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // A save of this document killed half-way left its temporary file.
  RemoveStaleReplacements(FullPath(lpszPathName).str());
  // The state read is the one the file had when it was opened.
  const std::optional<FileStamp> read = file->GetStamp();
  // Done only once the file is open, so a path that cannot be opened leaves the current contents
  // untouched.
  SetContentsAside();
  // Dirty while the archive is read, so that a half-read document is never
  // taken for an unchanged one.
  SetModifiedFlag();
  try {
    CArchive archive(file, CArchive::load | CArchive::bNoFlushOnDelete);
    archive.m_pDocument = this;
    // A file of length zero is not passed to Serialize; it opens as the document SetContentsAside
    // left behind.
    if (file->GetLength() != 0) Serialize(archive);
    // The archive works on the file, so it is closed before ReleaseFile deletes that file.
    archive.Close();
    ReleaseFile(file, FALSE);
  } catch (CException* e) {
    ReleaseFile(file, TRUE);
    // What was open is back before the user is told why the file could not
    // be read.
    if (RestoreContentsSetAside()) SetModifiedFlag(FALSE);
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  DropContentsSetAside();
  SetModifiedFlag(FALSE);
  // Recorded on success only; after a failed read the path and stamp are still those from before.
  m_strStampedPath = FullPath(lpszPathName);
  m_stamp = read;
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
  const CString target = FullPath(lpszPathName);
  FileReplacement replacement;
  // Begin answers 0 on success, otherwise a system error code, which is wrapped in an exception so
  // that it is reported like the other failures.
  if (const DWORD error = replacement.Begin(target.str()); error != 0) {
    CFileException fe(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error),
                      target);
    ReportSaveLoadException(target, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  CFileException fe;
  CFile* file = GetFile(replacement.TemporaryPath().c_str(), CFile::modeCreate | CFile::modeWrite |
                                                                 CFile::shareExclusive, &fe);
  if (file == nullptr) {
    // GetFile was given the temporary path, which would mean nothing to the user.
    fe.m_strFileName = target;
    ReportSaveLoadException(target, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  // Errors and the archive name the document's file, not the temporary one.
  file->SetFilePath(target);
  std::optional<FileStamp> written;
  try {
    CArchive archive(file, CArchive::store | CArchive::bNoFlushOnDelete);
    archive.m_pDocument = this;
    Serialize(archive);
    archive.Close();
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on incomplete content. A flush that fails throws, and the old file stays.
    file->Flush();
    // The temporary file keeps its inode, size and time when it is renamed.
    written = file->GetStamp();
    ReleaseFile(file, FALSE);
    // Marks the file as released, so a failure in the steps below does not release it twice.
    file = nullptr;
    if (ChangedOnDisk(target) && !ReplaceChangedFile(target)) {
      replacement.Abandon();
      // Refusing is a decision and not an error, so no message is shown and the modified flag
      // stays set.
      return FALSE;
    }
    // Thrown so that a failed rename takes the same cleanup and report as a failed write.
    if (const DWORD error = replacement.Commit(); error != 0) CFileException::ThrowOsError(static_cast<LONG>(error), target);
  } catch (CException* e) {
    // Still set when the failure came before or during ReleaseFile. The archive, local to the try
    // block, is already destroyed.
    if (file != nullptr) ReleaseFile(file, TRUE);
    replacement.Abandon();
    ReportSaveLoadException(target, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  m_strStampedPath = target;
  m_stamp = written;
  return TRUE;
}

BOOL CDocument::ReplaceChangedFile(LPCSTR) { return TRUE; }

bool CDocument::ChangedOnDisk(const CString& path) const {
  // Without a stamp, or when saving to another path, there is no known state to compare. Paths are
  // compared as text, so both sides must come from FullPath.
  if (!m_stamp || path != m_strStampedPath) return false;
  const std::optional<FileStamp> now = FileStamp::OfPath(path);
  return now && !(*now == *m_stamp);
}

void CDocument::OnCloseDocument() {
  // Kept in a local because the flag is off while views detach, then decides whether the document
  // is deleted.
  const BOOL autoDelete = m_bAutoDelete;
  // Detaching must not close the document a second time.
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) RemoveView(static_cast<CDocumentView*>(m_viewList.GetHead()));
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
  WString message =
      AnsiToWide(AfxLoadStringOr(nIDPDefault, bSaving ? "Failed to save document." : "Failed to open document.").GetString());
  // The message always names the file, as a person reads its name; the
  // reason, when there is one, is its last line.
  const CString path = lpszPathName != nullptr ? lpszPathName : "";
  CString text;
  char reason[512];
  if (e != nullptr && !bSaving && e->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) {
    // The reader met a value in the file that the document cannot take (no
    // face where the file says it holds faces, a label the sheet has no
    // place for): the file is damaged, which is told as the archive tells
    // it, naming the file and its bad format, not as an improper argument.
    CArchiveException(CArchiveException::badIndex, path).GetErrorMessage(reason, sizeof reason);
    text = reason;
  } else if (e != nullptr && e->GetErrorMessage(reason, sizeof reason)) {
    text = reason;
  }
  // The path gets its own line only when the reason lacks it. Saving "/tmp/a.txt" with "Out of
  // memory." as the reason gives three lines: the default message, the path, the reason.
  if (!path.IsEmpty() && text.Find(path) < 0) {
    message += u'\n';
    message += DisplayName(path);
  }
  if (!text.IsEmpty()) {
    message += u'\n';
    message += TextNamingFileToWide(text.GetString(), path.GetString());
  }
  AfxGetDocumentHost()->MessageBoxW(message, MB_ICONEXCLAMATION | MB_OK);
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  switch (AfxGetDocumentHost()->MessageBoxW(SaveChangesPrompt(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return DoFileSave();
    case IDNO: return TRUE;
    // Cancel, and any other answer, tells the caller not to go on.
    default: return FALSE;
  }
}

WString CDocument::SaveChangesPrompt() const {
  WString name = m_strPathName.IsEmpty() ? AnsiToWide(m_strTitle.GetString()) : DisplayName(FileNameOf(m_strPathName));
  if (name.empty()) name = AnsiToWide(AfxLoadStringOr(AFX_IDS_UNTITLED, "Untitled").GetString());
  WString prompt = AnsiToWide(AfxLoadStringOr(AFX_IDP_ASK_TO_SAVE, "Save changes to %1?").GetString());
  // In the built-in text "%1" is found at 16 and its two characters give way to the name. A
  // resource text without "%1" is shown unchanged.
  if (const auto at = prompt.find(u"%1"); at != WString::npos) prompt.replace(at, 2, name);
  return prompt;
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName;
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      newName = m_strTitle;
      // Cuts the proposed name at the first character unfit for it: "Plan #2" has '#' at 5 and
      // becomes "Plan ".
      const int bad = newName.FindOneOf("#%;/\\");
      if (bad >= 0) newName = newName.Left(bad);
    }
    if (!AfxGetDocumentHost()->PromptSaveFileName(newName, "", "", "")) return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  // Follows a successful save, so a failed or cancelled Save As keeps the old path and title.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  // A path that no longer exists is not sent to Save As: the save creates the file again. Only an
  // existing file without write permission is.
  if (m_strPathName.IsEmpty() || (access(m_strPathName, F_OK) == 0 && access(m_strPathName, W_OK) != 0)) {
    return DoSave(nullptr);
  }
  return DoSave(m_strPathName);
}
