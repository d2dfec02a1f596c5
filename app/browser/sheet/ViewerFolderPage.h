#pragma once
// CViewerFolderPage: the " File " page of the picture and background
// sheets (dialog 699). It shows the pictures of any folder the user picks,
// from the five folders used last ("RecentFolder01" to "RecentFolder05"
// in the profile section "Viewer"), types into the folder box (Enter goes
// there) or finds through the folder picker, through the folder's album
// file.

#include "app/browser/sheet/ViewerPropertyPage.h"
#include "platform/ui/commondialogs/ShlObj.h"

class CViewerFolderPage : public CViewerPropertyPage {
  DECLARE_DYNCREATE(CViewerFolderPage)
 public:
  CViewerFolderPage();

  // Runs the folder picker owned by the window, starting at the folder;
  // the chosen folder's path, or empty on Cancel.
  static CString BrowseForFolder(CWnd* owner, const CString& start);
  // The shell's identifier of a folder path, or null for an empty path or
  // one the shell cannot parse. Freed with ILFree.
  static PIDLIST_ABSOLUTE GetFolderIDList(const CString& path);
  static int BrowseCallbackProc(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

  BOOL OnInitDialog() override;
  // Enter in the folder box goes to the folder typed there, rather than
  // ending the sheet.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnSelchangeFolder();
  void OnDropdownFolder();
  void OnBrowse();
  void OnDestroy();
  // The folder typed in the folder box is shown when it is one; otherwise
  // a beep and nothing changes.
  void GoToTypedFolder();

  DECLARE_MESSAGE_MAP()
};

// Removes from a recent-folder box, last entry first, every entry that is
// empty or whose folder no longer exists.
void DropVanishedFolders(CComboBox& combo);
