/*
 * Shows the pictures of a folder the user picks from the recent list, types in or browses for.
 * Each way ends in the base class's folder change, and typed text is first checked to name an
 * existing directory. The browse dialog is given the current folder as an item ID list, which its
 * callback selects once the dialog is up. BrowseForFolder and DropVanishedFolders use nothing of
 * the page's own state, and the collage page calls them as well.
 */
#include "app/browser/sheet/ViewerFolderPage.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/document/application/DocumentPaths.h"
#include "app/document/application/LbxApp.h"
#include "app/res/resource.h"
#include "platform/base/strings/FileNames.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/controlclasses/FileNameItems.h"

IMPLEMENT_DYNCREATE(CViewerFolderPage, CViewerPropertyPage)

BEGIN_MESSAGE_MAP(CViewerFolderPage, CViewerPropertyPage)
ON_CBN_SELCHANGE(IDC_RECENT_FOLDERS, &CViewerFolderPage::OnSelchangeFolder)
ON_CBN_DROPDOWN(IDC_RECENT_FOLDERS, &CViewerFolderPage::OnDropdownFolder)
ON_BN_CLICKED(IDC_VIEWER_BROWSE, &CViewerFolderPage::OnBrowse)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CViewerFolderPage::CViewerFolderPage() : CViewerPropertyPage(IDD_VIEWER_FOLDER) { m_bKeepUnreadable = TRUE; }

BOOL CViewerFolderPage::OnInitDialog() {
  CViewerPropertyPage::OnInitDialog();
  StartInRecentFolder(kRecentFolders, CLbxApp::GetCurrent()->m_strDocumentsFolder);
  ResetView();
  LoadPictureFolder(m_strFolder);
  NotifySelection();
  m_bInitialized = TRUE;
  return TRUE;
}

void CViewerFolderPage::OnSelchangeFolder() { ChangeToRecentFolder(); }

void DropVanishedFolders(CComboBox& combo) {
  // Runs from the end because deleting an item moves the later ones down: with item 2 of 4 gone,
  // the old item 3 becomes 2, and it has been checked already.
  for (int i = combo.GetCount() - 1; i >= 0; --i) {
    const CString folder = ComboFileName(combo.m_hWnd, i);
    if (folder.IsEmpty() || ::access(folder, F_OK) != 0) combo.DeleteString(static_cast<UINT>(i));
  }
}

void CViewerFolderPage::OnDropdownFolder() {
  if (IsWindowVisible()) DropVanishedFolders(m_comboRecent);
}

BOOL CViewerFolderPage::PreTranslateMessage(MSG* msg) {
  // Typing happens in the combo's edit control, a child window, hence the IsChild test. Returning
  // TRUE keeps Enter from reaching the dialog, where it would press the default button.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_comboRecent.m_hWnd != nullptr &&
      (msg->hwnd == m_comboRecent.m_hWnd || ::IsChild(m_comboRecent.m_hWnd, msg->hwnd))) {
    GoToTypedFolder();
    return TRUE;
  }
  return CViewerPropertyPage::PreTranslateMessage(msg);
}

void CViewerFolderPage::GoToTypedFolder() {
  CString typed = WindowFileName(m_comboRecent.m_hWnd);
  typed.Trim();
  const CString folder = SetTrailingSeparator(typed, FALSE);
  struct stat st {};
  // stat follows symbolic links, so a link to a directory is accepted. Anything else beeps and
  // leaves the page on its present folder.
  if (folder.IsEmpty() || ::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  ChangeFolder(folder);
}

void CViewerFolderPage::OnBrowse() {
  const CString chosen = BrowseForFolder(this, m_strFolder);
  ChangeFolder(chosen);
}

// Null for an empty or vanished path, in which case the dialog opens without a preselected folder.
// The caller frees the list.
PIDLIST_ABSOLUTE CViewerFolderPage::GetFolderIDList(const CString& path) {
  if (path.IsEmpty()) return nullptr;
  struct stat st {};
  if (::stat(path, &st) != 0) return nullptr;
  // The path as it is on disk: a folder named in another system's
  // characters is found again by its own bytes.
  return ILCreateFromPathA(path);
}

int CViewerFolderPage::BrowseCallbackProc(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    ::SetWindowTextA(hwnd, AfxLoadStringOr(IDS_SELECT_FOLDER, "Select Folder"));
    // FALSE says that `data` is an item ID list; TRUE would mean a path string.
    if (data != 0) ::SendMessageA(hwnd, BFFM_SETSELECTIONA, FALSE, data);
  }
  return 0;
}

CString CViewerFolderPage::BrowseForFolder(CWnd* owner, const CString& start) {
  PIDLIST_ABSOLUTE startList = GetFolderIDList(start);
  const CString title = AfxLoadStringOr(IDS_SELECT_FOLDER, "Select Folder");
  char name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = owner ? owner->m_hWnd : nullptr;
  info.pszDisplayName = name;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowseCallbackProc;
  info.lParam = reinterpret_cast<LPARAM>(startList);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
  // The callback uses this list while the dialog runs, so it can be freed no earlier than here.
  if (startList) ILFree(startList);
  if (!chosen) return CString();
  char path[MAX_PATH] = {};
  // The path is copied into the local buffer before the chosen list is freed. Cancel and an item
  // without a file system path both give an empty string.
  const BOOL ok = SHGetPathFromIDListA(chosen, path);
  CoTaskMemFree(chosen);
  return ok ? CString(path) : CString();
}

void CViewerFolderPage::OnDestroy() {
  ExchangeRecentList(kRecentFolders, TRUE);
  CViewerPropertyPage::OnDestroy();
}
