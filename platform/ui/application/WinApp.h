#pragma once
// CWinApp: the application object. It starts the program (InitInstance),
// runs the message loop with idle-time updates of the main frame's bars,
// ends it (ExitInstance), keeps the document templates, the recent-file
// list and the profile settings, and handles the framework's file,
// application and help commands.

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/core/MessageMap.h"
#include "platform/framework/types/String.h"
#include "platform/system/files/ProfileStore.h"
#include "platform/ui/window/WinUser.h"

class CCmdUI;
class CCommandLineInfo;
class CDC;
class CPrintDialog;
struct PRINTDLGA;
class CDocumentHost;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // The object made becomes the application until it is destroyed.
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  // The program's arguments (argv[0] its path); main hands them over before
  // InitInstance.
  void SetCommandLine(int argc, const char* const* argv);
  const std::vector<std::string>& Arguments() const { return m_arguments; }

  virtual BOOL InitInstance();
  // Runs the message loop until WM_QUIT; answers ExitInstance's code.
  virtual int Run();
  virtual int ExitInstance();
  // Idle work, called with 0, 1, 2... while the queue is empty; TRUE asks
  // for another call. Count 0 updates the main frame's bars and title.
  virtual BOOL OnIdle(LONG count);
  // Whether idle work runs again once this message is handled. A repaint,
  // the system's timer and a mouse move to where the pointer already was
  // are not: idle work that repaints (a bar drawing a button again) would
  // otherwise start itself again after its own repaint, for ever, and the
  // loop would never wait for the display.
  virtual BOOL IsIdleMessage(MSG* msg);
  // Offers a message to the windows from its target up to the main window
  // (accelerators, dialog keys) before it is dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg);

  // Command line.
  void ParseCommandLine(CCommandLineInfo& info) const;
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  // Documents.
  void AddDocTemplate(CDocTemplate* docTemplate);
  int GetDocTemplateCount() const { return static_cast<int>(m_templates.size()); }
  CDocTemplate* GetDocTemplate(int index) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR path);
  // Asks every document to save its changes; FALSE when the user cancels.
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);

  // Recent files (`maxRecent` entries, 0 for none) and their menu.
  void LoadStdProfileSettings(UINT maxRecent = 4);
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(LPCTSTR path);
  CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

  // Shell registration: the document types of the templates are entered in
  // the user's classes key (extension, type name, open command). Documents
  // given to a running program come through its window (files dropped on
  // it), so EnableShellOpen only records that the program takes them.
  void EnableShellOpen();
  void RegisterShellFileTypes(BOOL compatibility = FALSE);

  // Profile settings: the registry once SetRegistryKey named a company,
  // else the INI file named by the profile name.
  void SetRegistryKey(LPCTSTR company);
  LPCTSTR GetRegistryKey() const { return m_profile.GetRegistryKey().c_str(); }
  LPCTSTR GetProfileName() const { return m_profile.GetProfileName().c_str(); }
  void SetProfileName(LPCTSTR name) { m_profile.SetProfileName(name ? name : ""); }
  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>* data);
  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes);
  CProfileStore& Profile() { return m_profile; }

  // Help through the main frame.
  virtual void WinHelp(DWORD_PTR data, UINT command);

  // The current printer (WinAppPrinting.cpp): its DEVNAMES and DEVMODEA
  // blocks, owned by the application; null until a printer is chosen (the
  // default one, the first time one is needed).
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
  // Pages a print preview shows (0: as the view decides).
  UINT m_nNumPreviewPages = 0;
  // Hands the current printer's blocks (not copies) to a print dialog's
  // record; FALSE when there is no printer at all.
  BOOL GetPrinterDeviceDefaults(PRINTDLGA* pd);
  // Makes the blocks the current printer, freeing the old ones unless told
  // not to.
  void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld = TRUE);
  // A printer context of the current printer in dc; FALSE when none can be
  // made (dc is then unchanged).
  BOOL CreatePrinterDC(CDC& dc);
  // Runs the print or print set-up dialog on the current printer; what the
  // user chose becomes current (both blocks), also when a dialog replaced
  // them on the way.
  virtual INT_PTR DoPrintDialog(CPrintDialog* pd);
  // Takes the default printer when there is no current one (or when
  // forced), and follows the system's default when the current printer is
  // the default one.
  void UpdatePrinterSelection(BOOL forceDefaults);

  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  CString m_strAppName;
  CString m_strExeName;
  // The executable's path with the extension ".hlp"; programs with HTML
  // help change it.
  CString m_strHelpFilePath;

 protected:
  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();
  // The print set-up dialog on the current printer (a program maps
  // ID_FILE_PRINT_SETUP to it, or to a command of its own).
  void OnFilePrintSetup();
  BOOL OnOpenRecentFile(UINT id);
  void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

  std::vector<std::string> m_arguments;
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
  CProfileStore m_profile;
  int m_exitCode = 0;
  // The last mouse move seen by IsIdleMessage.
  UINT m_lastMouseMessage = 0;
  POINT m_lastMousePoint{-1, -1};
  BOOL m_bShellOpen = FALSE;
  // Documents ask the user through message boxes and file dialogs.
  std::unique_ptr<CDocumentHost> m_documentHost;
  CDocumentHost* m_previousHost = nullptr;

  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The program's main: hands the arguments to the application object, runs
// InitInstance and then the message loop; answers the exit code (1 when
// start-up failed).
int AfxWinMain(int argc, char** argv);
