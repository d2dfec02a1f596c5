/*
 * Passes the documents' requests on to the window side: messages go to AfxMessageBox, file names
 * come from a CFileDialog, and recent files go to the current application object, if there is one.
 */
#include "platform/ui/application/WindowDocumentHost.h"

#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/application/DocTemplate.h"
#include "platform/ui/commondialogs/FileDialog.h"
#include "platform/ui/application/WinApp.h"

int CWindowDocumentHost::MessageBox(LPCSTR text, UINT type) { return AfxMessageBox(text, type); }

int CWindowDocumentHost::MessageBoxW(WStringView text, UINT type) { return AfxMessageBox(WString(text).c_str(), type); }

BOOL CWindowDocumentHost::PromptSaveFileName(CString& path, LPCSTR filter, LPCSTR defaultExtension,
                                             LPCSTR initialFolder) {
  CString filters = filter ? filter : "";
  CString extension = defaultExtension ? defaultExtension : "";
  CWinApp* app = AfxGetApp();
  // The first template fills in only when the document gave no filter. Its ".kv4" yields the
  // default extension "kv4", without the dot, unless the caller named one.
  if (filters.IsEmpty() && app && app->GetDocTemplateCount() > 0) {
    CString name;
    CString ext;
    const CDocTemplate* docTemplate = app->GetDocTemplate(0);
    if (docTemplate->GetDocString(name, CDocTemplate::filterName) &&
        docTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
      filters = name + "|*" + ext + "||";
      if (extension.IsEmpty()) extension = ext.Mid(ext[0] == '.' ? 1 : 0);
    }
  }
  CFileDialog dialog(FALSE, extension.IsEmpty() ? nullptr : static_cast<LPCTSTR>(extension), path,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filters.IsEmpty() ? nullptr : static_cast<LPCTSTR>(filters),
                     app ? app->m_pMainWnd : nullptr);
  if (initialFolder && *initialFolder) dialog.m_ofn.lpstrInitialDir = initialFolder;
  // On cancel, path keeps the caller's value, which also served as the name first offered in the
  // dialog.
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  return TRUE;
}

void CWindowDocumentHost::AddToRecentFileList(LPCSTR path) {
  if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
}
