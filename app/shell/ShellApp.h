#pragma once
// CLbxShellApp: the application object as the main window and the shell's
// dialogs see it: the framework's application (one main frame, a view per
// template) joined to the label application's shared state (faces, forms,
// printers, display colours). Both keep their settings in one profile.
// The program's own class adds start-up and the file commands.

#include "app/document/application/LbxApp.h"
#include "app/shell/SDIWinApp.h"

class CSDIDocTemplate;

class CLbxShellApp : public CSDIWinApp, public CLbxApp {
 public:
  explicit CLbxShellApp(LPCTSTR appName = nullptr);
  ~CLbxShellApp() override;

  // The running application, or null.
  static CLbxShellApp* Get();

  // Settings go to the per-user registry under "Software\<company>\<name>"
  // for the framework and the label application alike.
  void UseRegistry(LPCSTR company, LPCSTR profileName);
  using CLbxApp::GetProfileInt;
  using CLbxApp::GetProfileString;
  using CLbxApp::WriteProfileInt;
  using CLbxApp::WriteProfileString;

  // The placement the main window is first shown with (the main frame
  // reads it from the profile while it is created).
  WINDOWPLACEMENT m_wpMainFrame{};
  // From construction until start-up ends or the first File New uses it,
  // and again for a label made in place of a file (one that did not open,
  // a picture): the next new document is a disc label made without asking.
  BOOL m_bNewWithoutDialog = TRUE;
  // TRUE until start-up ends (File Open clears it too), and while a file
  // that a later start handed over is opened: a path that is no label
  // document is then taken as a picture for a new label.
  BOOL m_bStartingUp = TRUE;
  // The command the splash window posts when it hides (0: none).
  UINT m_nCommandAfterSplash = 0;
  // Whether a scanner source manager was found at start-up.
  BOOL m_bTwainAvailable = FALSE;
  // The one document template (resource 120).
  CSDIDocTemplate* m_pDocTemplate = nullptr;
};
