/*
 * Carries a program from its arguments to its exit code. AfxWinMain takes the object that the
 * CWinApp constructor registered, hands it the arguments, then calls InitInstance and Run. Run
 * alternates idle work with message dispatch until WM_QUIT and finishes through ExitInstance,
 * which saves the recent files. The application name also names the profile, so it has to be
 * settled before settings are read.
 */
#include "platform/ui/application/WinApp.h"

#include "platform/framework/documents/Document.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/base/strings/CodePage.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/application/CommandLineInfo.h"
#include "platform/ui/application/DocTemplate.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/FrameworkMessages.h"
#include "platform/ui/application/RecentFileList.h"
#include "platform/ui/application/WindowDocumentHost.h"
#include "platform/ui/detail/ResourceStrings.h"

namespace {

CWinApp* currentApp = nullptr;

// Leaves text untouched and answers FALSE when the string is missing or empty, so that callers can
// fall back.
BOOL LoadFrameworkString(UINT id, CString& text) {
  const WString wide = ui::detail::LoadResourceString(AfxGetResourceHandle(), id);
  if (wide.empty()) return FALSE;
  text = WideToAnsi(wide).c_str();
  return TRUE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp* AfxGetApp() { return currentApp; }

CWnd* AfxGetMainWnd() { return currentApp ? currentApp->m_pMainWnd : nullptr; }

CWinApp::CWinApp(LPCTSTR appName) {
  currentApp = this;
  if (appName) m_strAppName = appName;
  m_profile.SetProfileName(static_cast<LPCTSTR>(m_strAppName));
  // Strings of the framework and the program come from the resource module.
  CString::SetStringLoader(LoadFrameworkString);
  m_documentHost = std::make_unique<CWindowDocumentHost>();
  m_previousHost = AfxSetDocumentHost(m_documentHost.get());
}

// The templates go while this object's document host is still installed, and the previous host is
// put back before the member that owns ours is destroyed. Another application object made since
// then stays registered.
CWinApp::~CWinApp() {
  SelectPrinter(nullptr, nullptr);
  m_templates.clear();
  AfxSetDocumentHost(m_previousHost);
  if (currentApp == this) currentApp = nullptr;
}

void CWinApp::SetCommandLine(int argc, const char* const* argv) {
  // The name comes from the constructor, else from the title resource, else from the executable:
  // "/opt/kv/label" gives "label" and the help file "/opt/kv/label.hlp". Without a slash, rfind
  // gives npos, and adding 1 wraps to 0, which keeps the whole string. The profile name is set
  // again because the name may only be known now.
  m_arguments.assign(argv, argv + argc);
  // The names the framework derives from the program.
  if (m_strAppName.IsEmpty() && !m_strAppName.LoadString(AFX_IDS_APP_TITLE)) {
    m_strAppName = ExecutablePath().substr(ExecutablePath().rfind('/') + 1).c_str();
  }
  AfxSetAppName(m_strAppName);
  const std::string exe = ExecutablePath();
  m_strExeName = exe.substr(exe.rfind('/') + 1).c_str();
  m_strHelpFilePath = (exe + ".hlp").c_str();
  m_profile.SetProfileName(static_cast<LPCTSTR>(m_strAppName));
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return m_exitCode;
}

// Count 0 updates the commands and asks for another call; count 1 drops the temporary wrappers and
// answers FALSE, which lets Run block in GetMessageW. An override that keeps answering TRUE on an
// empty queue keeps the loop spinning.
BOOL CWinApp::OnIdle(LONG count) {
  if (count <= 0) {
    // The bars of the main frame follow the state of their commands.
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd) && m_pMainWnd->IsWindowVisible()) {
      m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
      if (CFrameWnd* frame = m_pMainWnd->GetTopLevelFrame()) frame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
  }
  // Wrappers made for handles while messages ran.
  CDC::DeleteTempMap();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  CWnd* main = m_pMainWnd;
  // Messages posted to the thread have no window and go straight on to dispatch.
  if (!main || !msg->hwnd) return FALSE;
  if (CWnd::WalkPreTranslateTree(main->m_hWnd, msg)) return TRUE;
  // A window outside the main frame (an owned popup) still has the frame's
  // accelerators.
  if (::GetAncestor(msg->hwnd, GA_ROOT) != main->m_hWnd) return main->PreTranslateMessage(msg);
  return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* msg) {
  constexpr UINT kSystemTimer = 0x0118;
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
    // A move counts as a repeat only if both its kind and its screen point match the last one, so
    // crossing from client to frame area still triggers idle work.
    const bool same = m_lastMouseMessage == msg->message && m_lastMousePoint.x == msg->pt.x &&
                      m_lastMousePoint.y == msg->pt.y;
    m_lastMouseMessage = msg->message;
    m_lastMousePoint = msg->pt;
    return same ? FALSE : TRUE;
  }
  return msg->message != WM_PAINT && msg->message != kSystemTimer;
}

