// The application's document templates: opening files by the template that
// fits them, File New, File Open, closing and the shell registration.

#include <cstdlib>
#include <unistd.h>

#include "platform/base/types/WinError.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/application/DocTemplate.h"
#include "platform/ui/commondialogs/FileDialog.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/application/WinApp.h"

namespace {

// Makes a relative path absolute: "a.kv4" in "/home/ann" becomes "/home/ann/a.kv4". Parts such as
// ".." are not resolved, and the path comes back as given if the current folder cannot be read.
CString FullPath(LPCTSTR path) {
  if (!path || !*path || path[0] == '/') return CString(path);
  // With a null buffer getcwd allocates the result, which has to be freed here.
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return CString(path);
  CString full(cwd);
  std::free(cwd);
  if (full.Right(1) != "/") full += '/';
  return full + path;
}

bool SetDefaultValue(LPCSTR keyPath, const CString& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // A null value name addresses the key's default value. The size includes the terminating zero,
  // as REG_SZ data requires.
  const LSTATUS status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(value)),
                                       static_cast<DWORD>(value.GetLength() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  // The list takes ownership, so a template must come from new and be added just once. Order
  // matters: the first one serves File New and wins ties when a file is matched.
  if (docTemplate) m_templates.emplace_back(docTemplate);
}

CDocTemplate* CWinApp::GetDocTemplate(int index) const {
  return index >= 0 && index < GetDocTemplateCount() ? m_templates[static_cast<size_t>(index)].get() : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path) {
  const CString full = FullPath(path);
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (const auto& docTemplate : m_templates) {
    CDocument* match = nullptr;
    const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(full, match);
    // Relies on the order of the Confidence values. The strict comparison keeps the earlier
    // template among equals, and one that answers noAttempt is not chosen.
    if (confidence > bestMatch) {
      bestMatch = confidence;
      best = docTemplate.get();
    }
    if (confidence == CDocTemplate::yesAlreadyOpen) {
      open = match;
      break;
    }
  }
  if (open) {
    // Already open: its frame comes forward.
    if (m_pMainWnd) m_pMainWnd->GetTopLevelFrame()->ActivateFrame();
    return open;
  }
  if (!best) {
    AfxMessageBox(AfxLoadStringOr(AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."));
    return nullptr;
  }
  return best->OpenDocumentFile(full);
}

BOOL CWinApp::SaveAllModified() {
  for (const auto& docTemplate : m_templates) {
    // Stops at the first refusal, so later templates are not asked.
    if (!docTemplate->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (const auto& docTemplate : m_templates) docTemplate->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew() {
  // A null path asks the template for a new, empty document.
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString filters;
  for (const auto& docTemplate : m_templates) {
    CString name;
    CString ext;
    if (docTemplate->GetDocString(name, CDocTemplate::filterName) &&
        docTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
      // Each template adds a pair of name and pattern, such as "Labels (*.kv4)|*.kv4|"; the
      // extension brings its own dot. Templates lacking either string are left out, and the double
      // bar after the last pair ends the list.
      filters += name + "|*" + ext + "|";
    }
  }
  filters += AfxLoadStringOr(AFX_IDS_ALLFILTER, "All Files (*.*)") + "|*||";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filters, m_pMainWnd);
  if (dialog.DoModal() != IDOK) return;
  OpenDocumentFile(dialog.GetPathName());
}

void CWinApp::EnableShellOpen() { m_bShellOpen = TRUE; }

void CWinApp::RegisterShellFileTypes(BOOL) {
  // The quotes keep a path with spaces together as one argument; the shell puts the file's path in
  // place of %1.
  const CString command = "\"" + CString(ExecutablePath().c_str()) + "\" \"%1\"";
  for (const auto& docTemplate : m_templates) {
    CString ext;
    CString typeId;
    CString typeName;
    if (!docTemplate->GetDocString(ext, CDocTemplate::filterExt) ||
        !docTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId)) {
      continue;
    }
    docTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
    const CString classes = "Software\\Classes\\";
    // For ".kv4" and the type "Kv.Label", the extension's key points to "Kv.Label", whose own key
    // holds the readable name and the open command.
    SetDefaultValue(classes + ext, typeId);
    SetDefaultValue(classes + typeId, typeName);
    SetDefaultValue(classes + typeId + "\\shell\\open\\command", command);
  }
}