int CWinApp::Run() {
  MSG msg{};
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    // PM_NOREMOVE only looks, leaving the message for GetMessageW below. Idle work thus stops as
    // soon as a message arrives.
    while (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      // Zero means WM_QUIT, whose wParam becomes the exit code that ExitInstance returns.
      if (!::GetMessageW(&msg, nullptr, 0, 0)) {
        m_exitCode = static_cast<int>(msg.wParam);
        return ExitInstance();
      }
      if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      if (IsIdleMessage(&msg)) {
        idle = TRUE;
        // Starting again at 0 makes the next idle round update the bars, not just clean up.
        idleCount = 0;
      }
    } while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
  const int count = static_cast<int>(m_arguments.size());
  for (int i = 1; i < count; ++i) {
    const std::string& argument = m_arguments[static_cast<size_t>(i)];
    // "-p" is passed as "p" with the flag set; a lone "-" is passed unchanged as an ordinary
    // argument. Index 0, the program's path, is skipped, and the final argument is marked as last.
    const bool flag = argument.size() > 1 && argument[0] == '-';
    info.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag, i == count - 1);
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Goes through command routing first, so that a program's own handler for File New takes
      // precedence over the default.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    case CCommandLineInfo::AppRegister:
      RegisterShellFileTypes(TRUE);
      return FALSE;
    default:
      // Printing from the shell and the rest are not offered.
      return FALSE;
  }
}

// Reads the profile at once, so the profile name or registry key must be set before this call.
// With 0 there is no list, and saving then writes nothing.
void CWinApp::LoadStdProfileSettings(UINT maxRecent) {
  if (maxRecent == 0) {
    m_pRecentFileList.reset();
    return;
  }
  m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, "Recent File List", "File%d",
                                                        static_cast<int>(maxRecent));
  m_pRecentFileList->ReadList(*this);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList(*this);
}

void CWinApp::AddToRecentFileList(LPCTSTR path) {
  if (m_pRecentFileList && path && *path) m_pRecentFileList->Add(path);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_pRecentFileList) return FALSE;
  const int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
  if (index < 0 || index >= m_pRecentFileList->GetCount()) return FALSE;
  // A copy, because opening the file can reorder the list and would change what a reference points
  // to.
  const CString path = (*m_pRecentFileList)[index];
  // A file that can no longer be opened leaves the list.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  // The command counts as handled even if the file failed to open; FALSE above is for ids without
  // an entry.
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
  if (m_pRecentFileList) {
    m_pRecentFileList->UpdateMenu(cmdUI);
  } else {
    cmdUI->Enable(FALSE);
  }
}

void CWinApp::OnAppExit() {
  // Asks the window to close instead of destroying it, so its WM_CLOSE handling still runs.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::SetRegistryKey(LPCTSTR company) {
  m_profile.SetRegistryKey(company ? company : "");
  // Replaces any name given earlier through SetProfileName, so a program wanting its own name sets
  // it after this call.
  m_profile.SetProfileName(static_cast<LPCTSTR>(m_strAppName));
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
  return m_profile.GetProfileInt(section, entry, defaultValue);
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
  return CString(m_profile.GetProfileString(section, entry, defaultValue).c_str());
}

BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>* data) {
  return m_profile.GetProfileBinary(section, entry, data);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  return m_profile.WriteProfileInt(section, entry, value);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  return m_profile.WriteProfileString(section, entry, value);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) {
  return m_profile.WriteProfileBinary(section, entry, data, bytes);
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command) {
  if (CFrameWnd* frame = m_pMainWnd ? m_pMainWnd->GetTopLevelFrame() : nullptr) frame->WinHelp(data, command);
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  // The application object must exist before main calls this, usually as a global.
  if (!app) return 1;
  app->SetCommandLine(argc, argv);
  if (!app->InitInstance()) {
    // A failed start still closes what it opened; its code says it failed.
    if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
    // Still saves the recent-file list if one was loaded; its result is dropped in favour of 1.
    app->ExitInstance();
    return 1;
  }
  return app->Run();
}
